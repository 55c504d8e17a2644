// EPWING books on the command line: convert, lookup, inspect and font
// --from-book on the FreePWING sample book, as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/epwing_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using mrv::testing::RunTool;

// The glyphs of a .mvf file: code point -> bitmap as upper-case hex.
std::map<int, std::string> FontGlyphs(const std::string& path) {
  // Reads the layout straight from the bytes, independent of the tool's own code. A file that
  // can't be opened gives no bytes and so an empty map, which fails the comparison in the calling
  // test.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<int, std::string> glyphs;
  if (bytes.size() < 5 || bytes[0] != 8) return glyphs;
  // Numbers are big-endian, so E0 00 reads as 0xE000. The casts matter: a plain char may be
  // signed, and bytes from 0x80 up would turn negative.
  auto u16 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
  };
  // The glyph counts of the two sections, 8x16 first and 16x16 after it.
  const int half = u16(1), full = u16(3);
  size_t at = 5;
  for (int section = 0; section < 2; ++section) {
    // One bit per dot: 8x16 takes 16 bytes and 16x16 takes 32, each glyph preceded by its two-byte
    // code point.
    const size_t size = section == 0 ? 16 : 32;
    // The size check comes before any read of the glyph. A file shorter than its counts promise
    // ends the loop early, and the missing glyphs show up as missing keys.
    for (int i = 0; i < (section == 0 ? half : full) && at + 2 + size <= bytes.size(); ++i) {
      static const char kDigits[] = "0123456789ABCDEF";
      std::string hex;
      for (size_t b = 0; b < size; ++b) {
        const auto c = static_cast<unsigned char>(bytes[at + 2 + b]);
        // High half first, so the byte 0xA5 becomes "A5", and a narrow glyph becomes 32 digits.
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      glyphs[u16(at)] = hex;
      at += 2 + size;
    }
  }
  return glyphs;
}

// A book that can't be provided fails in SetUp, and the test body then doesn't run. The book's
// path stands in single quotes in the commands, so it stays one argument.
class EpwingCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    book_ = mrvtest::SampleEpwingBook(&error);
    ASSERT_FALSE(book_.empty()) << error;
  }
  std::string book_;
  mrvtest::ScratchFolder folder_;
  mrvtest::TempFolderOverride temp_;
};

