/*
 * Checks the two readers that fill a GlyphTable from font text: ReadBdfFontText for BDF and
 * ReadUnifontHexText for "code:bitmap" lines. Both key bitmaps by code point and tell the width
 * from the number of digits, 32 for half-width and 64 for full-width. Entries that don't fit are
 * skipped, and reading fails with a message when nothing usable is left. BDF text must first pass
 * a cell size check, and its glyphs need a U+ name or a sign that the font is Unicode.
 */
#include "fonts/font_sources.h"

#include <gtest/gtest.h>

#include "tests/fonts/font_test_util.h"

namespace mrv {
namespace {

using fonttest::Bdf;
using fonttest::BdfGlyph;
using fonttest::Joined;
using fonttest::Rows;

const std::vector<std::string> kHalf = Rows(16, 2, '1');  // 8x16 rows
const std::vector<std::string> kFull = Rows(16, 4, '2');  // 16x16 rows

Status ReadBdf(const std::string& text, GlyphTable* table) {
  ProgressBar bar;
  return ReadBdfFontText(text, bar, table);
}

Status ReadHex(const std::string& text, GlyphTable* table) {
  ProgressBar bar;
  return ReadUnifontHexText(text, bar, table);
}

// A missing glyph gives an empty text, so a comparison with an expected bitmap fails cleanly
// instead of following a null pointer.
std::string BitmapAt(const GlyphTable& t, int cp) {
  const FontBinaryFolder* g = t.Find(cp);
  return g ? g->BITMAP : "";
}

// The height must be 16, while the width may be 8 or 16. A font with no FONTBOUNDINGBOX line, even
// an empty text, is refused with the same message as one of the wrong size.
TEST(ReadBdfFont, CellSizeIsCheckedOnTheFirstBoundingBox) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const std::vector<BdfGlyph> glyph = {{"U+0041", "65", kHalf}};
  const Case cases[] = {
      {Bdf("16 16 0 -2", glyph), true},
      {Bdf("8 16 0 -2", glyph), true},
      {Bdf("18 16 0 -2", glyph), false},
      {Bdf("8 14 0 -2", glyph), false},
      {Bdf("16 16", glyph), false},  // the pattern wants a space after the height
      {"STARTFONT 2.1\nSTARTCHAR U+0041\nBITMAP\n" + Joined(kHalf) + "\nENDCHAR\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    GlyphTable table;
    Status s = ReadBdf(c.text, &table);
    EXPECT_EQ(s.ok(), c.accepted) << c.text.substr(0, 80);
    if (!c.accepted) {
      EXPECT_EQ(s.message(), font_messages::kWrongCellSize);
    }
  }
}

// Without the flag only an upper-case "U+" name places a glyph. With the word Unicode in the
// header, in any letter case and even inside a comment, the ENCODING number is used, so "uni0041"
// with ENCODING 65 lands at U+0041.
TEST(ReadBdfFont, CodePointsComeFromUPlusNamesOrFromEncodingUnderTheUnicodeFlag) {
  struct Case {
    const char* what;
    std::string name;
    std::string extraHeader;
    bool read;  // the glyph lands at U+0041 (ENCODING 65)
  };
  const Case cases[] = {
      {"U+ name, no flag", "U+0041", "", true},
      {"uni name, no flag", "uni0041", "", false},
      {"lower-case u+, no flag", "u+0041", "", false},
      {"uni name, flag in a comment", "uni0041", "COMMENT made for Unicode\n", true},
      {"lower-case u+, flag in a property", "u+0041", "CHARSET_REGISTRY \"unicode\"\n", true},
  };
  for (const Case& c : cases) {
    GlyphTable table;
    Status s = ReadBdf(Bdf("16 16 0 -2", {{c.name, "65", kHalf}}, c.extraHeader), &table);
    if (c.read) {
      ASSERT_TRUE(s.ok()) << c.what << ": " << s.message();
      EXPECT_EQ(BitmapAt(table, 0x41), Joined(kHalf)) << c.what;
      EXPECT_EQ(table.HalfWidthCount(), 1) << c.what;
    } else {
      EXPECT_EQ(s.message(), font_messages::kNoGlyphs) << c.what;
    }
  }
}

// A font of the right size whose glyphs cannot be placed says which charset
// it declares; an X font's ISO10646 registry counts as saying Unicode.
TEST(ReadBdfFont, ARefusedFontNamesTheCharsetItDeclares) {
  struct Case {
    const char* what;
    std::string name;
    std::string properties;
    std::string charset;  // what BdfCharset finds
    std::string message;  // "" when the glyph is read
  };
  // BdfCharset joins the two values with a hyphen: "ISO8859" and "1" become "ISO8859-1". Without
  // an encoding, the registry stands alone with no hyphen.
  const auto props = [](const std::string& registry, const std::string& encoding) {
    return "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\n";
  };
  // The charset only matters when no glyph can be placed: the ISO 8859-1 font is refused with
  // "C041" as the glyph name but read with "U+0041". A property named inside a COMMENT line
  // doesn't count, nor does the "iso8859-1" that ends the FONT line Bdf writes.
  const Case cases[] = {
      {"ISO 8859-1 (xfonts-base 8x16)", "C041", props("ISO8859", "1"), "ISO8859-1",
       font_messages::NotUnicodeCharset("ISO8859-1")},
      {"JIS X 0201 (xfonts-base 8x16rk)", "C041", props("JISX0201.1976", "0"), "JISX0201.1976-0",
       font_messages::NotUnicodeCharset("JISX0201.1976-0")},
      {"registry without an encoding", "C041", "CHARSET_REGISTRY \"KOI8\"\n", "KOI8",
       font_messages::NotUnicodeCharset("KOI8")},
      {"ISO 10646 without the word Unicode", "C041", props("ISO10646", "1"), "ISO10646-1", ""},
      {"ISO 8859-1 with U+ names", "U+0041", props("ISO8859", "1"), "ISO8859-1", ""},
      {"no charset", "C041", "", "", font_messages::kNoGlyphs},
      {"charset only in a comment", "C041", "COMMENT CHARSET_REGISTRY \"ISO8859\"\n", "",
       font_messages::kNoGlyphs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Bdf("8 16 0 -2", {{c.name, "65", kHalf}}, c.properties);
    EXPECT_EQ(BdfCharset(text), c.charset);
    GlyphTable table;
    Status s = ReadBdf(text, &table);
    // A successful status has an empty message, so this one comparison covers both outcomes.
    EXPECT_EQ(s.message(), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(BitmapAt(table, 0x41), Joined(kHalf));
    }
  }
  // The refusal also has to name the charset that would be accepted, so that the user knows what
  // kind of font to look for.
  EXPECT_NE(font_messages::NotUnicodeCharset("ISO8859-1").find("ISO10646-1"), std::string::npos);
}

// Bdf writes "BBX 8 16 0 -2" for every glyph, yet the 64-digit bitmap must be stored as
// full-width: the box of a glyph is not consulted.
TEST(ReadBdfFont, WidthRestsOnTheBitmapLengthAlone) {
  GlyphTable table;
  // 14 rows of 4 digits fit neither 32 nor 64, so U+3043 is left out while the glyphs around it
  // are kept and reading still succeeds.
  std::vector<std::string> fourteenRows = Rows(14, 4, 'A');  // 56 digits
  ASSERT_TRUE(ReadBdf(Bdf("16 16 0 -2", {{"U+0041", "65", kHalf},
                                         {"U+3042", "12354", kFull},
                                         {"U+3043", "12355", fourteenRows}}),
                      &table)
                  .ok());
  EXPECT_EQ(BitmapAt(table, 0x41), Joined(kHalf));
  EXPECT_EQ(BitmapAt(table, 0x3042), Joined(kFull));
  EXPECT_EQ(table.Find(0x3043), nullptr);
  EXPECT_EQ(table.HalfWidthCount(), 1);
  EXPECT_EQ(table.FullWidthCount(), 1);
}

// The replacement also changes the width, so the half-width count must go back to 0 as the
// full-width count goes to 1.
TEST(ReadBdfFont, LaterGlyphForACodePointReplacesTheEarlierAndIsCountedOnce) {
  GlyphTable table;
  ASSERT_TRUE(
      ReadBdf(Bdf("16 16 0 -2", {{"U+0041", "65", kHalf}, {"U+0041", "65", kFull}}), &table).ok());
  EXPECT_EQ(BitmapAt(table, 0x41), Joined(kFull));
  EXPECT_EQ(table.HalfWidthCount(), 0);
  EXPECT_EQ(table.FullWidthCount(), 1);
}

TEST(ReadBdfFont, MissingEndcharAtTheEndTakesTheBitmapToTheEndOfText) {
  std::string text = Bdf("8 16 0 -2", {});
  // Cuts off the closing ENDFONT line so that the bitmap added next is the very last thing in the
  // text. The header still says CHARS 0, which must not keep the glyph from being read.
  text = text.substr(0, text.size() - std::string("ENDFONT\n").size());
  text += "STARTCHAR U+0042\nENCODING 66\nBITMAP\n" + Joined(kHalf);  // no line feed either
  GlyphTable table;
  ASSERT_TRUE(ReadBdf(text, &table).ok());
  EXPECT_EQ(BitmapAt(table, 0x42), Joined(kHalf));
}

// With the Unicode flag set, a glyph without a U+ name is placed by its ENCODING. A name that
// starts with U+ but is malformed gets no such second chance: "U+0041.alt" is skipped although its
// ENCODING is 65.
TEST(ReadBdfFont, GlyphsItCannotPlaceAreSkippedAndTheRestRead) {
  const std::string flag = "COMMENT UNICODE\n";
  std::vector<std::string> badDigit = kHalf;
  badDigit[3] = "G1";
  std::vector<std::string> innerSpace = Rows(16, 2, '1');
  innerSpace[0] = "1 ";  // still 32 characters, but not a bitmap
  innerSpace[1] = "11";
  struct Case {
    const char* what;
    BdfGlyph glyph;
  };
  // ENCODING must be one number from 0 to FFFF: 128512 is 1F600 in hexadecimal and too large, and
  // "-1 65" is not read as 65.
  const Case cases[] = {
      {"ENCODING -1", {"space", "-1", kHalf}},
      {"ENCODING above FFFF", {"emoji", "128512", kHalf}},
      {"ENCODING with a second number", {"alt", "-1 65", kHalf}},
      {"ENCODING not a number", {"what", "x41", kHalf}},
      {"U+ beyond FFFF", {"U+1F600", "128512", kFull}},
      {"U+ with a suffix", {"U+0041.alt", "65", kHalf}},
      {"U+ and nothing", {"U+", "65", kHalf}},
      {"non-hexadecimal bitmap", {"U+0043", "67", badDigit}},
      {"space inside the bitmap", {"U+0044", "68", innerSpace}},
  };
  for (const Case& c : cases) {
    GlyphTable table;
    // The bad glyph sits between two good ones, so the test also shows that the reader picks up
    // again at the next STARTCHAR.
    Status s = ReadBdf(
        Bdf("16 16 0 -2", {{"U+0030", "48", kHalf}, c.glyph, {"U+0031", "49", kFull}}, flag),
        &table);
    ASSERT_TRUE(s.ok()) << c.what;
    // A total of 2 proves that the bad glyph was not stored under some other code point either.
    EXPECT_EQ(table.HalfWidthCount() + table.FullWidthCount(), 2) << c.what;
    EXPECT_NE(table.Find(0x30), nullptr) << c.what;
    EXPECT_NE(table.Find(0x31), nullptr) << c.what;
  }
}

TEST(ReadBdfFont, ReadsCrLfFilesAndFontsWithoutSwidth) {
  std::string font = Bdf("8 16 0 -2", {{"A", "65", kHalf}}, "COMMENT Unicode\n");
  std::string crlf;
  for (char c : font) {
    // Puts a carriage return before each line feed. The bitmap compared below must come out
    // without any, or its length would no longer be 32.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string noSwidth = font;
  // 13 is the length of "SWIDTH 500 0\n" with its line feed, so exactly that one line is removed.
  noSwidth.erase(noSwidth.find("SWIDTH 500 0\n"), 13);
  for (const std::string& text : {crlf, noSwidth}) {
    GlyphTable table;
    ASSERT_TRUE(ReadBdf(text, &table).ok());
    EXPECT_EQ(BitmapAt(table, 65), Joined(kHalf));
  }
}

// A bad line costs only itself. Five digits before the colon are refused as a whole, so "1F600:"
// doesn't end up at U+F600, whereas "41:" is accepted as U+0041.
TEST(ReadUnifontHex, ReadsEachLineOnItsOwn) {
  const std::string a = Joined(kHalf), b = Joined(kFull);
  const std::string lower(32, 'f'), d48(48, '3');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> glyphs;  // all that is read
  };
  const Case cases[] = {
      {"last line with line feed", "0041:" + a + "\n3042:" + b + "\n", {{0x41, a}, {0x3042, b}}},
      {"last line without line feed", "0041:" + a + "\n3042:" + b, {{0x41, a}, {0x3042, b}}},
      {"48 digits skipped", "0041:" + a + "\n0042:" + d48 + "\n0043:" + a, {{0x41, a}, {0x43, a}}},
      {"digits of either case kept", "00e9:" + lower + "\n", {{0xE9, lower}}},
      {"CR LF lines", "0041:" + a + "\r\n0042:" + b + "\r\n", {{0x41, a}, {0x42, b}}},
      {"longer code point skipped, glyph before it kept",
       "0041:" + a + "\n1F600:" + b + "\n0042:" + a,
       {{0x41, a}, {0x42, a}}},
      {"blank line and comment",
       "0041:" + a + "\n\n# no glyph here\n0042:" + a,
       {{0x41, a}, {0x42, a}}},
      {"short code point", "41:" + a, {{0x41, a}}},
      {"bad code point or bitmap",
       "00G1:" + a + "\n0042:" + std::string(31, '0') + "X\nFFFF:" + a,
       {{0xFFFF, a}}},
      {"later line replaces", "0041:" + a + "\n0041:" + b, {{0x41, b}}},
  };
  for (const Case& c : cases) {
    GlyphTable table;
    ASSERT_TRUE(ReadHex(c.text, &table).ok()) << c.what;
    int half = 0, full = 0;
    for (const auto& [cp, bits] : c.glyphs) {
      EXPECT_EQ(BitmapAt(table, cp), bits) << c.what << " U+" << std::hex << cp;
      (bits.size() == 32 ? half : full)++;
    }
    EXPECT_EQ(table.HalfWidthCount(), half) << c.what;
    EXPECT_EQ(table.FullWidthCount(), full) << c.what;
  }
}

// Text without a single usable line is an error, not an empty font, whether it is empty, has no
// colon, or has only 48-digit bitmaps or five-digit code points.
TEST(ReadUnifontHex, NothingUsableGivesTheNotFoundMessage) {
  for (const std::string& text :
       std::vector<std::string>{"", "no colon at all\n", "0041:" + std::string(48, '0') + "\n",
                                "12345:" + Joined(kHalf)}) {
    GlyphTable table;
    EXPECT_EQ(ReadHex(text, &table).message(), font_messages::kNoGlyphs) << text;
  }
}

TEST(FontReaders, ReadingFillsAtMostTheFirstHalfOfTheBar) {
  std::string hex, bdfText;
  std::vector<BdfGlyph> glyphs;
  for (int cp = 0; cp < 1000; ++cp) {
    char code[8];
    // Four digits with leading zeros, as in 03E7 for the last value 999, suit both the hex lines
    // and the U+ names.
    std::snprintf(code, sizeof code, "%04X", cp);
    hex += std::string(code) + ":" + Joined(kHalf) + "\n";
    glyphs.push_back({std::string("U+") + code, std::to_string(cp), kHalf});
  }
  bdfText = Bdf("8 16 0 -2", glyphs);
  for (bool bdf : {false, true}) {
    // With a bar 6000 wide, reading may fill at most 3000, which leaves the rest for writing the
    // file. The lower bound of 2500 makes sure that the bar really moves while reading.
    ProgressBar bar(6000);
    GlyphTable table;
    Status s = bdf ? ReadBdfFontText(bdfText, bar, &table) : ReadUnifontHexText(hex, bar, &table);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(table.HalfWidthCount(), 1000);
    EXPECT_GT(bar.FillWidth(), 2500) << bdf;
    EXPECT_LE(bar.FillWidth(), 3000) << bdf;
  }
}

}  // namespace
}  // namespace mrv
