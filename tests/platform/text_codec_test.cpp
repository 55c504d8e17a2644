#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace mrv::platform {
namespace {

TEST(TextCodecTest, WindowsTablesNotIbmOnes) {
  struct Case {
    int codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {932, "\x82\xA0", u"あ"},
      {932,
       std::string("\x1A\x1C\x7F"
                   "a",
                   4),
       u"\x1A\x1C\x7F"
       "a"},                         // controls as they are
      {932, "\x87\x40", u"①"},       // NEC special row
      {932, "\xFA\x5C", u"纊"},      // IBM extension kanji
      {932, "\x81\x60", u"\uFF5E"},  // Windows: full-width tilde
      {949, "\xB0\xA1", u"가"},
      {949, "\x81\x41", u"갂"},  // UHC extension, not in plain EUC-KR
      {950, "\xA4\x40", u"一"},
      {950, "\xA1\x45", u"\u2027"},  // the Windows table's hyphenation point
      {936, "\xD6\xD0", u"中"},
      {874, "\x80", u"\u20AC"},  // euro sign only in the Windows table
      {1252, "\x80", u"\u20AC"},
      {1251, "\xC0", u"А"},
      {20932, "\xA4\xA2", u"あ"},
      {20932, "\x8F\xB0\xA1", u"丂"},  // JIS X 0212 three-byte code
      {20932, "\x8E\xB1", u"ｱ"},       // half-width katakana
      {65001, "\xE6\xBC\xA2", u"漢"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(Decode(c.bytes, c.codePage), c.text);
    EncodeResult e = Encode(c.text, c.codePage);
    EXPECT_TRUE(e.exact);
    EXPECT_EQ(e.bytes, c.bytes);
  }
}

TEST(TextCodecTest, DecodingNeverFails) {
  EXPECT_EQ(Decode("a\xFF"
                   "b",
                   65001),
            u"a\uFFFD"
            "b");
  // A byte without a character is U+FFFD, never U+001A, which a real SUB
  // byte gives.
  EXPECT_EQ(Decode("a\x82", 932), u"a\uFFFD");
  EXPECT_EQ(Decode("\xA0\x1A", 932), u"\uFFFD\x1A");
  EXPECT_EQ(Decode("", 20932), u"");
  EXPECT_EQ(Decode("\xA4\xA2\x0A\xA4", 20932).substr(0, 2), u"あ\n");
}

TEST(TextCodecTest, EncodingReportsLostCharacters) {
  EXPECT_FALSE(Encode(u"한국", 932).exact);
  const char16_t lone[] = {u'a', 0xD800};
  EXPECT_FALSE(Encode(std::u16string_view(lone, 2), 65001).exact);  // lone surrogate
  EXPECT_TRUE(Encode(u"日本語", 932).exact);
  EXPECT_FALSE(Encode(u"日本", 1252).exact);
  for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                 20932, 65001})
    EXPECT_TRUE(IsSupportedCodePage(cp)) << cp;
  EXPECT_FALSE(IsSupportedCodePage(0));
}

TEST(TextCodecTest, Utf16LeBytesAndBack) {
  const std::u16string text = u"a\U0001F600\uFFFF";
  EXPECT_EQ(Utf16LeBytes(text), std::string("a\0\x3D\xD8\x00\xDE\xFF\xFF", 8));
  EXPECT_EQ(Utf16LeText(Utf16LeBytes(text)), text);
  EXPECT_EQ(Utf16LeText(std::string("a\0b", 3)), u"a");  // a torn last unit
  EXPECT_EQ(Utf16LeText(""), u"");
}

TEST(TextCodecTest, Utf8RoundTripsSupplementaryCharacters) {
  std::u16string text = u"a\U0001F600é";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  const char16_t high = 0xD800;
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(&high, 1)), "\xEF\xBF\xBD");
}

// Ill-formed bytes become U+FFFD as ICU reads them, whatever the length of
// the text (short ones are decoded on the stack) and whichever form the
// bytes around them have.
TEST(TextCodecTest, Utf8DecodingOfWellAndIllFormedBytes) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"\xE6\xBC\xA2\xE5\xAD\x97", u"漢字"},
      {"\xE3\x81", u"\uFFFD"},                    // cut short
      {"\xE3\x81" "a", u"\uFFFDa"},              //
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},  // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC3\xA9\x80", u"é\uFFFD"},
  };
  for (const Case& c : cases) {
    for (size_t padding : {size_t(0), size_t(100)}) {
      const std::string pad(padding, 'x');
      EXPECT_EQ(Utf8ToUtf16(pad + c.utf8 + pad),
                std::u16string(padding, u'x') + c.utf16 + std::u16string(padding, u'x'))
          << c.utf8 << " " << padding;
    }
  }
}

}  // namespace
}  // namespace mrv::platform
