#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "platform/system_folders.h"
#include "platform/temp_files.h"

namespace mrv {
namespace {

std::mutex gMutex;

struct HeldFile {
  int fd;      // holds the lock of a named file; is the whole of an unnamed one
  bool named;  // false: an unnamed file, reached through /proc/self/fd
};
std::map<std::string, HeldFile>& HeldFiles() {
  static std::map<std::string, HeldFile> held;  // by the path handed out
  return held;
}

// Descriptor numbers whose /proc/self/fd path named an unnamed file that has
// been deleted since the last sweep. A caller may still hold that path (and
// delete it once more); no later file of the operation gets it.
std::set<int>& RetiredNumbers() {
  static std::set<int> retired;
  return retired;
}

const char kSelfFd[] = "/proc/self/fd/";

// An unnamed file in folder, owner-only, at a descriptor number that no
// earlier file of this operation had; -1 where the file system (or a system
// without /proc) offers none. Caller holds gMutex.
int MakeUnnamedFile(const std::string& folder) {
  if (::access(kSelfFd, X_OK) != 0) return -1;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  while (fd >= 0 && RetiredNumbers().count(fd)) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    ::close(fd);
    fd = moved;
  }
  return fd;
}

// Exactly the names CreateTempFile makes: "MVE", one to four upper-case
// hexadecimal digits, ".tmp". Anything looser would sweep a user's own files
// (Mvemail.tmp, mveXport-notes.tmp).
bool IsTempName(const std::string& name) {
  constexpr size_t kPrefix = 3, kSuffix = 4;
  // Allows lengths 8 to 11, from "MVE1.tmp" to "MVEFFFF.tmp".
  if (name.size() < kPrefix + 1 + kSuffix || name.size() > kPrefix + 4 + kSuffix) return false;
  if (name.compare(0, kPrefix, "MVE") != 0) return false;
  if (name.compare(name.size() - kSuffix, kSuffix, ".tmp") != 0) return false;
  for (size_t i = kPrefix; i < name.size() - kSuffix; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Forgets a file of ours; an unnamed file vanishes with its descriptor.
void ReleaseLocked(std::map<std::string, HeldFile>::iterator it) {
  ::close(it->second.fd);
  if (!it->second.named) RetiredNumbers().insert(it->second.fd);
  HeldFiles().erase(it);
}

}  // namespace

std::string CreateTempFile() {
  std::string folder = platform::TempFolder();
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const int fd = MakeUnnamedFile(folder);
    if (fd >= 0) {
      std::string path = kSelfFd + std::to_string(fd);
      HeldFiles()[path] = {fd, false};
      return path;
    }
  }
  static std::atomic<unsigned> counter{static_cast<unsigned>(std::random_device{}())};
  for (int attempt = 0; attempt < 65535; ++attempt) {
    unsigned unique = (counter.fetch_add(1) % 0xFFFF) + 1;  // 1..FFFF, as the system's names
    char name[16];
    std::snprintf(name, sizeof name, "MVE%X.tmp", unique);
    std::string path = folder + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::lock_guard<std::mutex> lock(gMutex);
    HeldFiles()[path] = {fd, true};
    return path;
  }
  return std::string();
}

void DeleteTempFiles() {
  std::string folder = platform::TempFolder();
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto& [path, file] : HeldFiles()) {
      if (file.named) ::unlink(path.c_str());
      ::close(file.fd);
    }
    HeldFiles().clear();
    RetiredNumbers().clear();
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || !IsTempName(name)) continue;
    std::string path = folder + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != ::geteuid()) continue;  // never another user's files
    found.push_back(path);
  }
  ::closedir(dir);
  for (const auto& path : found) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A file another live run holds is its business; skip it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
}

void DeleteFileQuietly(const std::string& path) {
  if (path.empty()) return;
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = HeldFiles().find(path);
  const bool unnamed = it != HeldFiles().end() && !it->second.named;
  // The path of an unnamed file is no name to unlink; /proc refuses anyway.
  if (!unnamed) ::unlink(path.c_str());
  if (it != HeldFiles().end()) ReleaseLocked(it);
}

}  // namespace mrv
