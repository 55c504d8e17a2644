// UTF-8 decoding of XDXF sources into UTF-16, by the lead byte alone:
//   00-7F one byte; C2-DF two bytes; E0-EF three bytes (the code point of
//   the standard form; overlong forms and encoded surrogates are decoded
//   like any other); F0-F7, F8-FB, FC-FD four, five and six bytes, each
//   giving "?" since the text is kept as single UTF-16 code units;
//   80-C1, FE, FF are invalid and end the decoding.
// Continuation bytes are taken as they come (their low six bits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pipeline/buffered_output.h"
#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"
#include "platform/status.h"

namespace mrv {

// Decodes a short text such as the dictionary's name. An invalid lead byte
// anywhere makes the whole result empty; a sequence cut short by the end of
// the bytes gives "?".
std::u16string DecodeUTF8Bytes(std::string_view bytes);

struct Utf8PassResult {
  bool cancelled = false;
  // 0-based position of the invalid lead byte that ended the decoding, or
  // -1 when the whole source was decoded.
  int64_t invalidAt = -1;
  uint8_t invalidByte = 0;
};

// First pass: writes FF FE and the source's text as UTF-16LE code units to
// out. A sequence that runs past the end of the source reads zero bytes
// there. The bar shows the first half of its width for this pass; cancel is
// looked at every 256 KiB.
Utf8PassResult ConvertUTF8ToUTF16(std::string_view source, const CancelFlag& cancel,
                                  ProgressBar& bar, bufferedOutput& out);

// The same from the file at inPath into the file at utf16Path (made from its
// first byte). The result's status names a file that could not be read or
// written.
struct Utf8FilePassResult {
  Status status;
  Utf8PassResult pass;
  int64_t sourceSize = 0;
};
Utf8FilePassResult ConvertUTF8FileToUTF16(const CancelFlag& cancel, ProgressBar& bar,
                                          const std::string& inPath, const std::string& utf16Path);

}  // namespace mrv
