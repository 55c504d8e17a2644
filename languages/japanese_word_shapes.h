// What the Japanese reading rules tell of a character or a morpheme by its
// look alone: kanji, hiragana, katakana, and the word classes that are
// grammar rather than words.
#pragma once

#include <string_view>

#include "languages/japanese_reading.h"

namespace mrv::japanese {

// The ideographs, and 々 which stands for one.
inline bool IsKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF) || c == U'々';
}

// ぁ to ゖ.
inline bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3096; }

// ァ to ヶ: the katakana letters, without ー and the iteration marks.
inline bool IsKatakana(char16_t c) { return c >= u'ァ' && c <= u'ヶ'; }

// Text of kanji only, 々 not counted as one; false for "".
inline bool AllKanji(std::u16string_view s) {
  for (char16_t c : s) {
    if (!IsKanji(c) || c == u'々') return false;
  }
  return !s.empty();
}

// Particles and auxiliaries, of today's language or the classical one.
inline bool IsGrammatical(WordClass c) {
  return c == WordClass::kParticle || c == WordClass::kAuxiliary || c == WordClass::kOldAuxiliary;
}

inline bool IsNumeral(const Morpheme& m) { return m.wordClass == WordClass::kNumeral; }

}  // namespace mrv::japanese
