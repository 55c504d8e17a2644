// Well-known dictionary files and the languages they are in, by file name.
#pragma once

#include <cstdint>
#include <string>

namespace mrv {

// For a file (the last path component, upper-cased) on the list, sets both
// LCIDs and returns true; otherwise, or when the file does not exist,
// changes nothing and returns false.
bool GetKnownDictionaryLocales(const std::string& path, int32_t& wordLocale,
                               int32_t& meaningLocale);

}  // namespace mrv
