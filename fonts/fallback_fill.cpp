#include "fonts/fallback_fill.h"

#include <string>

#include "fonts/fallback_pairs.h"

namespace mrv {
namespace {

template <typename Pair, size_t N>
void Fill(GlyphTable& table, const Pair (&pairs)[N]) {
  for (const Pair& p : pairs) {
    if (table.Find(p.target)) continue;
    if (const FontBinaryFolder* source = table.Find(p.source)) {
      // Copied first: storing may move the slots the source lives in.
      std::string bitmap = source->BITMAP;
      table.Store(p.target, bitmap);
    }
  }
}

}  // namespace

void FillArabicPresentationForms(GlyphTable& table) { Fill(table, kArabicPresentationFormPairs); }

void FillHangulJamo(GlyphTable& table) { Fill(table, kHangulJamoPairs); }

}  // namespace mrv
