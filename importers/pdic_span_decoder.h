// Decoding of the byte spans of PDIC text entries from an ANSI code page.
//
// Spans are short and there are millions of them, so each code page's
// single bytes and two-byte characters are looked up in tables, made once
// from the converter itself; a span with anything the tables do not hold
// cleanly (an unmapped byte, a lead byte cut off at the span's end) goes to
// the converter whole, so the result is always what the converter gives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mrv {

class PDICSpanDecoder {
 public:
  explicit PDICSpanDecoder(int codePage);
  // Replaces text by the decoded bytes.
  void Decode(std::string_view bytes, std::u16string& text) const;

  struct Tables;

 private:
  int codePage_;
  std::shared_ptr<const Tables> tables_;
};

}  // namespace mrv
