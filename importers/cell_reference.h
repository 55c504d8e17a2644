// A1-style cell references ("B3", "XFD1048576").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mrv {

// Column letters then row digits, nothing else. Values past the sheet
// limits are kept (saturated far beyond them) so that the caller can say
// which limit was passed; false for a text that is not such a reference.
bool ParseCellReference(std::string_view text, int64_t* row, int64_t* column);

// The letters of a 1-based column: 1 "A", 28 "AB", 16384 "XFD"; "" for a
// column below 1.
std::string ColumnLetters(int64_t column);

// "B3" for row 3, column 2.
std::string CellName(int64_t row, int64_t column);

}  // namespace mrv
