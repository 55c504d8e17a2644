// mrvtool convert on PDIC dictionary files, end to end: the .mrv file holds
// exactly the dictionary's entries, in the languages its name presets.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "tests/support/pdic_test_writer.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using Entry = std::tuple<std::string, std::string, std::string, std::string>;

// The tests build PDIC files in memory with the test writer, store them in a scratch folder and
// run the real tool on them through a shell. RunTool brings back the exit code and the error text,
// and ReadAll turns the resulting .mrv into sorted UTF-8 tuples that compare directly with a list
// of expected entries. A conversion that succeeds is judged by its records and header, a refused
// one by its message and by the absence of an output file.
struct Result {
  int exitCode;
  std::string stderrText;
};

// Arguments and paths go to the shell unquoted, so they must hold no blanks or shell characters.
// Standard error passes through stderr.txt in dir, which the next run overwrites; standard output
// is dropped.
Result RunTool(const std::string& args, const fs::path& dir) {
  std::string errPath = (dir / "stderr.txt").string();
  std::string command = std::string(MRV_TOOL_PATH) + " " + args + " 2>" + errPath + " >/dev/null";
  int status = std::system(command.c_str());
  std::ifstream err(errPath);
  // A tool ended by a signal has no exit code and gives -1, which no expected code equals.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string(std::istreambuf_iterator<char>(err), {})};
}

std::vector<Entry> ReadAll(const std::string& path, MrvHeader* header) {
  MrvFile file;
  Status s = file.Open(path);
  EXPECT_TRUE(s.ok()) << s.message();
  *header = file.header();
  std::vector<MrvEntry> read;
  if (s.ok()) s = file.ReadAllEntries(&read);
  EXPECT_TRUE(s.ok()) << s.message();
  auto u8 = [](const std::u16string& t) { return platform::Utf16ToUtf8(t); };
  std::vector<Entry> entries;
  for (const auto& e : read)
    entries.emplace_back(u8(e.headword), u8(e.meaning), u8(e.sample), u8(e.phonetic));
  // Sorting makes the comparison independent of the order in the file, while duplicates stay
  // visible because the list is not a set.
  std::sort(entries.begin(), entries.end());
  return entries;
}

class PdicConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("mrv_pdic_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the tool is started.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

TEST_F(PdicConvertTest, VersionSixBocuDictionaryBecomesItsEntries) {
  // Japanese headwords, English meanings: the name PDEDICT.DIC says so.
  struct Text {
    const char* headword;
    const char* translation;
    std::vector<testing::PdicItem> items;
  };
  // Item type 1 comes back as the sample and type 2 as the phonetic; the 0x10 and type 3 items
  // must not show up in the entry. Of the headword with a tab, just the part after it remains.
  std::vector<Text> texts = {
      {"漢字", "Chinese characters\r\n(kanji)", {{1, "漢字を書く"}, {0x10, "bin"}, {2, "かんじ"}}},
      {"漢字検定", "kanji proficiency test", {}},
      {"かな\t仮名", "kana", {}},
      {"한국어", "Korean \"language\"", {{3, "other"}}},
  };
  // Enough entries with long shared prefixes to fill several blocks.
  std::vector<std::string> fillers, fillerMeanings;
  for (int i = 0; i < 30; ++i) {
    fillers.push_back("国際連合の加盟国その" + std::to_string(i));
    fillerMeanings.push_back("member " + std::to_string(i));
  }
  // A second loop is needed because texts keeps bare pointers into these strings. Taking them
  // while the vectors still grow could leave them dangling when the strings are moved.
  for (int i = 0; i < 30; ++i) texts.push_back({fillers[i].c_str(), fillerMeanings[i].c_str(), {}});
  std::vector<testing::PdicTestRecord> records;
  std::vector<Entry> expected = {
      {"漢字", "Chinese characters\n(kanji)", "漢字を書く", "かんじ"},
      {"漢字検定", "kanji proficiency test", "", ""},
      {"仮名", "kana", "", ""},
      {"한국어", "Korean \"language\"", "", ""},
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    testing::PdicTestRecord r;
    std::string headword = texts[i].headword;
    std::string translation = texts[i].translation;
    r.headword = testing::Bocu1Bytes(headword);
    r.translation = testing::Bocu1Bytes(translation);
    for (auto item : texts[i].items) {
      // Items with the 0x10 bit keep their bytes as they are; the others hold text and are encoded
      // like the headword. The loop variable is a copy, so texts is unchanged.
      if (!(item.type & 0x10)) item.bytes = testing::Bocu1Bytes(item.bytes);
      r.items.push_back(item);
    }
    r.ownWideBlock = i == 1;
    records.push_back(r);
    // The first four entries change on the way (line breaks, tab, items) or are written out by
    // hand above; the fillers from index 4 on must arrive as they went in.
    if (i >= 4) expected.emplace_back(headword, translation, "", "");
  }
  std::sort(expected.begin(), expected.end());
  testing::PdicTestOptions o;
  o.headerSize = 1024;
  o.blockSize = 1024;
  o.wideBlockNumbers = true;
  // The 34 records, at no more than 8 to a block, need at least five blocks.
  o.maxRecordsPerBlock = 8;
  std::string source = Write("PDEDICT.DIC", testing::WritePdicTestFile(records, o).bytes);
  std::string dest = (dir_ / "out.mrv").string();

  // No language option is passed, so the locales checked below come from the file name. Readings
  // are off because they would add records to the exact list expected.
  Result r = RunTool("convert --quiet --no-readings " + source + " " + dest, dir_);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  MrvHeader header;
  EXPECT_EQ(ReadAll(dest, &header), expected);
  EXPECT_EQ(header.wordLocale, 1041);
  EXPECT_EQ(header.meaningLocale, 1033);
}

TEST_F(PdicConvertTest, RefusedDictionaryFailsWithItsMessageOnly) {
  std::vector<testing::PdicTestRecord> records(1);
  records[0].headword = "a";
  records[0].translation = "b";
  testing::PdicTestOptions o;
  // The major version sits in the high byte, so this is the 3 that the message reports.
  o.versionWord = 3 * 256;
  o.bocu1 = false;
  std::string source = Write("old.dic", testing::WritePdicTestFile(records, o).bytes);
  std::string dest = (dir_ / "old.mrv").string();
  Result r = RunTool("convert --quiet " + source + " " + dest, dir_);
  EXPECT_EQ(r.exitCode, 1);
  // The whole text is compared, so any further output on standard error would fail the test.
  EXPECT_EQ(r.stderrText, "mrvtool: PDIC Version:3のファイルは処理できません\n");
  EXPECT_FALSE(fs::exists(dest));

  source = Write("broken.dic", std::string(100, 'x'));
  r = RunTool("convert --quiet " + source + " " + (dir_ / "broken.mrv").string(), dir_);
  EXPECT_EQ(r.exitCode, 1);
  // Just the end of the message is looked for, which leaves open how the file is named before it.
  EXPECT_NE(r.stderrText.find("は壊れているか、PDIC辞書ファイルではありません"), std::string::npos)
      << r.stderrText;
  EXPECT_FALSE(fs::exists(dir_ / "broken.mrv"));
}

}  // namespace
}  // namespace mrv
