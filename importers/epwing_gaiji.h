// The external characters (gaiji) of an EPWING subbook and the text each
// stands for in a dictionary. A character is written as a code point of the
// Private Use Area, one per book character: the narrow (half-width)
// characters from U+E000 on in the order of their codes, the wide
// (full-width) ones after the last narrow slot. The dictionary and the font
// made from the same subbook therefore agree. A mapping file may give a
// character its Unicode text instead (lines "hA121 U+00E9" for a narrow and
// "zA121 U+2460" for a wide character; "u00E9" is taken for "U+00E9", several
// code points may follow one another separated by commas, "#" starts a
// comment). A character with no slot left in the Private Use Area, or
// outside the subbook's ranges, is written as 〓 (U+3013).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace mrv {

inline constexpr char32_t kGaijiFirstCodePoint = 0xE000;
inline constexpr char32_t kGaijiLastCodePoint = 0xF8FF;
inline constexpr char16_t kGaijiStandIn = u'\u3013';

// Character codes of one width, first to last; end < start when the subbook
// has none of that width.
struct GaijiRange {
  int start = 0;
  int end = -1;
};

class GaijiTable {
 public:
  GaijiTable() = default;
  // jisCodes: the codes are two bytes of 0x21..0x7E each (with or without
  // the high bit), 94 to a row; otherwise (ISO 8859-1 books) bytes of
  // 0x01..0xFE, 254 to a row.
  GaijiTable(GaijiRange narrow, GaijiRange wide, bool jisCodes);

  // The Private Use Area code point of a character, or 0 when it has none.
  char32_t PrivateUse(bool wide, int code) const;
  // What the dictionary writes for the character: its mapped text, else its
  // Private Use Area character, else 〓. Valid until the next call on the
  // same thread; several threads may ask at once.
  std::u16string_view Text(bool wide, int code) const;
  bool IsMapped(bool wide, int code) const;

  // Reads a mapping file's text; lines that are not mappings are skipped.
  // Returns the number of mappings taken.
  int LoadMapText(std::string_view text);

  const GaijiRange& narrow() const { return narrow_; }
  const GaijiRange& wide() const { return wide_; }

 private:
  int Ordinal(int code) const;  // -1 when the code is no character
  int SlotCount(const GaijiRange& range) const;
  // Map files write JIS codes with or without the high bits.
  int Key(int code) const { return jis_ ? code & 0x7F7F : code; }

  GaijiRange narrow_, wide_;
  bool jis_ = true;
  std::map<std::pair<bool, int>, std::u16string> mapped_;
};

}  // namespace mrv
