// Character conversion between UTF-16 and the byte encodings the sources and
// checks use: the ANSI code pages of the language table (874, 932, 936, 949,
// 950, 1250-1258), EUC-JP (with its JIS X 0212 three-byte codes) and UTF-8.
//
// Decoding never fails: bytes that are not valid in the encoding come out as
// U+FFFD (or the converter's own substitute). Encoding reports whether every
// character had a code, i.e. whether decoding the bytes gives the text back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mrv::platform {

// Code page numbers beyond the Windows ANSI ones.
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageEucJp = 20932;
// The code page the system's ANSI functions use (Japanese Windows).
inline constexpr int kSystemCodePage = 932;

// True when the code page has a converter here.
bool IsSupportedCodePage(int codePage);

std::u16string Decode(std::string_view bytes, int codePage);

struct EncodeResult {
  std::string bytes;
  bool exact = true;  // every character was representable
};
EncodeResult Encode(std::u16string_view text, int codePage);

// UTF-8 <-> UTF-16 without a converter object; ill-formed input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// The same into `out`, whose room is kept for the next text.
void Utf8ToUtf16(std::string_view utf8, std::u16string* out);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The code points of UTF-8 text; each ill-formed sequence gives U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);
// The code points of UTF-16 text; an unpaired surrogate stands for itself.
std::u32string Utf16ToUtf32(std::u16string_view utf16);

// The UTF-8 form of `c` (at most 0x10FFFF, no surrogate) written at out, which
// has room for 4 bytes; its length.
inline size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}
// The same appended to *out.
inline void AppendUtf8(char32_t c, std::string* out) {
  char bytes[4];
  out->append(bytes, EncodeUtf8(c, bytes));
}

// Converters by name, for an encoding the user names: any name or alias ICU
// knows ("Shift_JIS", "cp1252", "UTF-16BE", "EUC-KR"). The converter's
// canonical name, or "" when ICU has no converter of that name.
std::string CanonicalEncodingName(std::string_view name);
// The fewest bytes a character takes in the named encoding (1 for the byte
// encodings, 2 for UTF-16, 4 for UTF-32); 0 for a name ICU does not know.
int EncodingMinCharBytes(std::string_view name);
// The bytes in the named encoding as UTF-8; bytes without a character give
// U+FFFD, a byte-order mark at the start is dropped. name must be known.
std::string TranscodeToUtf8(std::string_view bytes, std::string_view name);

// Bytes of the text's UTF-16 code units, little-endian.
std::string Utf16LeBytes(std::u16string_view text);
// The code units in little-endian bytes; an odd last byte is left out.
std::u16string Utf16LeText(std::string_view bytes);

}  // namespace mrv::platform
