#include "shell/printable_text.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

namespace mrv {
namespace {

void Escape(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

bool IsHidden(UChar32 c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string PrintableText(std::string_view utf8, LineBreaks breaks) {
  std::string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    // U8_NEXT takes well-formed sequences only: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    int32_t next = i;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0) {
      // Only the first byte is escaped: the next one may start a character.
      Escape(out, "\\x%02x", bytes[i]);
      ++i;
      continue;
    }
    if (c == '\t' || (breaks == LineBreaks::kKept && (c == '\r' || c == '\n'))) {
      out.push_back(c == '\t' ? '\t' : '\n');
      if (c == '\r' && next < length && bytes[next] == '\n') ++next;
    } else if (!IsHidden(c)) {
      out.append(utf8.substr(i, next - i));
    } else if (c < 0x100) {
      Escape(out, "\\x%02x", static_cast<unsigned>(c));
    } else {
      Escape(out, "\\u%04x", static_cast<unsigned>(c));
    }
    i = next;
  }
  return out;
}

}  // namespace mrv
