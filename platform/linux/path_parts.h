// Splitting a path at its last slash, for the POSIX file code.
#pragma once

#include <string>

namespace mrv::platform {

// The folder holding path: "." for a bare name, "/" for a file at the root.
inline std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// What follows the last slash (all of path when it has none).
inline std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace mrv::platform
