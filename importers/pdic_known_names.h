// The file names of well-known dictionaries, with the headword and meaning
// languages they are in; the conversion presets its languages from them.
#pragma once

#include <cstdint>
#include <string>

namespace mrv {

// For a path whose file exists and whose name (the last component, in upper
// case) is one of the well-known names, sets both LCIDs and returns true.
// Otherwise changes nothing and returns false.
bool GetKnownDictionaryLocales(const std::string& path, int32_t& wordLocale,
                               int32_t& meaningLocale);

}  // namespace mrv
