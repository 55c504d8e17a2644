// The dictionary entry a worksheet row gives under a column choice, and the
// column references a choice is written in.
//
// A choice names a headword range and a meaning range of 1-based sheet
// columns. The headword of a row is the displayed texts of its headword
// columns joined with nothing between them; the meaning is the one meaning
// cell's text, or, for a range of two or more columns, per column: a line
// break before every column but the first, "【name】" and a line break when
// the column's name (its row-1 text, spaces trimmed) is not empty, then the
// cell's text. Nothing is trimmed but the names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/cell_reference.h"

namespace mrv {

// The column that 1 to 3 letters name, in either case ("AB", "ab" → 28);
// 0 for any other text and for columns past the sheet limit (XFD).
int32_t ColumnFromLetters(std::string_view letters);

// The displayed texts of one row for the columns firstColumn..lastColumn;
// every other column reads as "".
class RowTexts {
 public:
  RowTexts() = default;
  RowTexts(int32_t firstColumn, int32_t lastColumn);

  std::string_view At(int32_t column) const {
    return Covers(column) ? std::string_view(texts_[column - first_]) : std::string_view();
  }
  bool Covers(int32_t column) const {
    return column >= first_ && column - first_ < static_cast<int64_t>(texts_.size());
  }
  // Ignored for a column outside the row's span.
  void Set(int32_t column, std::string text);
  // Every column back to "", at a cost of the columns set since the last
  // clear.
  void Clear();

 private:
  int32_t first_ = 1;
  std::vector<std::string> texts_;
  std::vector<int32_t> set_;
};

std::string SheetHeadword(const RowTexts& row, int32_t begin, int32_t end);
// lineBreak is LF in the conversion and CR LF in the preview; the texts of
// the cells keep their own line breaks either way.
std::string SheetMeaning(const RowTexts& names, const RowTexts& row, int32_t begin, int32_t end,
                         std::string_view lineBreak);

}  // namespace mrv
