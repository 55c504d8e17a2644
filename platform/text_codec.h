// Character conversion between UTF-16 and the byte encodings the sources and
// checks use: the ANSI code pages of the language table (874, 932, 936, 949,
// 950, 1250-1258), EUC-JP (with its JIS X 0212 three-byte codes) and UTF-8.
//
// Decoding never fails: bytes that are not valid in the encoding come out as
// U+FFFD (or the converter's own substitute). Encoding reports whether every
// character had a code, i.e. whether decoding the bytes gives the text back.
#pragma once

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

// Bytes of the text's UTF-16 code units, little-endian.
std::string Utf16LeBytes(std::u16string_view text);
// The code units in little-endian bytes; an odd last byte is left out.
std::u16string Utf16LeText(std::string_view bytes);

}  // namespace mrv::platform
