// Decisions the dispatcher makes before a conversion starts, as plain
// functions for every front end: the default name of the result and the
// text sources whose format the user has to name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace mrv {

// The default name of the result, without extension: the file name of the
// source, or in mode 5 the dictionary's full name from the XDXF file,
// treated by DefaultNameFrom; for StarDict and dictd sources the
// dictionary's name (bookname, 00-database-short) through SafeFileName.
// May be empty.
std::string DefaultResultName(int mode, const std::string& sourcePath);
// The same for a kOpOtherFormat source whose summary is at hand (null: it
// could not be read), so that the source is not read again for it.
struct OtherSourceSummary;
std::string OtherSourceResultName(const std::string& sourcePath, const OtherSourceSummary* summary);
// A dictionary's name (UTF-8) made into a file name: characters that file
// systems refuse (/ \ : * ? " < > |, control characters) become "_",
// blanks and dots at both ends are dropped, and it is cut to 200 bytes.
std::string SafeFileName(std::string_view name);
// Drops everything up to and including the last "\" or "/", then the last
// "." and what follows it, if a "." is left: "C:\dic\sample.old.dic" gives
// "sample.old", "My Dict 1.5" gives "My Dict 1". UTF-8 in and out.
std::string DefaultNameFrom(std::string_view name);

// True for a ".txt" source (any case), which may be in either PDIC text
// format: the user has to say which.
bool NeedsTextFormatChoice(const std::string& path);

}  // namespace mrv
