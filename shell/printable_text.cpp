#include "shell/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace mrv {
namespace {

void Escape(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// Length of the well-formed UTF-8 sequence at s[i], and its code point; 0
// when the bytes there are not one.
size_t Sequence(std::string_view s, size_t i, uint32_t* cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  size_t n = lead < 0x80                    ? 1
             : lead >= 0xC2 && lead <= 0xDF ? 2
             : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                            : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  *cp = c;
  return n;
}

bool IsHidden(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string PrintableText(std::string_view utf8, LineBreaks breaks) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c = 0;
    const size_t n = Sequence(utf8, i, &c);
    if (n == 0) {
      Escape(out, "\\x%02x", static_cast<unsigned char>(utf8[i]));
      ++i;
      continue;
    }
    if (c == '\t' || (breaks == LineBreaks::kKept && (c == '\r' || c == '\n'))) {
      out.push_back(c == '\t' ? '\t' : '\n');
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (!IsHidden(c)) {
      out.append(utf8.substr(i, n));
    } else if (c < 0x100) {
      Escape(out, "\\x%02x", c);
    } else {
      Escape(out, "\\u%04x", c);
    }
    i += n;
  }
  return out;
}

}  // namespace mrv
