/*
 * Probes paths through system calls and turns errno into results that callers can branch on. The
 * functions share no state; only the creation trial leans on another, passing its errno through
 * CreateFailureOf. Descriptors opened here are closed before the function returns.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/path_probe.h"

namespace mrv::platform {

PathLookup LookUpFile(const std::string& path, int* error) {
  struct stat st {};
  if (path.empty()) return PathLookup::kNotFound;
  // stat follows links, so a link to a regular file is found and a dangling one is not.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return PathLookup::kNotFound;
    // Written only with kFailed; other results leave the caller's value untouched.
    if (error) *error = errno;
    return PathLookup::kFailed;
  }
  return S_ISREG(st.st_mode) ? PathLookup::kFound : PathLookup::kNotFound;
}

int OpenForReadingError(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

CreateCheck TryCreateAndRemove(const std::string& path) {
  // O_EXCL makes an existing name fail, so the unlink below removes only what this call created.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return {};
  }
  const int error = errno;
  return {CreateFailureOf(static_cast<std::errc>(error)), std::strerror(error), error};
}

CreateFailure CreateFailureOf(std::errc error) {
  switch (error) {
    case std::errc::no_such_file_or_directory:
    case std::errc::not_a_directory:
      return CreateFailure::kNoFolder;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return CreateFailure::kNoPermission;
    case std::errc::read_only_file_system:
      return CreateFailure::kReadOnlyFileSystem;
    case std::errc::filename_too_long:
      return CreateFailure::kNameTooLong;
    case std::errc::file_exists:
    case std::errc::is_a_directory:
      return CreateFailure::kExists;
    default:
      return CreateFailure::kOther;
  }
}

bool StartsWithBytes(const std::string& path, std::string_view prefix) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string buf(prefix.size(), '\0');
  ssize_t got = ::read(fd, buf.data(), buf.size());
  ::close(fd);
  // A 3-byte file against a 4-byte prefix gives got = 3, so false; a failed read gives -1.
  return got == static_cast<ssize_t>(prefix.size()) && buf == prefix;
}

}  // namespace mrv::platform
