/*
 * Decodes the _xHHHH_ escapes of .xlsx texts into UTF-8 and trims XML white space. Decoding is a
 * single pass whose output is not scanned again, so "_x005F_x000D_" yields the literal text
 * "_x000D_".
 */
#include "importers/xlsx_text.h"

#include <cstdint>

#include "platform/text_codec.h"

namespace mrv {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an escape at text[i], or -1.
int32_t EscapeAt(std::string_view text, size_t i) {
  // An escape is exactly seven characters; the length test comes first so that the indexing stays
  // inside the text.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return -1;
  int32_t unit = 0;
  for (size_t k = 2; k < 6; ++k) {
    int d = HexDigit(text[i + k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

}  // namespace

std::string DecodeXstring(std::string_view text) {
  std::string out;
  AppendDecodedXstring(text, &out);
  return out;
}

void AppendDecodedXstring(std::string_view text, std::string* out) {
  if (text.find("_x") == std::string_view::npos) {
    out->append(text);
    return;
  }
  out->reserve(out->size() + text.size());
  for (size_t i = 0; i < text.size();) {
    int32_t unit = EscapeAt(text, i);
    if (unit < 0) {
      out->push_back(text[i++]);
      continue;
    }
    i += 7;
    uint32_t c = static_cast<uint32_t>(unit);
    if (c >= 0xD800 && c <= 0xDBFF) {
      int32_t low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
        i += 7;
      } else {
        // The escape after a lone high surrogate is not consumed here; the next round decodes it
        // by itself.
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c != 0) platform::AppendUtf8(c, out);
  }
}

std::string_view TrimXmlSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace mrv
