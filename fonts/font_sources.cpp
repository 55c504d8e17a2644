#include "fonts/font_sources.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// Spaces and a stray CR (from CR LF line ends) around a value.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimWhiteSpace(std::string_view s) {
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code point written in hexadecimal, or -1 when the text is not one. Long
// texts are refused before they could overflow; the table refuses values
// above FFFF.
int64_t ParseHexCodePoint(std::string_view s) {
  if (s.empty() || s.size() > 8) return -1;
  int64_t v = 0;
  for (char c : s) {
    int d = HexDigitValue(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// A decimal ENCODING value, or -1 when the text is not a single number (BDF
// writes -1 for glyphs outside the encoding, which is refused the same way).
int64_t ParseDecimalCodePoint(std::string_view s) {
  if (s.empty() || s.size() > 9) return -1;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view upperNeedle) {
  if (upperNeedle.empty()) return true;
  const char first = upperNeedle.front();
  for (size_t i = 0; i + upperNeedle.size() <= text.size(); ++i) {
    if (platform::AsciiUpper(text[i]) != first) continue;
    size_t k = 1;
    while (k < upperNeedle.size() && platform::AsciiUpper(text[i + k]) == upperNeedle[k]) ++k;
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

// The rows of a BITMAP block as one text: line ends removed, then the spaces
// around it; nothing inside is touched, so rows with inner spaces keep a
// length no glyph has.
std::string JoinBitmapRows(std::string_view block) {
  std::string bits;
  bits.reserve(block.size());
  for (char c : block)
    if (c != '\n' && c != '\r') bits.push_back(c);
  std::string_view trimmed = TrimSpaces(bits);
  return std::string(trimmed);
}

// A property's value without the quotes BDF writes around strings.
std::string_view PropertyValue(std::string_view text, std::string_view property) {
  int64_t position = 1;
  std::string_view value;
  // At a line's start only: "FONT_CHARSET_REGISTRY" or a comment naming the
  // property is not the property.
  for (;;) {
    value = ExtractBetween(text, property, "\n", position);
    if (position == 0) return {};
    const size_t start = static_cast<size_t>(position - 1) - value.size() - property.size();
    if (start == 0 || text[start - 1] == '\n') break;
  }
  value = TrimSpaces(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return value;
}

std::optional<GlyphTable> ReadFontFile(const std::string& path, ProgressBar& bar,
                                       MessageSink& messages,
                                       Status (*read)(std::string_view, ProgressBar&,
                                                      GlyphTable*)) {
  ResetProgressBar(bar);
  platform::FileBytes bytes;
  Status s = platform::ReadWholeFile(path, &bytes);
  std::optional<GlyphTable> table;
  if (s.ok()) {
    table.emplace();
    s = read(bytes.view(), bar, &*table);
  }
  if (!s.ok()) {
    messages.Show(s.message(), MessageIcon::kStop);
    return std::nullopt;
  }
  return table;
}

}  // namespace

std::string_view ExtractBetween(std::string_view text, std::string_view beginMarker,
                                std::string_view endMarker, int64_t& position) {
  if (position < 1 || static_cast<uint64_t>(position - 1) > text.size()) {
    position = 0;
    return {};
  }
  size_t begin = text.find(beginMarker, static_cast<size_t>(position - 1));
  if (begin == std::string_view::npos) {
    position = 0;
    return {};
  }
  size_t start = begin + beginMarker.size();
  size_t end = text.find(endMarker, start);
  if (end == std::string_view::npos) end = text.size();
  position = static_cast<int64_t>(end) + 1;
  return text.substr(start, end - start);
}

namespace font_messages {
std::string NotUnicodeCharset(std::string_view charset) {
  return Format(Tr("{1}\r\nこのフォントの文字コード(CHARSET_REGISTRY, CHARSET_ENCODING)は {2} "
                   "です。Unicode (ISO10646-1) のフォントが必要です。"),
                Tr(kNoGlyphs), charset);
}
}  // namespace font_messages

std::string BdfCharset(std::string_view text) {
  const std::string_view registry = PropertyValue(text, "CHARSET_REGISTRY ");
  if (registry.empty()) return "";
  const std::string_view encoding = PropertyValue(text, "CHARSET_ENCODING ");
  return encoding.empty() ? std::string(registry)
                          : std::string(registry) + "-" + std::string(encoding);
}

Status ReadBdfFontText(std::string_view text, ProgressBar& bar, GlyphTable* table) {
  ResetProgressBar(bar);
  // X fonts say Unicode by their registry (ISO10646) and often nowhere else.
  const std::string charset = BdfCharset(text);
  const bool unicode =
      ContainsIgnoringCase(text, "UNICODE") || ContainsIgnoringCase(charset, "ISO10646");

  int64_t position = 1;
  std::string_view cell = TrimSpaces(ExtractBetween(text, "BOUNDINGBOX", "\n", position));
  if (position == 0 || !(cell.starts_with("8 16 ") || cell.starts_with("16 16 ")))
    return Status::Error(StatusCode::kUnsupported, Tr(font_messages::kWrongCellSize));

  // Reading fills at most the first half of the bar.
  const int64_t total = 2 * static_cast<int64_t>(text.size());
  int64_t headers = 0;
  for (;;) {
    std::string_view name = TrimSpaces(ExtractBetween(text, "STARTCHAR ", "\n", position));
    if (++headers % 100 == 0) UpdateProgressBar(bar, position, total);
    if (position == 0) break;

    int64_t codePoint;
    if (name.starts_with("U+")) {
      codePoint = ParseHexCodePoint(name.substr(2));
    } else if (unicode) {
      // Only the ENCODING line itself: a font without SWIDTH lines must not
      // take the rest of the glyph as part of the number.
      codePoint =
          ParseDecimalCodePoint(TrimWhiteSpace(ExtractBetween(text, "ENCODING ", "\n", position)));
    } else {
      continue;
    }
    if (codePoint < 0 || codePoint >= kGlyphSlots) continue;

    std::string bits = JoinBitmapRows(ExtractBetween(text, "BITMAP", "ENDCHAR", position));
    table->Store(codePoint, bits);
  }
  if (table->empty() && !unicode && !charset.empty())
    return Status::Error(StatusCode::kUnsupported, font_messages::NotUnicodeCharset(charset));
  if (table->empty()) return Status::Error(StatusCode::kCorrupt, Tr(font_messages::kNoGlyphs));
  return Status::Ok();
}

Status ReadUnifontHexText(std::string_view text, ProgressBar& bar, GlyphTable* table) {
  ResetProgressBar(bar);
  const int64_t total = 2 * (static_cast<int64_t>(text.size()) - 1);
  int64_t lines = 0;
  size_t lineStart = 0;
  // Line by line rather than colon to colon, so that a blank line, a line
  // without a colon or one with a longer code point never spoils the glyph
  // on the line before it.
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      if (++lines % 100 == 0)
        UpdateProgressBar(bar, static_cast<int64_t>(lineStart + colon) + 1, total);
      int64_t codePoint = ParseHexCodePoint(TrimSpaces(line.substr(0, colon)));
      table->Store(codePoint, line.substr(colon + 1));
    }
    lineStart = lineEnd + 1;
  }
  if (table->empty()) return Status::Error(StatusCode::kCorrupt, Tr(font_messages::kNoGlyphs));
  return Status::Ok();
}

std::optional<GlyphTable> ReadBdfFont(const std::string& InFilePath, ProgressBar& bar,
                                      MessageSink& messages) {
  return ReadFontFile(InFilePath, bar, messages, &ReadBdfFontText);
}

std::optional<GlyphTable> ReadUnifontHex(const std::string& InFilePath, ProgressBar& bar,
                                         MessageSink& messages) {
  return ReadFontFile(InFilePath, bar, messages, &ReadUnifontHexText);
}

}  // namespace mrv
