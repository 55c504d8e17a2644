// The encoding a text source's own bytes show, beside the code page its
// format expects: a byte-order mark, or UTF-8 throughout. A PDIC text file
// or an EDICT file saved by an editor of today is UTF-8 more often than not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mrv::platform {

enum class TextForm {
  kCodePage,  // nothing shows: the code page the format expects
  kUtf8,
  kUtf16Le,
  kUtf16Be,
};

struct TextFormGuess {
  TextForm form = TextForm::kCodePage;
  size_t bomBytes = 0;  // the byte-order mark to skip
};

// The rules, the first that holds deciding: EF BB BF is UTF-8, FF FE
// UTF-16LE, FE FF UTF-16BE (each with its mark); text whose bytes above
// 7F hold at least one well-formed UTF-8 sequence and at most one
// ill-formed one for every ten well-formed is UTF-8 (a few broken bytes in
// a UTF-8 file do not make it Shift_JIS, while Shift_JIS and EUC-JP text
// breaks UTF-8's rules on nearly every character); anything else, plain
// ASCII included, is kCodePage.
TextFormGuess GuessTextForm(std::string_view bytes);

// "UTF-8", "UTF-16LE", "UTF-16BE", the ICU converter names; "" for kCodePage.
const char* TextFormEncodingName(TextForm form);

// Well-formed UTF-8 sequences of two or more bytes, and ill-formed ones
// (each maximal ill-formed part counting once, as a decoder replaces it).
struct Utf8Census {
  int64_t multiByte = 0;
  int64_t illFormed = 0;
};
Utf8Census CountUtf8Sequences(std::string_view bytes);

}  // namespace mrv::platform
