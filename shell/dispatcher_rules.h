// Decisions the dispatcher makes before a conversion starts, as plain
// functions for every front end: the refusal of UTF-16LE text sources, the
// default name of the result, and the language presets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mrv {

// The message refusing a UTF-16LE (FF FE) source in the text modes 1 and 2;
// "" for any other mode.
std::string Utf16TextRefusal(int mode);
// Utf16TextRefusal(mode) when the file at path starts with FF FE, else "".
std::string CheckTextSourceEncoding(int mode, const std::string& path);

// The default name of the result, without extension: the file name of the
// source, or in mode 5 the dictionary's full name from the XDXF file,
// treated by DefaultNameFrom. May be empty.
std::string DefaultResultName(int mode, const std::string& sourcePath);
// Drops everything up to and including the last "\" or "/", then the last
// "." and what follows it, if a "." is left: "C:\dic\sample.old.dic" gives
// "sample.old", "My Dict 1.5" gives "My Dict 1". UTF-8 in and out.
std::string DefaultNameFrom(std::string_view name);

struct LocalePresets {
  int32_t wordLocale = 1033;     // English
  int32_t meaningLocale = 1041;  // Japanese
};
// English headwords and Japanese meanings; in mode 5 replaced, each, by the
// language the XDXF file declares where the language table knows it.
LocalePresets PresetLocales(int mode, const std::string& sourcePath);

}  // namespace mrv
