// The viewer's dictionary font file (.mvf), all numbers big-endian:
//   byte 0      format, always 8
//   bytes 1-2   H, the number of half-width records
//   bytes 3-4   F, the number of full-width records
//   H records of 18 bytes: code point, 16 bitmap bytes (one per row)
//   F records of 34 bytes: code point, 32 bitmap bytes (two per row)
// Each section in ascending code point order; nothing else follows. Writing
// fills the second half of the progress bar.
#pragma once

#include <string>

#include "fonts/glyph_table.h"
#include "pipeline/progress_bar.h"
#include "platform/file_io.h"
#include "platform/message_sink.h"
#include "platform/status.h"
#include "platform/translation.h"

namespace mrv {

inline constexpr uint8_t kFontFileFormat = 8;
inline constexpr int kMaxGlyphsPerSection = 65535;

namespace font_messages {
inline constexpr const char* kTooManyGlyphs = TrNoop(
    "半角フォントまたは全角フォントの数が65535個を超えるため、フォントファイルを作成できません");
inline constexpr const char* kCannotWrite = TrNoop("フォントファイルを作成できませんでした。");
}  // namespace font_messages

// "半角フォント " H "個 全角フォント" F "個を変換しました".
std::string FontCountMessage(int halfWidth, int fullWidth);

// The file's bytes, to out. Fails with kTooManyGlyphs, before writing
// anything, when a section's count does not fit in 16 bits.
Status WriteFontBytes(const GlyphTable& table, ProgressBar& bar, platform::WritableFile* out);

// Writes OutFilePath (a new file) under a temporary name beside it and renames
// it into place once complete, so a failure leaves no file behind. Then
// completes the bar and shows the count message. A failure is shown through
// messages instead; returns whether the file was written.
bool WriteFontFile(const GlyphTable& table, const std::string& OutFilePath, ProgressBar& bar,
                   MessageSink& messages);

}  // namespace mrv
