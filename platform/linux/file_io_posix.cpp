#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_io.h"
#include "platform/linux/path_parts.h"
#include "platform/linux/whole_file_read.h"
#include "platform/translation.h"

namespace mrv::platform {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// text, then the system's reason in brackets; the code comes from err.
Status SystemError(const std::string& text, int err) {
  return Status::Error(StatusCodeOfErrno(err), text + " (" + ErrnoText(err) + ")");
}

struct OwnedString : FileBytes::Storage {
  std::string bytes;
};

// Memory of this process's own that holds a copy of a file.
struct CopiedPages : FileBytes::Storage {
  void* addr = nullptr;
  size_t length = 0;
  ~CopiedPages() override {
    if (addr) munmap(addr, length);
  }
};

struct Mapping : FileBytes::Storage {
  void* addr = nullptr;
  size_t length = 0;
  ~Mapping() override {
    if (addr) munmap(addr, length);
  }
  void Release(const uint8_t* data, size_t n) override {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + n) & ~(page - 1);
    // The map is private and never written: its pages come back from the file.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
  }
};

class PosixWritableFile : public WritableFile {
 public:
  PosixWritableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Status Append(const void* data, size_t n) override {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return SystemError(Format(Tr("ファイルに書き込めません: {1}"), path_), errno);
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
    return Status::Ok();
  }
  // The whole of the file at sourcePath, copied to offset.
  Status CopyFileAt(int64_t offset, const std::string& sourcePath) {
    int in = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return SystemError(Format(Tr("ファイルが開けません: {1}"), sourcePath), errno);
    const off_t start = static_cast<off_t>(offset);
    off_t to = start;
    Status s;
    for (;;) {
      ssize_t n = ::copy_file_range(in, nullptr, fd_, &to, 1 << 30, 0);
      if (n > 0) continue;
      if (n == 0) break;
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        s = CopyByReading(in, to);  // file systems that cannot copy between them
      } else {
        s = SystemError(Format(Tr("ファイルに書き込めません: {1}"), path_), errno);
      }
      break;
    }
    ::close(in);
    if (!s.ok()) return s;
    // Only starts the device writes; their errors show in Sync().
    ::sync_file_range(fd_, start, to - start, SYNC_FILE_RANGE_WRITE);
    return Status::Ok();
  }
  Status Sync() override {
    if (::fsync(fd_) != 0 && errno != EINVAL)
      return SystemError(Format(Tr("ファイルを書き込めません: {1}"), path_), errno);
    return Status::Ok();
  }
  Status Close() override {
    if (fd_ < 0) return Status::Ok();
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) return SystemError(Format(Tr("ファイルを書き込めません: {1}"), path_), errno);
    return Status::Ok();
  }

 private:
  // The rest of in, from its current position, written at to onwards.
  Status CopyByReading(int in, off_t& to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      ssize_t r = ::read(in, buffer.data(), buffer.size());
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return SystemError(Tr("ファイルが読めません"), errno);
      if (r == 0) return Status::Ok();
      for (ssize_t done = 0; done < r;) {
        ssize_t w = ::pwrite(fd_, buffer.data() + done, static_cast<size_t>(r - done), to);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return SystemError(Format(Tr("ファイルに書き込めません: {1}"), path_), errno);
        done += w;
        to += w;
      }
    }
  }

  int fd_;
  std::string path_;
};

}  // namespace

void FileBytes::Release(int64_t offset, int64_t n) const {
  if (!storage_ || offset < 0 || n <= 0 || offset > size_ || n > size_ - offset) return;
  storage_->Release(data_ + offset, static_cast<size_t>(n));
}

FileBytes::FileBytes(std::string bytes) {
  auto owned = std::make_shared<OwnedString>();
  owned->bytes = std::move(bytes);
  data_ = reinterpret_cast<const uint8_t*>(owned->bytes.data());
  size_ = static_cast<int64_t>(owned->bytes.size());
  storage_ = std::move(owned);
}

