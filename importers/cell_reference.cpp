/*
 * Converts between A1-style names and row and column numbers, treating the letters as base 26 with
 * digits 1 to 26 and no zero.
 */
#include "importers/cell_reference.h"

#include <algorithm>

#include "platform/ascii.h"

namespace mrv {
namespace {
// Far past every limit and far from overflowing.
constexpr int64_t kSaturated = int64_t{1} << 40;
}  // namespace

bool ParseCellReference(std::string_view text, int64_t* row, int64_t* column) {
  size_t i = 0;
  int64_t c = 0;
  for (; i < text.size(); ++i) {
    const char ch = platform::AsciiUpper(text[i]);
    if (ch < 'A' || ch > 'Z') break;
    // XFD runs 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 = 16384.
    c = std::min(kSaturated, c * 26 + (ch - 'A' + 1));
  }
  if (i == 0 || i == text.size()) return false;
  int64_t r = 0;
  for (; i < text.size(); ++i) {
    char ch = text[i];
    if (ch < '0' || ch > '9') return false;
    // A row of 0, as in A0, passes here, so the lower limit is the caller's to check.
    r = std::min(kSaturated, r * 10 + (ch - '0'));
  }
  *row = r;
  *column = c;
  return true;
}

std::string ColumnLetters(int64_t column) {
  std::string letters;
  // Taking 1 off first makes up for the missing zero digit: 28 gives B and leaves 1, which gives
  // A.
  for (int64_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

std::string CellName(int64_t row, int64_t column) {
  return ColumnLetters(column) + std::to_string(row);
}

}  // namespace mrv
