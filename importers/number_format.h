// What a spreadsheet cell displays: its value shown through its number
// format, as a Japanese Excel shows it in a column of standard width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/workbook.h"

namespace mrv {

// The code of a built-in number format id as a Japanese Excel shows it
// (0 "General", 14 "yyyy/m/d", ...); "General" for ids without one.
std::string_view BuiltInFormatCode(int32_t id);

// The displayed text of a cell: numbers, dates and times through the
// cell's format (its own code, else its built-in id), text through the
// format's text section, booleans as TRUE/FALSE, errors and kShown texts as
// they stand, kEmpty as "". Never fails: a format that cannot be parsed
// shows the value as General would.
std::string DisplayedText(const CellValue& cell, bool date1904);

// The pieces of DisplayedText: a number (dates and times as serials in the
// workbook's date system) through a format code ("" is General; NaN and
// infinities give "#NUM!"), and a text through the code's text section (as
// it stands when the code has none). Each distinct code is parsed once per
// thread; all three may be called from any number of threads.
std::string FormatNumber(std::string_view code, double value, bool date1904);
std::string FormatText(std::string_view code, std::string_view text);

}  // namespace mrv