TEST_F(EpwingCliTest, ConvertsTheFirstSubbookUnderItsTitleAndLooksUpEveryKey) {
  mrv::testing::ToolRun run = RunTool(folder_.path(), "convert --quiet '" + book_ + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(fs::exists(folder_.File("試験用国語辞典.mrv")));
  struct Case {
    const char* word;
    const char* shown;
  } cases[] = {
      {"いぬ【犬】", "いぬ【犬】\n  イヌ科の哺乳類。人によく慣れる。\n記号\uE000と\uE002で示す。"},
      {"犬", "犬\n  イヌ科の哺乳類。"},
      {"ドッグ", "ドッグ\n  イヌ科の哺乳類。"},
      {"ペット", "ペット\n  イヌ科の哺乳類。"},  // a keyword key
      {"猫", "猫\n  ネコ科の哺乳類。\n古くは\uE003とも書いた\uE001。"},
      {"首都", "首都\n  日本の首都。"},
      {"サクラ", "サクラ\n  バラ科の落葉高木。"},
  };
  for (const Case& c : cases) {
    // The viewer's collation puts どっぐ and ドッグ side by side.
    run = RunTool(folder_.path(),
                  std::string("lookup 試験用国語辞典.mrv '") + c.word + "' --limit 3");
    EXPECT_EQ(run.exitCode, 0) << c.word << ": " << run.err;
    // The added line break lets the first line of the output match as well. Searching from a line
    // break ties the match to the start of a line, so 犬 isn't found inside いぬ【犬】.
    const std::string out = "\n" + run.out;
    EXPECT_NE(out.find("\n" + std::string(c.shown)), std::string::npos)
        << c.word << ": " << run.out;
  }
  run = RunTool(folder_.path(), "inspect 試験用国語辞典.mrv");
  EXPECT_NE(run.out.find("見出し語の言語:   日本語"), std::string::npos) << run.out;
}

TEST_F(EpwingCliTest, TheSubbookByNumberOrNameAndAWrongOneListed) {
  // The subbook is chosen by its directory name, and the source is the path of the catalogs file
  // instead of the book's folder.
  mrv::testing::ToolRun run =
      RunTool(folder_.path(), "convert --quiet --subbook english '" + book_ + "/catalogs' eng");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunTool(folder_.path(), "lookup eng.mrv apple");
  EXPECT_EQ(run.out.find("apple\n  a round fruit"), 0u) << run.out;

  // The book has two subbooks, so 3 is a wrong option with exit code 2, and the message lists
  // those there are.
  run = RunTool(folder_.path(), "convert --subbook 3 '" + book_ + "' x");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("副本「3」はこの書籍にありません"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2: Ｔｅｓｔ　Ｅｎｇｌｉｓｈ　Ｄｉｃｔｉｏｎａｒｙ (english)"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(folder_.File("x.mrv")));

  // The same option on a source of another format is refused rather than ignored.
  run = RunTool(folder_.path(),
                "convert --subbook 1 '" + mrvtest::FixturePath("logical_sample.xdxf") + "'");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--subbook は EPWING の書籍専用です"), std::string::npos) << run.err;
}

TEST_F(EpwingCliTest, InspectListsTheSubbooks) {
  mrv::testing::ToolRun run = RunTool(folder_.path(), "inspect '" + book_ + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("subbooks:    2\n"
                         "  1: 試験用国語辞典 (kokugo), external characters: 2 narrow, 2 wide\n"
                         "  2: Ｔｅｓｔ　Ｅｎｇｌｉｓｈ　Ｄｉｃｔｉｏｎａｒｙ (english), external "
                         "characters: 0 narrow, 0 wide\n"),
            std::string::npos)
      << run.out;
}

TEST_F(EpwingCliTest, FontFromBookHoldsTheBooksBitmapsAtTheDictionarysCodePoints) {
  mrv::testing::ToolRun run = RunTool(folder_.path(), "font --from-book '" + book_ + "' gaiji");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "mrvtool: 半角フォント 2個 全角フォント2個を変換しました\n");
  std::map<int, std::string> glyphs = FontGlyphs(folder_.File("gaiji.mvf"));
  std::map<int, std::string> expected;
  // Wide characters are numbered on from the narrow ones. With two of each, narrow ones take E000
  // and E001, wide ones E002 and E003, the same codes the converted text of the first test holds.
  int narrow = 0xE000, wide = 0xE002;  // as the dictionary writes them
  for (const auto& g : mrvtest::SampleEpwingGlyphs())
    expected[g.wide ? wide++ : narrow++] = g.bitmap;
  // Comparing whole maps also catches glyphs that shouldn't be there.
  EXPECT_EQ(glyphs, expected);
}

TEST_F(EpwingCliTest, FontFromBookMergedWithAUnicodeFont) {
  // 32 hex digits are 16 bytes, the size of a narrow glyph.
  const std::string a(32, '1'), pua(32, '0');
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tool reads it.
  std::ofstream(folder_.File("unifont.hex"))
      << "0041:" << a << "\nE000:" << pua << "\nE010:" << pua << "\n";
  mrv::testing::ToolRun run =
      RunTool(folder_.path(), "font --from-book '" + book_ + "' --subbook 1 unifont.hex merged");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<int, std::string> glyphs = FontGlyphs(folder_.File("merged.mvf"));
  const std::vector<mrvtest::SampleGlyph> sample = mrvtest::SampleEpwingGlyphs();
  EXPECT_EQ(glyphs[0x41], a);
  // Both sources have E000, and the book has to win, or the dictionary's text would show a foreign
  // glyph. E010 is used by the font alone and survives the merge.
  EXPECT_EQ(glyphs[0xE000], sample[0].bitmap);  // the book's, not the font's
  EXPECT_EQ(glyphs[0xE010], pua);
  EXPECT_EQ(glyphs[0xE003], sample[3].bitmap);

  // Subbook 2 has no external characters, so there is nothing to convert: exit code 1 and no file.
  run = RunTool(folder_.path(), "font --from-book '" + book_ + "' --subbook 2 none");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("この副本には16ドットの外字がない"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_.File("none.mvf")));
}

TEST_F(EpwingCliTest, ABrokenBookIsRefusedNamingTheFile) {
  const std::string copy = folder_.File("broken");
  // The damage is done to a copy, because the other tests use the sample book itself.
  fs::copy(book_, copy, fs::copy_options::recursive);
  fs::remove(copy + "/kokugo/data/honmon");
  mrv::testing::ToolRun run = RunTool(folder_.path(), "convert --quiet broken out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(
      run.err.find("「試験用国語辞典」の本文ファイル broken/kokugo/data/HONMON が見つからないか"),
      std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(folder_.File("out.mrv")));

  // The text file is still gone at this point, yet the message is now about CATALOGS, which is
  // therefore looked for first. The format is given, so the run doesn't depend on recognising a
  // folder that has lost its catalogs.
  fs::remove(copy + "/catalogs");
  run = RunTool(folder_.path(), "convert --format epwing broken out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("CATALOGSファイルが見つからないか"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace mrv