Status ReadFileExactly(int fd, int64_t size, const std::string& path, uint8_t* out) {
  int64_t got = 0;
  while (got < size) {
    ssize_t r = ::pread(fd, out + got, static_cast<size_t>(size - got), static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return SystemError(Format(Tr("ファイルが読めません: {1}"), path), errno);
    if (r == 0)
      return Status::Error(
          StatusCode::kCorrupt,
          Format(Tr("ファイルが読めません: {1} (読み込み中にファイルが短くなりました)"), path));
    got += r;
  }
  return Status::Ok();
}

Status ReadWholeFile(const std::string& path, FileBytes* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError(Format(Tr("ファイルが開けません: {1}"), path), errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Error(StatusCode::kIo, Format(Tr("ファイルが読めません: {1}"), path));
  }
  if (st.st_size == 0) {
    ::close(fd);
    *out = FileBytes(std::string());
    return Status::Ok();
  }
  // A file without a name (our own unnamed temporary files) is reachable by
  // this process alone, so it cannot shrink under a map: it is mapped, and
  // its pages come in as the readers touch them. Any other file may be cut
  // short at any moment (a download still being written, a card pulled
  // out), and a map of it would kill the process at the first page past
  // the new end; it is read into memory, and a file that ends early is an
  // error of its own.
  if (st.st_nlink == 0) {
    void* addr = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (addr != MAP_FAILED) {
      ::close(fd);
      ::madvise(addr, static_cast<size_t>(st.st_size), MADV_SEQUENTIAL);
      auto map = std::make_shared<Mapping>();
      map->addr = addr;
      map->length = static_cast<size_t>(st.st_size);
      *out = FileBytes(map, static_cast<const uint8_t*>(addr), st.st_size);
      return Status::Ok();
    }
  }
  // Made present at once: a fresh process pays for every page it touches
  // first, and one call makes them all for much less than the read would
  // fault them in one by one.
  auto copy = std::make_shared<CopiedPages>();
  copy->length = static_cast<size_t>(st.st_size);
  copy->addr = ::mmap(nullptr, copy->length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (copy->addr == MAP_FAILED) {
    const int err = errno;
    copy->addr = nullptr;
    ::close(fd);
    return SystemError(Format(Tr("ファイルが読めません: {1}"), path), err);
  }
  auto* data = static_cast<uint8_t*>(copy->addr);
  Status s = ReadFileExactly(fd, st.st_size, path, data);
  ::close(fd);
  if (!s.ok()) return s;
  *out = FileBytes(std::move(copy), data, st.st_size);
  return Status::Ok();
}

Status OpenWritableFile(const std::string& path, CreateMode mode,
                        std::unique_ptr<WritableFile>* out) {
  int flags = O_WRONLY | O_CLOEXEC | O_CREAT;
  if (mode == CreateMode::kExclusive) flags |= O_EXCL;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return SystemError(Format(Tr("ファイルを作成できません: {1}"), path), errno);
  // Truncated only when not empty: ext4 pushes a file that was truncated to
  // the disk when it is closed, which for our fresh temporary files would
  // write every intermediate file to the device for nothing.
  struct stat st {};
  if (mode == CreateMode::kTruncate && (::fstat(fd, &st) != 0 || st.st_size != 0) &&
      ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    return SystemError(Format(Tr("ファイルを作成できません: {1}"), path), err);
  }
  *out = std::make_unique<PosixWritableFile>(fd, path);
  return Status::Ok();
}

Status AppendFileContents(const std::string& targetPath, const std::string& sourcePath) {
  FileBytes source;
  Status s = ReadWholeFile(sourcePath, &source);
  if (!s.ok()) return s;
  int fd = ::open(targetPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return SystemError(Format(Tr("ファイルに書き込めません: {1}"), targetPath), errno);
  PosixWritableFile target(fd, targetPath);
  if (source.size() > 0) {
    s = target.Append(source.data(), static_cast<size_t>(source.size()));
    if (!s.ok()) return s;
  }
  return target.Close();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSizeOrMinusOne(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return st.st_size;
}

void RemoveFileQuietly(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace mrv::platform

#include <linux/fs.h>
#include <sys/syscall.h>

#include <random>

namespace mrv::platform {

namespace {

// File systems without unnamed files say so with one of these; a kernel that
// predates them takes the flag for O_DIRECTORY.
bool LacksUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

}  // namespace

Status NewFileTransaction::Begin(const std::string& destination) {
  Abandon();
  destination_ = destination;
  // An unnamed file in the destination's folder: a run killed at any moment
  // leaves nothing there, and the file gets its name only when complete.
  // Naming it goes through /proc/self/fd, so without /proc the named
  // temporary serves.
  if (::access("/proc/self/fd", X_OK) == 0) {
    int fd = ::open(FolderOf(destination).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      file_ = std::make_unique<PosixWritableFile>(fd, destination);
      unnamed_ = fd;
      return Status::Ok();
    }
    if (!LacksUnnamedFiles(errno))
      return SystemError(Format(Tr("ファイルを作成できません: {1}"), destination), errno);
  }
  // Next to the destination, hidden: "folder/.name.XXXXXXXX.part".
  std::string name = NameOf(destination);
  std::string folderSlash = destination.substr(0, destination.size() - name.size());
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(rd()));
    std::string candidate = folderSlash + "." + name + suffix + ".part";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      // Messages name the file the user asked for, never the temporary.
      file_ = std::make_unique<PosixWritableFile>(fd, destination);
      temporary_ = candidate;
      return Status::Ok();
    }
    if (errno != EEXIST)
      return SystemError(Format(Tr("ファイルを作成できません: {1}"), destination), errno);
  }
  return Status::Error(StatusCode::kIo, Format(Tr("ファイルを作成できません: {1}"), destination));
}

Status NewFileTransaction::WriteAheadFrom(int64_t offset, const std::string& sourcePath) {
  if (!file_)
    return Status::Error(StatusCode::kIo,
                         Format(Tr("ファイルを作成できません: {1}"), destination_));
  // Begin() made the file, so it is ours.
  return static_cast<PosixWritableFile*>(file_.get())->CopyFileAt(offset, sourcePath);
}

Status NewFileTransaction::Commit() {
  if (!file_)
    return Status::Error(StatusCode::kIo,
                         Format(Tr("ファイルを作成できません: {1}"), destination_));
  Status s = file_->Sync();
  if (!s.ok()) {
    Abandon();
    return s;
  }
  long rc = 0;
  if (unnamed_ >= 0) {
    // linkat never replaces an existing name.
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed_);
    rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination_.c_str(), AT_SYMLINK_FOLLOW);
  } else {
    s = file_->Close();
    if (!s.ok()) {
      Abandon();
      return s;
    }
    // renameat2 with RENAME_NOREPLACE never replaces a file that appeared
    // meanwhile; file systems without it get link + unlink, which also refuses.
    rc = ::syscall(SYS_renameat2, AT_FDCWD, temporary_.c_str(), AT_FDCWD, destination_.c_str(),
                   RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::link(temporary_.c_str(), destination_.c_str());
      if (rc == 0) ::unlink(temporary_.c_str());
    }
    // FAT and exFAT through FUSE have neither: the name is looked up just
    // before the rename. Only a file made under that name in between would
    // be replaced.
    if (rc != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
      struct stat st {};
      if (::lstat(destination_.c_str(), &st) == 0) {
        errno = EEXIST;
      } else if (errno == ENOENT) {
        rc = ::rename(temporary_.c_str(), destination_.c_str());
      }
    }
  }
  if (rc != 0) {
    int err = errno;
    Abandon();
    if (err == EEXIST)
      return Status::Error(
          StatusCode::kExists,
          Tr("指定されたファイルは既に存在します。存在しないファイルを指定してください。"));
    return SystemError(Format(Tr("ファイルを作成できません: {1}"), destination_), err);
  }
  if (unnamed_ >= 0) {
    unnamed_ = -1;
    s = file_->Close();
    file_.reset();
    // A file whose last writes failed on close is not left under the name.
    if (!s.ok()) {
      ::unlink(destination_.c_str());
      return s;
    }
  }
  file_.reset();
  temporary_.clear();
  return Status::Ok();
}

void NewFileTransaction::Abandon() {
  // An unnamed file vanishes with its last descriptor.
  file_.reset();
  unnamed_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace mrv::platform
