/*
 * Joins the morphemes into one text, blanks kept, and converts kana only at the end, so surface
 * text used for a missing reading becomes hiragana too.
 */
#include "platform/japanese_reading.h"

namespace mrv::platform {

std::u16string KatakanaToHiragana(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= 0x30A1 && c <= 0x30F6) c = static_cast<char16_t>(c - 0x60);
  }
  return out;
}

std::u16string JoinJapaneseReading(const std::vector<Morpheme>& morphemes) {
  std::u16string out;
  for (const Morpheme& m : morphemes) {
    out += m.space;
    out += m.reading.empty() ? m.surface : m.reading;
  }
  return KatakanaToHiragana(out);
}

}  // namespace mrv::platform
