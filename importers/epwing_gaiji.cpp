/*
 * Turns external character codes into text. A code becomes an ordinal in its grid of rows and
 * cells, its distance from the range's start a slot, and the slot a Private Use code point. Text
 * looks in the loaded mappings first and falls back on that code point, while PrivateUse ignores
 * mappings. LoadMapText changes the map without a lock, so it has to be done before several
 * threads ask for text.
 */
#include "importers/epwing_gaiji.h"

#include <charconv>
#include <vector>

namespace mrv {

GaijiTable::GaijiTable(GaijiRange narrow, GaijiRange wide, bool jisCodes)
    : narrow_(narrow), wide_(wide), jis_(jisCodes) {}

int GaijiTable::Ordinal(int code) const {
  const int hi = (code >> 8) & 0xFF, lo = code & 0xFF;
  if (jis_) {
    const int row = hi & 0x7F, cell = lo & 0x7F;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return -1;
    // Leaves out the gaps between rows: 0x217E gives 93 and the next character, 0x2221, gives 94.
    // 0xA221 also gives 94, as the high bits are masked off.
    return (row - 0x21) * 94 + (cell - 0x21);
  }
  if (hi < 0x01 || hi > 0xFE || lo < 0x01 || lo > 0xFE) return -1;
  return (hi - 0x01) * 254 + (lo - 0x01);
}

int GaijiTable::SlotCount(const GaijiRange& range) const {
  if (range.end < range.start) return 0;
  const int first = Ordinal(range.start), last = Ordinal(range.end);
  // An invalid end has the ordinal -1, which is below any valid first, so it too counts as no
  // slots.
  return first < 0 || last < first ? 0 : last - first + 1;
}

char32_t GaijiTable::PrivateUse(bool wide, int code) const {
  const GaijiRange& range = wide ? wide_ : narrow_;
  // Compares the codes as they stand: unlike Key, this needs code and range to agree on the high
  // bits.
  if (range.end < range.start || code < range.start || code > range.end) return 0;
  const int ordinal = Ordinal(code), first = Ordinal(range.start);
  if (ordinal < 0 || first < 0 || ordinal < first) return 0;
  // With narrow characters 0xA121 to 0xA17E (94 slots), the first wide one gets slot 94, U+E05E.
  // Changing the narrow range therefore moves the wide characters.
  const int64_t slot = (wide ? SlotCount(narrow_) : 0) + (ordinal - first);
  if (slot > static_cast<int64_t>(kGaijiLastCodePoint - kGaijiFirstCodePoint)) return 0;
  return kGaijiFirstCodePoint + static_cast<char32_t>(slot);
}

bool GaijiTable::IsMapped(bool wide, int code) const {
  return mapped_.count({wide, Key(code)}) != 0;
}

std::u16string_view GaijiTable::Text(bool wide, int code) const {
  auto it = mapped_.find({wide, Key(code)});
  if (it != mapped_.end()) return it->second;
  const char32_t pua = PrivateUse(wide, code);
  // The returned view points here, so the character must outlive the call; one per thread keeps
  // concurrent callers apart.
  thread_local char16_t one;
  one = pua ? static_cast<char16_t>(pua) : kGaijiStandIn;
  return std::u16string_view(&one, 1);
}

namespace {

bool ParseHex(std::string_view text, uint32_t* value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 16);
  // from_chars stops quietly at the first character that is no hex digit, so "00G9" is refused by
  // the check of end.
  return ec == std::errc() && end == text.data() + text.size();
}

void AppendCodePoint(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    // U+20B9F leaves 0x10B9F, whose upper bits 0x42 and lower ten bits 0x39F give D842 DF9F.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// "U+00E9", "u00E9" or several joined by ",": the text, or "" when any part
// is not a code point.
std::u16string ParseUnicodeText(std::string_view field) {
  std::u16string text;
  while (!field.empty()) {
    size_t comma = field.find(',');
    std::string_view part = field.substr(0, comma);
    if (part.size() > 2 && (part[0] == 'U' || part[0] == 'u') && part[1] == '+') {
      part.remove_prefix(2);
    } else if (part.size() > 1 && (part[0] == 'u' || part[0] == 'U')) {
      part.remove_prefix(1);
    } else {
      return std::u16string();
    }
    uint32_t c = 0;
    if (!ParseHex(part, &c) || c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      return std::u16string();
    AppendCodePoint(c, &text);
    if (comma == std::string_view::npos) break;
    // After a trailing comma the field is empty and the loop ends, so "U+00E9," is accepted; an
    // empty part before another comma is refused.
    field.remove_prefix(comma + 1);
  }
  return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

int GaijiTable::LoadMapText(std::string_view text) {
  int taken = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Cut off before the checks below, so that a skipped line still moves the loop on.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields = Fields(line);
    // One letter and four hex digits, which keeps the code within 0xFFFF.
    if (fields.size() < 2 || fields[0].size() != 5) continue;
    const char kind = fields[0][0];
    const bool wide = kind == 'z' || kind == 'Z';
    if (!wide && kind != 'h' && kind != 'H') continue;
    uint32_t code = 0;
    if (!ParseHex(fields[0].substr(1), &code)) continue;
    std::u16string mapped = ParseUnicodeText(fields[1]);
    if (mapped.empty()) continue;
    // A later line for the same key replaces the earlier text, yet both are counted; in a JIS book
    // hA121 and h2121 are one key.
    mapped_[{wide, Key(static_cast<int>(code))}] = std::move(mapped);
    ++taken;
  }
  return taken;
}

}  // namespace mrv
