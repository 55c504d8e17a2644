#include "importers/number_format.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "importers/number_format_code.h"
#include "importers/number_format_render.h"

namespace mrv {
namespace {

// Looks codes up by their view, without making a string of each.
struct CodeHash {
  using is_transparent = void;
  size_t operator()(std::string_view code) const { return std::hash<std::string_view>()(code); }
};

// A workbook uses few distinct codes over many cells: each is parsed once
// per thread. The bound keeps a stream of distinct codes from growing it.
const NumberFormatCode& Parsed(std::string_view code) {
  thread_local std::unordered_map<std::string, NumberFormatCode, CodeHash, std::equal_to<>> cache;
  auto it = cache.find(code);
  if (it != cache.end()) return it->second;
  if (cache.size() >= 512) cache.clear();
  return cache.emplace(std::string(code), ParseNumberFormatCode(code)).first->second;
}

// The section a number is shown with and whether the minus sign is put in
// front; null when the code has no section for numbers or no section's
// condition holds.
const FormatSection* SectionFor(const NumberFormatCode& code, double value, bool* minus) {
  const auto& s = code.sections;
  // A last section holding @ is for texts only (yyyy"年"m"月"d"日";@ is a
  // date format with a text section), as is a fourth.
  size_t count = std::min<size_t>(s.size(), 3);
  if (count == s.size() && s.back().shows == FormatSection::kTextValue) --count;
  *minus = value < 0;
  if (count == 0) return nullptr;
  const bool conditional = s[0].op || (count > 1 && s[1].op);
  if (!conditional) {
    if (count == 1 || value > 0 || (count == 2 && value == 0)) return &s[0];
    *minus = false;  // the negative section writes its own sign, if any
    return value < 0 ? &s[1] : &s[2];
  }
  // With conditions: the first section keeps the sign unless it is the
  // negative section in all but name ([<0], [<=0]); the second takes what
  // the first leaves (only the negatives when a third follows), the third
  // the rest, and neither adds a sign.
  if (s[0].op ? s[0].Matches(value) : value >= 0) {
    if ((s[0].op == '<' || s[0].op == 'l') && s[0].bound == 0) *minus = false;
    return &s[0];
  }
  *minus = false;
  if (count >= 2 && (s[1].op ? s[1].Matches(value) : count == 2 || value < 0)) return &s[1];
  return count >= 3 ? &s[2] : nullptr;
}

// The section a text is shown with: the fourth, else the last when it
// holds @.
const FormatSection* TextSectionOf(const NumberFormatCode& code) {
  const FormatSection& last = code.sections.back();
  if (code.sections.size() == 4 || last.shows == FormatSection::kTextValue) return &last;
  return nullptr;
}

}  // namespace

std::string FormatNumber(std::string_view code, double value, bool date1904) {
  if (!std::isfinite(value)) return "#NUM!";
  const NumberFormatCode& parsed = Parsed(code);
  if (parsed.sections.empty()) return RenderGeneral(value);
  bool minus = false;
  const FormatSection* section = SectionFor(parsed, value, &minus);
  // @ alone shows numbers as General, and so does a code none of whose
  // conditions takes the value.
  if (!section) return RenderGeneral(value);
  std::string out;
  switch (section->shows) {
    case FormatSection::kTextValue:
      return RenderGeneral(value);
    case FormatSection::kDateTime:
      if (!RenderDateTimeSection(*section, value, date1904, &out)) return std::string(kNoRoomText);
      break;
    default:
      out = RenderNumberSection(*section, std::fabs(value), minus);
      break;
  }
  return section->dbNum == 1 ? WithKanjiNumerals(out) : out;
}

std::string FormatText(std::string_view code, std::string_view text) {
  const NumberFormatCode& parsed = Parsed(code);
  const FormatSection* section = parsed.sections.empty() ? nullptr : TextSectionOf(parsed);
  if (!section) return std::string(text);
  return RenderTextSection(*section, text);
}

std::string RenderTextSection(const FormatSection& section, std::string_view text) {
  // Every @ repeats the text; the result is cut to what a cell can hold, so
  // that a long code of @ over a long text stays small.
  std::string out;
  size_t characters = 0;
  auto append = [&](std::string_view piece) {
    for (size_t i = 0; i < piece.size(); ++i) {
      const bool starts = (static_cast<unsigned char>(piece[i]) & 0xC0) != 0x80;
      if (starts && characters == kMaxCellCharacters) return false;
      characters += starts;
      out += piece[i];
    }
    return true;
  };
  for (const FormatToken& t : section.tokens) {
    if (t.kind == FormatToken::kLiteral && !append(t.text)) break;
    if (t.kind == FormatToken::kText && !append(text)) break;
  }
  return out;
}

std::string DisplayedText(const CellValue& cell, bool date1904) {
  switch (cell.kind) {
    case CellValue::kNumber:
      return cell.format.empty()
                 ? FormatNumber(BuiltInFormatCode(cell.formatId), cell.number, date1904)
                 : FormatNumber(cell.format, cell.number, date1904);
    case CellValue::kText:
      return cell.format.empty() ? FormatText(BuiltInFormatCode(cell.formatId), cell.text)
                                 : FormatText(cell.format, cell.text);
    case CellValue::kBoolean:
      return cell.number != 0 ? "TRUE" : "FALSE";
    case CellValue::kError:
    case CellValue::kShown:
      return cell.text;
    default:
      return {};
  }
}

}  // namespace mrv
