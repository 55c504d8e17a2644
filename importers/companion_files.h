// The files of a dictionary that comes as several files of one name with
// different extensions (StarDict, dictd).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace mrv {

// The name the dictionary's files share: anyPath without the first of
// extensions it ends with. When it ends with none (a renamed file), its
// own extension is dropped, if it has one, and *renamed is set.
inline std::string CompanionBase(const std::string& anyPath,
                                 std::initializer_list<std::string_view> extensions,
                                 bool* renamed) {
  *renamed = false;
  for (std::string_view ext : extensions) {
    if (anyPath.size() >= ext.size() &&
        anyPath.compare(anyPath.size() - ext.size(), ext.size(), ext) == 0)
      return anyPath.substr(0, anyPath.size() - ext.size());
  }
  *renamed = true;
  const size_t dot = anyPath.rfind('.'), slash = anyPath.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasExtension ? anyPath.substr(0, dot) : anyPath;
}

}  // namespace mrv
