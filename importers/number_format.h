// What a spreadsheet cell displays: its value shown through its number
// format, as a Japanese Excel shows it in a column of standard width.
#pragma once

#include <cstdint>
#include <string>

#include "importers/workbook.h"

namespace mrv {

// The code of a built-in number format id as a Japanese Excel shows it
// (0 "General", 14 "yyyy/m/d", ...); "General" for ids without one.
std::string BuiltInFormatCode(int32_t id);

// The displayed text of a cell: numbers, dates and times through the
// cell's format (its own code, else its built-in id), text through the
// format's text section, booleans as TRUE/FALSE, errors and kShown texts as
// they stand, kEmpty as "". Never fails: a format that cannot be parsed
// shows the value as General would.
std::string DisplayedText(const CellValue& cell, bool date1904);

}  // namespace mrv
