/*
 * Runs one table of inputs through PrintableText twice, with the default line-break handling and
 * with LineBreaks::kKept, and compares both results with spelled-out expectations.
 */
#include "shell/printable_text.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(PrintableTextTest, ControlsBecomeVisibleAndTextStays) {
  struct Case {
    const char* what;
    std::string in;
    std::string oneLine;
    // Expected with kKept, where CRLF, a lone CR and a lone LF each come out as one line feed.
    std::string lines;
  };
  // The NUL case passes its length, 4, because a plain literal would end at the NUL. Split
  // literals keep a hex escape from swallowing the "2" or "b" that follows.
  const Case cases[] = {
      {"plain and Japanese text", "dict 辞書.mrv", "dict 辞書.mrv", "dict 辞書.mrv"},
      {"terminal title", "\x1b]0;owned\x07x", "\\x1b]0;owned\\x07x", "\\x1b]0;owned\\x07x"},
      {"clear screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H", "\\x1b[2J\\x1b[H"},
      {"line breaks", "a\r\nb\rc\nd\te", "a\\x0d\\x0ab\\x0dc\\x0ad\te", "a\nb\nc\nd\te"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "a\\x00b\\x7f"},
      {"C1 control (CSI)",
       "a\xc2\x9b"
       "2J",
       "a\\x9b2J", "a\\x9b2J"},
      {"right-to-left override", "evil\xe2\x80\xaegpj.mrv", "evil\\u202egpj.mrv",
       "evil\\u202egpj.mrv"},
      {"line separator",
       "a\xe2\x80\xa8"
       "b",
       "a\\u2028b", "a\\u2028b"},
      {"bytes that are no UTF-8", "a\xff\xc0\xafz\xe3\x81", "a\\xff\\xc0\\xafz\\xe3\\x81",
       "a\\xff\\xc0\\xafz\\xe3\\x81"},
      {"character beyond the BMP", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PrintableText(c.in), c.oneLine);
    EXPECT_EQ(PrintableText(c.in, LineBreaks::kKept), c.lines);
  }
}

}  // namespace
}  // namespace mrv
