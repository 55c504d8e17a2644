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
#include <vector>

#include "platform/system_folders.h"
#include "platform/temp_files.h"

namespace mrv {
namespace {

std::mutex gMutex;
std::map<std::string, int>& HeldFiles() {
  static std::map<std::string, int> held;  // path -> descriptor holding the lock
  return held;
}

// Exactly the names CreateTempFile makes: "MVE", one to four upper-case
// hexadecimal digits, ".tmp". Anything looser would sweep a user's own files
// (Mvemail.tmp, mveXport-notes.tmp).
bool IsTempName(const std::string& name) {
  constexpr size_t kPrefix = 3, kSuffix = 4;
  if (name.size() < kPrefix + 1 + kSuffix || name.size() > kPrefix + 4 + kSuffix) return false;
  if (name.compare(0, kPrefix, "MVE") != 0) return false;
  if (name.compare(name.size() - kSuffix, kSuffix, ".tmp") != 0) return false;
  for (size_t i = kPrefix; i < name.size() - kSuffix; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void ReleaseLocked(const std::string& path) {
  auto& held = HeldFiles();
  auto it = held.find(path);
  if (it == held.end()) return;
  ::close(it->second);
  held.erase(it);
}

}  // namespace

std::string CreateTempFile() {
  std::string folder = platform::TempFolder();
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
    HeldFiles()[path] = fd;
    return path;
  }
  return std::string();
}

void DeleteTempFiles() {
  std::string folder = platform::TempFolder();
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto& [path, fd] : HeldFiles()) {
      ::unlink(path.c_str());
      ::close(fd);
    }
    HeldFiles().clear();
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
  ::unlink(path.c_str());
  std::lock_guard<std::mutex> lock(gMutex);
  ReleaseLocked(path);
}

}  // namespace mrv
