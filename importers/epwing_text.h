// The text of an EPWING article as the book reader hands it on: the bytes
// the EB library gives (EUC-JP for JIS X 0208 books, ISO 8859-1 for the
// others) with the reader's own marks where the book's markup stood. A mark
// is ESC (0x1B) and one letter, never part of either encoding:
//   ESC n XXXX / ESC w XXXX   a narrow / wide external character (hex code)
//   ESC c XXXX                a GB 2312 character (hex, high bits set)
//   ESC K / ESC k             start / end of a keyword (the article's heading)
//   ESC M / ESC m             start / end of an image or a sound: its caption
//                             is dropped with it
// Line breaks are LF; every other mark of the book is dropped to its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/epwing_gaiji.h"

namespace mrv {

inline constexpr char kEpwingMark = '\x1B';

struct EpwingText {
  // The article without a keyword that opens it (only line breaks and
  // spaces before it) and without the line break right after that keyword;
  // trailing line breaks removed.
  std::u16string body;
  // The opening keyword's text, or "".
  std::u16string keyword;
};

// latin1: the book's text is ISO 8859-1 (else EUC-JP).
void DecodeEpwingText(std::string_view bytes, bool latin1, const GaijiTable& gaiji,
                      EpwingText* out);

// Whether the text surely opens with a keyword that DecodeEpwingText gives
// as a keyword that is not empty: only line breaks and spaces before its
// mark, plain text right after it. False says nothing; the decoded text
// then tells.
bool EpwingTextOpensWithKeyword(std::string_view bytes, bool latin1);

// A search key as the index stores it: JIS X 0208 in two bytes of
// 0x21..0x7E (high bits set or not) or ISO 8859-1; reversed: an end word
// key, stored last character first.
std::u16string DecodeEpwingKey(std::string_view bytes, bool latin1, bool reversed);
// The same appended to *out.
void AppendEpwingKey(std::string_view bytes, bool latin1, bool reversed, std::u16string* out);

}  // namespace mrv
