#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace mrv::platform {
namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersChange) {
  struct Case {
    std::string_view text, lower, upper;
  } cases[] = {
      {"", "", ""},
      {"KVMFAF.arf", "kvmfaf.arf", "KVMFAF.ARF"},
      {"AZaz09", "azaz09", "AZAZ09"},
      // The neighbours of the letters: a fold by 0x20 would turn them into each other.
      {"@[`{", "@[`{", "@[`{"},
      {"日本語の辞書", "日本語の辞書", "日本語の辞書"},
      {"Ärger É ß", "Ärger É ß", "ÄRGER É ß"},
      {"ＡＢｃ", "ＡＢｃ", "ＡＢｃ"},  // full-width letters are not ASCII
      {"\xC0\xC9\xE0\xFF", "\xC0\xC9\xE0\xFF", "\xC0\xC9\xE0\xFF"},  // Latin-1 letters as bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiLower(c.text), c.lower) << c.text;
    EXPECT_EQ(AsciiUpper(c.text), c.upper) << c.text;
  }
}

TEST(AsciiCaseTest, EveryByteFromEightyOnPassesUnchanged) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(AsciiLower(c), c) << b;
    EXPECT_EQ(AsciiUpper(c), c) << b;
  }
}

TEST(AsciiCaseTest, WideCodeUnitsAreJudgedWhole) {
  // Ł, ł and U+10041 end in the byte or bits of 'A' or 'a'.
  EXPECT_EQ(AsciiLower(u'\u0141'), u'\u0141');
  EXPECT_EQ(AsciiUpper(u'\u0161'), u'\u0161');
  EXPECT_EQ(AsciiLower(U'\U00010041'), U'\U00010041');
  EXPECT_EQ(AsciiLower(u'Q'), u'q');
  EXPECT_EQ(AsciiUpper(U'q'), U'Q');
}

TEST(AsciiCaseTest, ComparisonIgnoresOnlyAsciiCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"KVMFAF.MAF", "kvmfaf.maf", true},
      {"Sheet1", "sheet1", true},
      {"Sheet1", "Sheet", false},
      {"@", "`", false},
      {"[", "{", false},
      {"é", "É", false},  // C3 A9 and C3 89
      {"辞書", "辞書", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;
  }
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"Workbook", u"WORKBOOK"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u0141", u"\u0142"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u0141", u"a"));
}

TEST(AsciiCaseTest, EndsWithIgnoringAsciiCase) {
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("font.BDF", ".bdf"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("x", ""));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase("bdf", ".bdf"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase("辞書.mrv", ".mvf"));
}

}  // namespace
}  // namespace mrv::platform
