/*
 * Serialises a glyph table into the font file and puts it in place. The two counts go out first,
 * then one pass over the table for each width, through a buffered output into a file that is
 * committed only on success. WriteFontFile ends in exactly one message, whether it succeeds or
 * not.
 */
#include "fonts/font_file.h"

#include "pipeline/buffered_output.h"
#include "platform/translation.h"

namespace mrv {
namespace {

uint8_t HexPairValue(char high, char low) {
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;  // the table holds hexadecimal digits only
  };
  return static_cast<uint8_t>(nibble(high) << 4 | nibble(low));
}

void PutUnsigned16BE(bufferedOutput& w, int v) {
  w.PutByte(static_cast<uint8_t>(v >> 8));
  w.PutByte(static_cast<uint8_t>(v & 0xFF));
}

}  // namespace

std::string FontCountMessage(int halfWidth, int fullWidth) {
  return Format(Tr("半角フォント {1}個 全角フォント{2}個を変換しました"), halfWidth, fullWidth);
}

Status WriteFontBytes(const GlyphTable& table, ProgressBar& bar, platform::WritableFile* out) {
  const int h = table.HalfWidthCount();
  const int f = table.FullWidthCount();
  // All 65536 slots can hold glyphs of one width, one more than a 16-bit count can state: 65536
  // would be written as 0.
  if (h > kMaxGlyphsPerSection || f > kMaxGlyphsPerSection)
    return Status::Error(StatusCode::kUnsupported, Tr(font_messages::kTooManyGlyphs));

  // Five header bytes, then 2 code point bytes plus 16 or 32 bitmap bytes a glyph: 2 half-width
  // and 1 full-width glyphs give 5 + 36 + 34 = 75.
  const size_t size = 5 + 18 * static_cast<size_t>(h) + 34 * static_cast<size_t>(f);
  bufferedOutput w(out, size < kOutputBufferSize ? size : kOutputBufferSize);
  w.PutByte(kFontFileFormat);
  PutUnsigned16BE(w, h);
  PutUnsigned16BE(w, f);

  // Reading took the first half of the bar, so with 100 glyphs the tenth record reports 110 of
  // 200.
  const int64_t total = 2 * static_cast<int64_t>(h + f);
  int64_t written = 0;
  for (size_t digits : {kHalfWidthDigits, kFullWidthDigits}) {
    uint8_t record[2 + kFullWidthDigits / 2];
    for (int cp = 0; cp < kGlyphSlots; ++cp) {
      const FontBinaryFolder* g = table.Find(cp);
      if (!g || g->BITMAP.size() != digits) continue;
      record[0] = static_cast<uint8_t>(cp >> 8);
      record[1] = static_cast<uint8_t>(cp & 0xFF);
      for (size_t i = 0; i < digits / 2; ++i)
        record[2 + i] = HexPairValue(g->BITMAP[2 * i], g->BITMAP[2 * i + 1]);
      w.PutBytes(record, 2 + digits / 2);
      if (++written % 10 == 0) UpdateProgressBar(bar, h + f + written, total);
    }
  }
  return w.Flush();
}

bool WriteFontFile(const GlyphTable& table, const std::string& OutFilePath, ProgressBar& bar,
                   MessageSink& messages) {
  auto fail = [&](const Status& s) {
    std::string text = s.message();
    // The limit message already says that no file can be made, so only other failures get the
    // general line in front.
    if (text != Tr(font_messages::kTooManyGlyphs))
      text = std::string(Tr(font_messages::kCannotWrite)) + "\r\n" + text;
    messages.Show(text, MessageIcon::kStop);
    return false;
  };
  // Checked here as well, so that a table over the limit is refused before the transaction begins.
  if (table.HalfWidthCount() > kMaxGlyphsPerSection ||
      table.FullWidthCount() > kMaxGlyphsPerSection)
    return fail(Status::Error(StatusCode::kUnsupported, Tr(font_messages::kTooManyGlyphs)));

  platform::NewFileTransaction destination;
  Status s = destination.Begin(OutFilePath);
  if (s.ok()) s = WriteFontBytes(table, bar, destination.file());
  // The file takes its name only once every byte is on the device; the count
  // message is shown only for a file that exists.
  if (s.ok()) s = destination.Commit();
  if (!s.ok()) return fail(s);
  CompleteProgressBar(bar);
  messages.Show(FontCountMessage(table.HalfWidthCount(), table.FullWidthCount()),
                MessageIcon::kInformation);
  return true;
}

}  // namespace mrv
