// The glyphs of one font conversion: one optional glyph per code point from
// U+0000 to U+FFFF. A glyph is the hexadecimal text of its bitmap, 16 rows
// from the top, the most significant bit of each byte the leftmost pixel:
// 32 digits make a half-width glyph (8x16, one byte a row), 64 digits a
// full-width glyph (16x16, two bytes a row, left byte first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

inline constexpr int kGlyphSlots = 65536;
inline constexpr size_t kHalfWidthDigits = 32;
inline constexpr size_t kFullWidthDigits = 64;

// One glyph record: the bitmap text, letters in either case, as the source
// font gave it.
struct FontBinaryFolder {
  std::string BITMAP;
  bool IsHalfWidth() const { return BITMAP.size() == kHalfWidthDigits; }
  bool IsFullWidth() const { return BITMAP.size() == kFullWidthDigits; }
};

// True when text is exactly 32 or 64 hexadecimal digits.
bool IsGlyphBitmapText(std::string_view text);

class GlyphTable {
 public:
  GlyphTable() : slots_(kGlyphSlots) {}

  // Stores the glyph at codePoint, replacing any earlier one. Refuses (false,
  // nothing changed) a code point outside 0..65535 and a text that is not a
  // glyph bitmap, so every stored glyph is one the font file can hold.
  bool Store(int64_t codePoint, std::string_view bitmap);

  // The glyph at codePoint, or nullptr for an empty slot or a code point
  // outside 0..65535.
  const FontBinaryFolder* Find(int64_t codePoint) const {
    if (codePoint < 0 || codePoint >= kGlyphSlots) return nullptr;
    const FontBinaryFolder& g = slots_[static_cast<size_t>(codePoint)];
    return g.BITMAP.empty() ? nullptr : &g;
  }

  // Filled slots holding half-width and full-width glyphs.
  int HalfWidthCount() const { return half_; }
  int FullWidthCount() const { return full_; }
  bool empty() const { return half_ + full_ == 0; }

 private:
  std::vector<FontBinaryFolder> slots_;
  int half_ = 0;
  int full_ = 0;
};

}  // namespace mrv
