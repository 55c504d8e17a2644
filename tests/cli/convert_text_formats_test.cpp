// mrvtool convert on PDIC text and XDXF sources, from the command line to
// the records of the dictionary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "pipeline/mrv_reader.h"
#include "tests/support/text_fixtures.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

using Entry = std::tuple<std::u16string, std::u16string, std::u16string, std::u16string>;

class ConvertTextFormatsTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;  // working folder and temporary folder of the tool

  testing::ToolRun Convert(const std::string& args) {
    return testing::RunTool(folder.path(), "convert " + args);
  }

  // Every headword record of the file with its meaning record, sorted.
  std::vector<Entry> Entries(const std::string& name, MrvHeader* header = nullptr) {
    MrvFile file;
    Status s = file.Open(folder.File(name));
    EXPECT_TRUE(s.ok()) << s.message();
    if (header) *header = file.header();
    std::vector<MrvEntry> read;
    if (s.ok()) s = file.ReadAllEntries(&read);
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<Entry> entries;
    for (const auto& e : read) entries.emplace_back(e.headword, e.meaning, e.sample, e.phonetic);
    EXPECT_EQ(static_cast<int32_t>(entries.size()), file.header().recordCount);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  static std::vector<Entry> Expected(const std::vector<CsvEntry>& records) {
    std::vector<Entry> entries;
    for (const auto& r : records) entries.emplace_back(r.word, r.meaning, r.sample, r.phonetic);
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_F(ConvertTextFormatsTest, GeneTwoLineFileWithoutDest) {
  testing::SourceFixture f = testing::GeneTwoLineFixture(400);
  folder.Write("gene.dic.txt", f.bytes);
  testing::ToolRun run = Convert("--format pdic-2line gene.dic.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  MrvHeader header;
  EXPECT_EQ(Entries("gene.dic.mrv", &header), Expected(f.records));
  EXPECT_EQ(header.wordLocale, 1033);
  EXPECT_EQ(header.meaningLocale, 1041);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"gene.dic.mrv", "gene.dic.txt"}));
}

TEST_F(ConvertTextFormatsTest, OneLineFileWithDest) {
  testing::SourceFixture f = testing::PdicOneLineFixture(300);
  folder.Write("words.txt", f.bytes);
  testing::ToolRun run =
      Convert("--format pdic-1line --word-lang eng --meaning-lang jpn words.txt result");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Entries("result.mrv"), Expected(f.records));
}

TEST_F(ConvertTextFormatsTest, TextSourcesNeedTheirFormatAndMustNotBeUtf16) {
  // Lines of no known shape: the user says which text format it is.
  folder.Write("plain.txt", "a b\r\n");
  testing::ToolRun run = Convert("plain.txt");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("pdic-1line"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("pdic-2line"), std::string::npos) << run.err;

  folder.Write("wide.txt", std::string("\xFF\xFE"
                                       "a\0\r\0\n\0",
                                       8));
  run = Convert("--format pdic-1line wide.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("UNICODEのPDIC1行テキスト形式ファイルには対応できていません。"),
            std::string::npos)
      << run.err;
  run = Convert("--format pdic-2line wide.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("UNICODEのPDICテキスト形式ファイルには対応できていません。"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"plain.txt", "wide.txt"}));

  // One-line entries tell their format themselves.
  folder.Write("oneline.txt", "a /// b\r\n");
  run = Convert("oneline.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Entries("oneline.mrv"), (std::vector<Entry>{{u"a", u"b", u"", u""}}));
}

TEST_F(ConvertTextFormatsTest, VisualXdxfTakesItsNameAndLanguagesFromTheFile) {
  testing::SourceFixture f = testing::VisualXdxfFixture(300);
  folder.Write("dict.xdxf", f.bytes);
  testing::ToolRun run = Convert("dict.xdxf");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // "English-Russian Test Dictionary 2.5" without its last extension.
  MrvHeader header;
  EXPECT_EQ(Entries("English-Russian Test Dictionary 2.mrv", &header), Expected(f.records));
  EXPECT_EQ(header.wordLocale, 1033);
  EXPECT_EQ(header.meaningLocale, 1049);

  // The default name is taken now.
  run = Convert("dict.xdxf");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("既に存在します"), std::string::npos) << run.err;
}

TEST_F(ConvertTextFormatsTest, LogicalXdxfIsNamedByItsTitleAndKeepsItsDefinitions) {
  testing::SourceFixture f = testing::LogicalXdxfFixture(250);
  folder.Write("dict.xdxf", f.bytes);
  testing::ToolRun run = Convert("dict.xdxf");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("訳語が空"), std::string::npos) << run.err;
  EXPECT_EQ(Entries("English-Russian logical test dictionary.mrv"), Expected(f.records));
}

TEST_F(ConvertTextFormatsTest, XdxfCutShortByABadByteSaysSo) {
  std::string source = "<xdxf lang_from=\"ENG\" lang_to=\"RUS\"><ar><k>cat</k>кошка</ar>";
  const size_t at = source.size();
  source += "\xFF<ar><k>dog</k>собака</ar></xdxf>";
  folder.Write("dict.xdxf", source);
  testing::ToolRun run = Convert("dict.xdxf cut");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("位置 " + std::to_string(at) + " "), std::string::npos) << run.err;
  EXPECT_EQ(Entries("cut.mrv"), (std::vector<Entry>{{u"cat", u"кошка", u"", u""}}));
}

}  // namespace
}  // namespace mrv
