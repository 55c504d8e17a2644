// The two fixed tables of fallback glyphs that a font conversion adds when the
// source lacks them: Arabic presentation forms drawn with the plain letter's
// glyph, and conjoining Hangul jamo drawn with the compatibility jamo's glyph.
// The data is generated from the Unicode character database by
// scripts/gen_font_fallback_pairs.py; no target of either table is a source,
// so the order in which pairs are applied does not matter.
#pragma once

#include <cstdint>

namespace mrv {

struct GlyphPair {
  uint16_t target;  // slot that receives the glyph
  uint16_t source;  // slot whose glyph it receives
};

enum class ArabicForm : uint8_t { kIsolated, kFinal, kInitial, kMedial };

struct ArabicFormPair {
  uint16_t target;
  uint16_t source;
  ArabicForm form;  // the decomposition's tag, kept for checking the table
};

// Every code point in U+FB50..U+FDFF and U+FE70..U+FEFF whose compatibility
// decomposition is a single code point tagged isolated, final, initial or
// medial; ascending by target.
extern const ArabicFormPair kArabicPresentationFormPairs[242];

// U+3131..U+318E and the conjoining jamo each decomposes to; ascending by
// source.
extern const GlyphPair kHangulJamoPairs[94];

}  // namespace mrv
