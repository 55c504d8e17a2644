/*
 * Checks how a GlyphTable becomes the bytes of an .mvf file, and how that file reaches the disk.
 * WriteFontBytes is tested against in-memory files for layout, size, the count limit and write
 * errors. WriteFontFile is tested in a scratch folder for what it leaves there and which message
 * it shows. The layout is a 5-byte header, then 18-byte half-width and 34-byte full-width records.
 */
#include "fonts/font_file.h"

#include <gtest/gtest.h>

#include "tests/fonts/font_test_util.h"
#include "tests/support/fake_files.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

using fonttest::ReadBytes;
using fonttest::ScratchDir;

// Takes ints so that values above 127 and zero bytes can be listed plainly; a string literal would
// end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Returns what WriteFontBytes put out. Without a status argument a failure fails the test; with
// one, the caller gets the status and can check that the output stayed empty.
std::string Written(const GlyphTable& table, Status* status = nullptr) {
  std::string out;
  platform::StringWritableFile file(&out);
  ProgressBar bar;
  Status s = WriteFontBytes(table, bar, &file);
  if (status)
    *status = s;
  else
    EXPECT_TRUE(s.ok()) << s.message();
  return out;
}

// The glyphs are stored out of order, so the ascending order within each width has to come from
// the table or the writer. U+FFFF and U+0000 are the two ends of the code point range.
TEST(WriteFontBytes, HeaderThenHalfWidthThenFullWidthEachAscending) {
  GlyphTable table;
  table.Store(0xFFFF, "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
  table.Store(0x0041, "0102030405060708090A0B0C0D0E0F10");
  table.Store(0x3042, std::string(64, 'F'));
  table.Store(0x0000, std::string(32, '0'));
  // The leading 8 is followed by two 16-bit counts, high byte first: 0, 2 for the half-width
  // glyphs and 0, 2 for the full-width ones.
  std::string expected = Bytes({8, 0, 2, 0, 2});
  expected += Bytes({0, 0}) + std::string(16, '\0');
  expected += Bytes({0, 0x41, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  expected += Bytes({0x30, 0x42}) + std::string(32, '\xFF');
  expected += Bytes({0xFF, 0xFF});
  // The 64 digits of U+FFFF spell the same 16 bytes twice, first with lower-case letters and then
  // with upper-case ones, and both must decode alike.
  for (int twice = 0; twice < 2; ++twice)
    expected += Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC,
                       0xDD, 0xEE, 0xFF});
  EXPECT_EQ(Written(table), expected);
}

TEST(WriteFontBytes, SizeIsHeaderPlusRecords) {
  struct Case {
    int half, full;
  };
  // Counts above 255 use both header bytes: 300 is stored as 1, 44, since 1 * 256 + 44 = 300, and
  // that file has 5 + 18 * 300 = 5405 bytes.
  for (Case c : {Case{0, 0}, Case{300, 0}, Case{0, 260}, Case{1000, 1000}}) {
    GlyphTable table;
    for (int i = 0; i < c.half; ++i) table.Store(i, std::string(32, '1'));
    for (int i = 0; i < c.full; ++i) table.Store(0x4E00 + i, std::string(64, '2'));
    std::string out = Written(table);
    ASSERT_EQ(out.size(), 5u + 18u * c.half + 34u * c.full);
    EXPECT_EQ(static_cast<uint8_t>(out[1]) * 256 + static_cast<uint8_t>(out[2]), c.half);
    EXPECT_EQ(static_cast<uint8_t>(out[3]) * 256 + static_cast<uint8_t>(out[4]), c.full);
  }
}

TEST(WriteFontBytes, ACountBeyondSixteenBitsIsRefusedBeforeWriting) {
  GlyphTable table;
  // Code points 0 to 65534 give 65535 glyphs, the largest count two bytes can hold. One more would
  // wrap to 0, so it is refused before even the header goes out.
  for (int cp = 0; cp < 65535; ++cp) table.Store(cp, std::string(32, '1'));
  std::string out = Written(table);
  EXPECT_EQ(out.substr(0, 5), Bytes({8, 0xFF, 0xFF, 0, 0}));

  table.Store(65535, std::string(32, '1'));
  Status s;
  EXPECT_EQ(Written(table, &s), "");
  EXPECT_EQ(s.message(), font_messages::kTooManyGlyphs);
}

TEST(WriteFontBytes, AFailedWriteIsReported) {
  GlyphTable table;
  // 100 half-width glyphs need 5 + 18 * 100 = 1805 bytes, more than the 1000 given to the failing
  // file.
  for (int cp = 0; cp < 100; ++cp) table.Store(cp, std::string(32, '1'));
  std::string out;
  platform::FailingWritableFile file(&out, 1000);
  ProgressBar bar;
  EXPECT_FALSE(WriteFontBytes(table, bar, &file).ok());
}

TEST(WriteFontFile, WritesTheFileAndShowsTheCounts) {
  ScratchDir dir;
  GlyphTable table;
  // 0x20 up to 0x7E is 95 code points, the half-width count in the message below.
  for (int cp = 0x20; cp < 0x7F; ++cp) table.Store(cp, std::string(32, '7'));
  for (int cp = 0x4E00; cp < 0x4E00 + 1200; ++cp) table.Store(cp, std::string(64, '8'));
  ProgressBar bar;
  RecordingMessageSink messages;
  ASSERT_TRUE(WriteFontFile(table, dir / "font.mvf", bar, messages));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "半角フォント 95個 全角フォント1200個を変換しました");
  // The table was filled without a reader, yet the bar must end full, so writing alone has to take
  // it to the end.
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
  EXPECT_EQ(ReadBytes(dir / "font.mvf"), Written(table));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"font.mvf"});
}

TEST(WriteFontFile, FailuresShowAMessageAndLeaveNoFile) {
  ScratchDir dir;
  GlyphTable table;
  table.Store(0x41, std::string(32, '1'));
  GlyphTable full;
  for (int cp = 0; cp < 65536; ++cp) full.Store(cp, std::string(64, '1'));
  // An existing destination must be refused and not overwritten; its contents are compared again
  // after the loop.
  dir.Write("taken.mvf", "keep me");
  struct Case {
    const char* what;
    const GlyphTable* table;
    std::string path;
  };
  const Case cases[] = {
      {"folder missing", &table, dir / "missing/font.mvf"},
      {"destination appeared meanwhile", &table, dir / "taken.mvf"},
      {"too many glyphs", &full, dir / "font.mvf"},
  };
  for (const Case& c : cases) {
    ProgressBar bar;
    RecordingMessageSink messages;
    EXPECT_FALSE(WriteFontFile(*c.table, c.path, bar, messages)) << c.what;
    ASSERT_EQ(messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(messages.icons[0], MessageIcon::kStop) << c.what;
    // The same listing after each case shows that no partial output, temporary file or new
    // "missing" folder remains.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.mvf"}) << c.what;
  }
  EXPECT_EQ(ReadBytes(dir / "taken.mvf"), "keep me");
}

}  // namespace
}  // namespace mrv
