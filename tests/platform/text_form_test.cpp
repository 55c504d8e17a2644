/*
 * Checks how raw bytes are recognised as UTF-8, UTF-16 or code page text, how UTF-8 sequences are
 * counted, and how text in a named encoding becomes UTF-8. Many inputs are made by encoding UTF-16
 * literals with the text codec, so a fault in Encode or Utf16LeBytes shows up here too. Code page
 * is the expected answer when nothing points to Unicode, as with plain ASCII or empty input.
 */
#include "platform/text_form.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace mrv::platform {
namespace {

TEST(TextFormTest, WhatTheBytesShow) {
  const std::u16string japanese = u"猫 [ねこ] /(n) cat/\n犬 [いぬ] /(n) dog/\nｶﾀｶﾅ /half-width/\n";
  const std::string utf8 = Encode(japanese, kCodePageUtf8).bytes;
  std::string strayInUtf8 = utf8;
  // Offset 5 comes after 猫 (bytes 0 to 2), the space and the bracket, so the FF lands between two
  // characters and splits neither.
  strayInUtf8.insert(5, "\xFF");  // one broken byte among many characters
  struct Case {
    const char* what;
    std::string bytes;
    TextForm form;
    size_t bomBytes;
  } cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "abc",
       TextForm::kUtf8, 3},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", TextForm::kUtf8, 3},
      {"UTF-16LE mark",
       "\xFF\xFE"
       "a\0",
       TextForm::kUtf16Le, 2},
      {"UTF-16BE mark", "\xFE\xFF\0a", TextForm::kUtf16Be, 2},
      {"UTF-8 without mark", utf8, TextForm::kUtf8, 0},
      {"UTF-8 with a stray byte", strayInUtf8, TextForm::kUtf8, 0},
      {"Shift_JIS", Encode(japanese, 932).bytes, TextForm::kCodePage, 0},
      {"EUC-JP", Encode(japanese, kCodePageEucJp).bytes, TextForm::kCodePage, 0},
      {"windows-1252", Encode(u"café crème\n", 1252).bytes, TextForm::kCodePage, 0},
      {"EUC-JP pairs that are UTF-8 by chance", "\xC2\xA1\xC3\xA2", TextForm::kUtf8, 0},
      {"plain ASCII", "cat /// neko\r\n", TextForm::kCodePage, 0},
      {"empty", "", TextForm::kCodePage, 0},
      {"a lone FF", "\xFF", TextForm::kCodePage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextFormGuess guess = GuessTextForm(c.bytes);
    // Compared as integers so that a failure prints plain numbers.
    EXPECT_EQ(static_cast<int>(guess.form), static_cast<int>(c.form));
    EXPECT_EQ(guess.bomBytes, c.bomBytes);
  }
}

TEST(TextFormTest, Utf8SequencesCounted) {
  EXPECT_EQ(CountUtf8Sequences("abcdefghijklmnop").multiByte, 0);
  // The cut-off E7 8C counts once, not once per byte; the hyphen ends it, which leaves the final
  // 80 with no lead byte.
  const Utf8Census c = CountUtf8Sequences("0123456789\xE7\x8C\xAB\xF0\x9F\x98\x80\xE7\x8C-\x80");
  EXPECT_EQ(c.multiByte, 2);  // 猫 and 😀
  EXPECT_EQ(c.illFormed, 2);  // a cut-off sequence and a lone continuation byte
}

// Encodings the user names go through ICU by any of their names.
TEST(TextFormTest, NamedEncodingsTranscodeToUtf8) {
  const std::u16string text = u"猫 /// ねこ\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Shift_JIS", Encode(text, 932).bytes},
      {"cp932", Encode(text, 932).bytes},
      {"EUC-JP", Encode(text, kCodePageEucJp).bytes},
      {"UTF-16LE", Utf16LeBytes(text)},
      {"UTF-16", "\xFF\xFE" + Utf16LeBytes(text)},  // the mark read and dropped
      {"utf-8", "\xEF\xBB\xBF" + Encode(text, kCodePageUtf8).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CanonicalEncodingName(c.name).empty());
    // The expected text has no mark, so the rows that start with one pass only if it is dropped;
    // the \r\n must come through unchanged.
    EXPECT_EQ(TranscodeToUtf8(c.bytes, c.name), Utf16ToUtf8(text));
  }
  EXPECT_EQ(CanonicalEncodingName("no-such-encoding"), "");
  EXPECT_EQ(CanonicalEncodingName(""), "");
  // Aliases are compared with each other, which leaves the canonical spelling itself open.
  EXPECT_EQ(CanonicalEncodingName("SJIS"), CanonicalEncodingName("Shift_JIS"));
  EXPECT_EQ(EncodingMinCharBytes("UTF-16BE"), 2);
  EXPECT_EQ(EncodingMinCharBytes("EUC-JP"), 1);
  EXPECT_EQ(EncodingMinCharBytes("no-such-encoding"), 0);
  // Bytes without a character, and a character split across the converter's
  // rounds (a long text of supplementary characters in UTF-16).
  EXPECT_EQ(TranscodeToUtf8("a\x82", "Shift_JIS"), "a\xEF\xBF\xBD");
  // Each character is a surrogate pair of 4 bytes, 80000 bytes in all; a round ending between the
  // halves must carry the first one over.
  std::u16string emoji;
  for (int i = 0; i < 20000; ++i) emoji += u"😀";
  EXPECT_EQ(TranscodeToUtf8(Utf16LeBytes(emoji), "UTF-16LE"), Utf16ToUtf8(emoji));
}

}  // namespace
}  // namespace mrv::platform
