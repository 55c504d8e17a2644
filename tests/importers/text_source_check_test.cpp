#include "importers/text_source_check.h"

#include <gtest/gtest.h>

#include "importers/binary_signatures.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

using namespace std::string_literals;

TEST(TextSourceCheckTest, KnownSignaturesAndNulBytes) {
  struct Case {
    std::string head;
    std::string_view name;  // "" for text
  } cases[] = {
      {"\x89PNG\r\n\x1A\n....", "PNG画像"},
      {"\xFF\xD8\xFF\xE0", "JPEG画像"},
      {"GIF89a...", "GIF画像"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "WebP画像"},
      {"%PDF-1.7\n", "PDF文書"},
      {"PK\x03\x04\x14\0"s, "ZIPアーカイブ (Officeの文書やODFを含む)"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "Officeの旧形式の文書 (OLE複合ファイル)"},
      {"\x1F\x8B\x08\0"s, "gzip圧縮ファイル"},
      {"BZh91AY&SY", "bzip2圧縮ファイル"},
      {"\x7F"
       "ELF\x02\x01",
       "ELF実行ファイル"},
      {"ID3\x04\0"s, "MP3音声"},
      {"SQLite format 3\0"s, "SQLiteデータベース"},
      // Text that merely starts like some of them.
      {"PK is a word /x/\n", ""},
      {"GIF /x/\n", ""},
      {"ID3 tags /x/\n", ""},
      {"BZh /x/\n", ""},
      {"%PD", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(BinarySignatureName(c.head), c.name);
  }
  EXPECT_EQ(NulBytesName(std::string("a /b/\n\0", 7)), "バイナリファイル (NULバイトを含む)");
  EXPECT_EQ(NulBytesName("a /b/\n"), "");
  // Only the first bytes are looked at.
  EXPECT_EQ(NulBytesName(std::string(kNulWindow, 'a') + '\0'), "");
}

// What decides the decoding, and what counts as not text under it.
TEST(TextSourceCheckTest, DecodingByContentOrByName) {
  const std::string utf16 = "\xFF\xFE" + platform::Utf16LeBytes(u"猫 /// ねこ\r\n");
  const std::string sjis = platform::Encode(u"猫 /// ねこ\r\n", 932).bytes;
  const std::string utf8 = "猫 /// ねこ\r\n";

  TextSourceDecoding d = ChooseTextDecoding(utf16, "", false);
  EXPECT_EQ(d.encoding, "UTF-16LE");
  EXPECT_TRUE(d.utf8 && d.transcoded);
  EXPECT_EQ(d.View(utf16), utf8);
  EXPECT_EQ(NotTextName(utf16, d), "");  // NUL bytes belong to UTF-16

  d = ChooseTextDecoding("\xEF\xBB\xBF" + utf8, "", false);
  EXPECT_TRUE(d.utf8 && !d.transcoded);
  EXPECT_EQ(d.bomBytes, 3u);

  d = ChooseTextDecoding(sjis, "", false);
  EXPECT_EQ(d.encoding, "");  // the format's own code pages
  EXPECT_FALSE(d.utf8);
  EXPECT_EQ(d.View(sjis), sjis);

  d = ChooseTextDecoding(sjis, "Shift_JIS", false);
  EXPECT_TRUE(d.utf8 && d.transcoded);
  EXPECT_EQ(d.View(sjis), utf8);

  // A named encoding wins over what the content shows.
  d = ChooseTextDecoding(utf8, "windows-1252", false);
  EXPECT_EQ(d.View(utf8), platform::TranscodeToUtf8(utf8, "windows-1252"));

  // NUL bytes in a byte encoding are not text; a signature never is.
  const std::string nul("a\0b\n", 4);
  EXPECT_NE(NotTextName(nul, ChooseTextDecoding(nul, "", false)), "");
  EXPECT_EQ(NotTextName(nul, ChooseTextDecoding(nul, "UTF-16LE", false)), "");
  const std::string png = "\x89PNG\r\n\x1A\n";
  EXPECT_EQ(NotTextName(png, ChooseTextDecoding(png, "UTF-16LE", false)), "PNG画像");

  EXPECT_TRUE(CheckEncodingName("").ok());
  EXPECT_TRUE(CheckEncodingName("euc-kr").ok());
  EXPECT_EQ(CheckEncodingName("klingon").code(), StatusCode::kInvalidArgument);
}

TEST(TextSourceCheckTest, UndecodableLinesCounted) {
  // Line 2 and 4 break Shift_JIS (a lead byte before LF; a byte 932 has no
  // character for); line 4 is fine in windows-1252, line 2 is not (81).
  const std::string text = "ok\nbad\x81\nok \x82\xA0\n";
  struct Case {
    int a, b;
    LineDecodeCounts counts;
  } cases[] = {
      {932, 932, {3, 1, 2}},    {20932, 20932, {3, 1, 3}},
      {932, 20932, {3, 0, 0}},  // bad only when neither reads it
      {1252, 20932, {3, 0, 0}}, {65001, 65001, {3, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    const LineDecodeCounts got = CountUndecodableLines(text, c.a, c.b);
    EXPECT_EQ(got.lines, c.counts.lines);
    EXPECT_EQ(got.badLines, c.counts.badLines);
    EXPECT_EQ(got.firstBadLine, c.counts.firstBadLine);
  }
  // Across the chunks the decoder is given, the lines keep their numbers.
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "line " + std::to_string(i) + "\n";
  big += "\x81\n";
  const LineDecodeCounts many = CountUndecodableLines(big, 932, 932);
  EXPECT_EQ(many.lines, 100001);
  EXPECT_EQ(many.badLines, 1);
  EXPECT_EQ(many.firstBadLine, 100001);
  EXPECT_EQ(CountUndecodableLines("", 932, 932).lines, 0);
  EXPECT_EQ(CountUndecodableLines("no end", 932, 932).lines, 1);
  EXPECT_FALSE(MostlyUndecodable(4, 2));
  EXPECT_TRUE(MostlyUndecodable(4, 3));
}

}  // namespace
}  // namespace mrv
