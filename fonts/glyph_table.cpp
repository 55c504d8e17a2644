/*
 * Checks bitmap texts and stores them by code point, keeping the two width counts in step with the
 * slots.
 */
#include "fonts/glyph_table.h"

namespace mrv {

bool IsGlyphBitmapText(std::string_view text) {
  if (text.size() != kHalfWidthDigits && text.size() != kFullWidthDigits) return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool GlyphTable::Store(int64_t codePoint, std::string_view bitmap) {
  if (codePoint < 0 || codePoint >= kGlyphSlots || !IsGlyphBitmapText(bitmap)) return false;
  FontBinaryFolder& slot = slots_[static_cast<size_t>(codePoint)];
  // The old glyph leaves its count before being overwritten: a 64-digit glyph replacing a 32-digit
  // one lowers half_ and raises full_.
  if (slot.IsHalfWidth()) --half_;
  if (slot.IsFullWidth()) --full_;
  slot.BITMAP.assign(bitmap);
  if (slot.IsHalfWidth())
    ++half_;
  else
    ++full_;
  return true;
}

}  // namespace mrv
