// Readers of the two bitmap font sources into a GlyphTable: BDF fonts with
// 8x16 or 16x16 cells, and unifont.hex files. Only half-width (32-digit) and
// full-width (64-digit) glyphs at code points 0..65535 are taken; any other
// glyph is skipped without a message. Reading fills the first half of the
// progress bar (the writer fills the second).
//
// The formats are ASCII; bytes outside ASCII (in comments and properties)
// never take part in the parsing, so the text is parsed as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/glyph_table.h"
#include "pipeline/progress_bar.h"
#include "platform/message_sink.h"
#include "platform/status.h"
#include "platform/translation.h"

namespace mrv {

namespace font_messages {
inline constexpr const char* kWrongCellSize =
    TrNoop("フォントサイズが8x16 , 16 x 16 のいずれでもないフォントは処理できません");
inline constexpr const char* kNoGlyphs =
    TrNoop("8x16 , 16x16 の大きさのフォントがみつかりませんでした");
// kNoGlyphs for a BDF font of the right size that declares a charset other
// than Unicode, with the charset found ("JISX0201.1976-0") and the one needed.
std::string NotUnicodeCharset(std::string_view charset);
}  // namespace font_messages

// The search step of the BDF reader. position is 1-based, in and out.
// Finds beginMarker at or after position (exact case); the result runs from
// just after it to just before the next endMarker, or to the end of the text.
// position then points at the end marker's first character (one past the
// end of the text when there is none): the marker is not consumed. When the
// begin marker is not found, or position is 0 on entry, position becomes 0
// and the result is empty.
std::string_view ExtractBetween(std::string_view text, std::string_view beginMarker,
                                std::string_view endMarker, int64_t& position);

// Reads a BDF font. A font whose first BOUNDINGBOX value does not begin with
// "8 16 " or "16 16 " fails with kWrongCellSize. Code points come from glyph
// names "U+hhhh", or, when "UNICODE" occurs anywhere in the file in any
// letter case or the font's CHARSET_REGISTRY is ISO10646, from the ENCODING
// values. Fails with kNoGlyphs when no glyph was stored, or with
// NotUnicodeCharset when the font declares another charset.
Status ReadBdfFontText(std::string_view text, ProgressBar& bar, GlyphTable* table);

// The charset a BDF font declares in its properties, CHARSET_REGISTRY and
// CHARSET_ENCODING joined by "-" ("ISO8859-1"); "" when it declares none.
std::string BdfCharset(std::string_view text);

// Reads unifont.hex lines "hhhh:bitmap digits", each line on its own. Lines
// whose code point is not a hexadecimal number up to FFFF, whose bitmap is
// not 32 or 64 hexadecimal digits, or that have no colon are skipped; a CR
// before the line feed is allowed. Fails with kNoGlyphs when no glyph was
// stored.
Status ReadUnifontHexText(std::string_view text, ProgressBar& bar, GlyphTable* table);

// The same over a file; a failure (including an unreadable file) is shown
// through messages and gives nullopt.
std::optional<GlyphTable> ReadBdfFont(const std::string& InFilePath, ProgressBar& bar,
                                      MessageSink& messages);
std::optional<GlyphTable> ReadUnifontHex(const std::string& InFilePath, ProgressBar& bar,
                                         MessageSink& messages);

}  // namespace mrv
