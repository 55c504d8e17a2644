/*
 * Carries out the card's file operations with POSIX and Linux calls, turning errno into statuses.
 * SystemFiles opens the descriptors and hands each to a PosixArchiveFile or PosixSourceFile, which
 * owns it and closes it when destroyed. An archive opened for writing also takes an exclusive
 * flock that lasts until its object is destroyed, so the object's lifetime decides when the next
 * run may go on. A replacement is written beside the file, flushed, renamed over it and then the
 * folder is flushed, in that order.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/card_files.h"
#include "platform/linux/path_parts.h"

namespace mrv::platform {
namespace {

Status Errno(int err) { return Status::Error(StatusCodeOfErrno(err), std::strerror(err)); }

class PosixArchiveFile : public ArchiveFile {
 public:
  explicit PosixArchiveFile(int fd) : fd_(fd) {}
  ~PosixArchiveFile() override { ::close(fd_); }

  Status Size(int64_t* size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Errno(errno);
    *size = st.st_size;
    return Status::Ok();
  }
  Status ReadAt(int64_t offset, void* data, size_t n, size_t* got) override {
    *got = 0;
    char* p = static_cast<char*>(data);
    // pread may return fewer bytes than asked, so the loop goes on until n are in or a zero read
    // marks the end of the file, which the caller sees as *got below n with an OK status.
    while (*got < n) {
      ssize_t r = ::pread(fd_, p + *got, n - *got, offset + static_cast<int64_t>(*got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return Errno(errno);
      if (r == 0) break;
      *got += static_cast<size_t>(r);
    }
    return Status::Ok();
  }
  Status WriteAt(int64_t offset, const void* data, size_t n) override {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t w = ::pwrite(fd_, p, n, offset);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return Errno(errno);
      // A write that makes no progress is reported as a full device, since repeating it could loop
      // forever.
      if (w == 0) return Errno(ENOSPC);
      p += w;
      offset += w;
      n -= static_cast<size_t>(w);
    }
    return Status::Ok();
  }
  Status Truncate(int64_t size) override {
    while (::ftruncate(fd_, size) != 0) {
      if (errno != EINTR) return Errno(errno);
    }
    return Status::Ok();
  }
  Status Sync() override {
    // EINVAL and ENOSYS say that this file cannot be flushed at all, not that written data was
    // lost, so they count as success.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOSYS) return Errno(errno);
    return Status::Ok();
  }

 private:
  int fd_;
};

class PosixSourceFile : public SourceFile {
 public:
  PosixSourceFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PosixSourceFile() override { ::close(fd_); }
  int64_t Size() const override { return size_; }
  Status Read(void* data, size_t n, size_t* got) override {
    for (;;) {
      // A short read is passed on as it is; only a count of 0 means the end, so the caller keeps
      // reading until then.
      ssize_t r = ::read(fd_, data, n);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return Errno(errno);
      *got = static_cast<size_t>(r);
      return Status::Ok();
    }
  }

 private:
  int fd_;
  int64_t size_;
};

// Flushes a folder's entries; file systems that cannot do it say EINVAL.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool HasProtectingFlags(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool protectedFile =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return protectedFile;
}

// Whether path still names the open file fd.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  if (::fstat(fd, &open) != 0) return true;  // the writes will tell
  // Only a name that is gone counts as replaced; after any other error the open file is kept.
  if (::stat(path.c_str(), &named) != 0) return errno != ENOENT;
  // Inode numbers are unique only within one file system, so the device is compared too.
  return open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}

class SystemFiles : public CardFiles {
 public:
  Status OpenSource(const std::string& path, std::unique_ptr<SourceFile>* out) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Errno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      // close may change errno, so the reason is saved first.
      int err = errno;
      ::close(fd);
      return Errno(err);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return Errno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    *out = std::make_unique<PosixSourceFile>(fd, st.st_size);
    return Status::Ok();
  }

  Status OpenArchive(const std::string& path, std::unique_ptr<ArchiveFile>* out,
                     bool* created) override {
    for (int attempt = 0;; ++attempt) {
      *created = false;
      int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) {
        // O_EXCL keeps *created true only when this call made the file, not when another run got
        // there first.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        *created = fd >= 0;
      }
      if (fd < 0) return Errno(errno);
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so a mode of 0 means that fstat itself failed and errno has the
        // reason.
        int err = !S_ISREG(st.st_mode) && st.st_mode != 0 ? EINVAL : errno;
        ::close(fd);
        return Errno(err);
      }
      // The read-only attribute of the card's file system shows as no write
      // bit; root would write through it, the owner of the card asked not to.
      if ((st.st_mode & 0222) == 0) {
        ::close(fd);
        return Errno(EACCES);
      }
      // Two runs adding at once would write over each other's record.
      ::flock(fd, LOCK_EX);
      // A clear renames the empty archive over the old one while it holds
      // the old one's lock: a run that waited for that lock would write into
      // a file no longer on the card, so it opens the archive again.
      if (attempt < 100 && !StillNamedBy(fd, path)) {
        ::close(fd);
        continue;
      }
      *out = std::make_unique<PosixArchiveFile>(fd);
      return Status::Ok();
    }
  }

  Status OpenForReading(const std::string& path, std::unique_ptr<ArchiveFile>* out) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Errno(errno);
    *out = std::make_unique<PosixArchiveFile>(fd);
    return Status::Ok();
  }

  PathLookup LookUp(const std::string& path) override {
    struct stat folder {};
    // stat gives ENOENT for a missing folder as well as for a missing file, so without this test a
    // pulled card would look like an absent file.
    if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
      return PathLookup::kFailed;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      return errno == ENOENT ? PathLookup::kNotFound : PathLookup::kFailed;
    return S_ISREG(st.st_mode) ? PathLookup::kFound : PathLookup::kFailed;
  }

  Status CheckWritable(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Errno(errno);
    if ((st.st_mode & 0222) == 0) return Errno(EACCES);
    // access also covers what the mode bits do not show, such as a read-only mount; the bit test
    // above is still needed because root passes access without any write bit.
    if (::access(path.c_str(), W_OK) != 0) return Errno(errno);
    if (HasProtectingFlags(path)) return Errno(EPERM);
    return Status::Ok();
  }

  Status ReplaceWhole(const std::string& path, std::string_view contents) override {
    // The new file lies in the same folder because rename works only within one file system.
    std::string fresh = path + ".new";
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      // Left by a run that was cut off before its rename.
      ::unlink(fresh.c_str());
      fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) return Errno(errno);
    Status s;
    {
      PosixArchiveFile file(fd);  // closed before the rename, so its data is out first
      s = file.WriteAt(0, contents.data(), contents.size());
      // Flushed before the rename: otherwise a power loss could leave the name on a file whose
      // contents never reached the device.
      if (s.ok()) s = file.Sync();
    }
    if (s.ok() && ::rename(fresh.c_str(), path.c_str()) != 0) s = Errno(errno);
    if (!s.ok()) {
      ::unlink(fresh.c_str());
      return s;
    }
    SyncFolder(FolderOf(path));
    return Status::Ok();
  }

  Status Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return Errno(errno);
    SyncFolder(FolderOf(path));
    return Status::Ok();
  }

  Status RemoveUnflushed(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? Status::Ok() : Errno(errno);
  }
};

}  // namespace

CardFiles& SystemCardFiles() {
  // Built on the first call and shared by all callers; it has no fields, so the state of an open
  // file is only in the objects it hands out.
  static SystemFiles files;
  return files;
}

}  // namespace mrv::platform
