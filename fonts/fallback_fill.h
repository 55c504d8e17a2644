// Fallback glyphs for characters a source font commonly lacks. For each pair
// of fonts/fallback_pairs.h whose target slot is empty and whose source slot
// holds a glyph, the target gets a copy of that glyph (of whichever width it
// is); a target that has a glyph keeps it.
#pragma once

#include "fonts/glyph_table.h"

namespace mrv {

// Arabic presentation forms (U+FB50..U+FEF4) from the plain letters.
void FillArabicPresentationForms(GlyphTable& table);
// Conjoining Hangul jamo (U+1100..U+11FF) from the compatibility jamo.
void FillHangulJamo(GlyphTable& table);

}  // namespace mrv
