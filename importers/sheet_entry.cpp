/*
 * Turns column letters into numbers and a row's texts into a headword and a meaning. RowTexts
 * stores texts by their distance from the first column, and both builders read through At, so a
 * chosen column outside the span adds an empty text.
 */
#include "importers/sheet_entry.h"

#include "importers/workbook.h"
#include "platform/ascii.h"

namespace mrv {

int32_t ColumnFromLetters(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t column = 0;
  for (char c : letters) {
    const char ch = platform::AsciiUpper(c);
    if (ch < 'A' || ch > 'Z') return 0;
    // Letters count from 1, not 0: "AB" gives 1, then 1 * 26 + 2 = 28.
    column = column * 26 + (ch - 'A' + 1);
  }
  return column <= kMaxSheetColumns ? column : 0;
}

RowTexts::RowTexts(int32_t firstColumn, int32_t lastColumn)
    : first_(firstColumn),
      texts_(lastColumn >= firstColumn ? static_cast<size_t>(lastColumn - firstColumn + 1) : 0) {}

void RowTexts::Set(int32_t column, std::string text) {
  if (!Covers(column)) return;
  texts_[column - first_] = std::move(text);
  // Remembered so that Clear visits only these; a column set twice is merely cleared twice.
  set_.push_back(column);
}

void RowTexts::Clear() {
  for (int32_t c : set_) texts_[c - first_].clear();
  set_.clear();
}

std::string SheetHeadword(const RowTexts& row, int32_t begin, int32_t end) {
  std::string word;
  for (int32_t c = begin; c <= end && c > 0; ++c) word.append(row.At(c));
  return word;
}

namespace {

std::string_view TrimSpaces(std::string_view s) {
  size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

std::string SheetMeaning(const RowTexts& names, const RowTexts& row, int32_t begin, int32_t end,
                         std::string_view lineBreak) {
  // A single column gives its bare text, without its name.
  if (begin == end) return std::string(row.At(begin));
  std::string meaning;
  for (int32_t c = begin; c <= end && c > 0; ++c) {
    // Names "x" and "" over cells "1" and "2" give 【x】, 1 and 2 on three lines.
    if (c != begin) meaning.append(lineBreak);
    std::string_view name = TrimSpaces(names.At(c));
    if (!name.empty()) {
      meaning.append("【").append(name).append("】").append(lineBreak);
    }
    meaning.append(row.At(c));
  }
  return meaning;
}

}  // namespace mrv
