// mrvtool convert and inspect on StarDict, dictd and glossary text sources:
// the format told by the content, --format, the languages shown, the
// result's default name and the refusals.
#include <gtest/gtest.h>

#include "pipeline/mrv_reader.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

// Each test puts a small source into the fixture's folder and runs the tool there through Tool,
// checking exit code and messages. Entries then reads a resulting .mrv back, so what was stored is
// compared and not just what was reported. It sorts the records, so expected lists stand in
// headword order, and can hand out the header for language checks. The refusal test compares the
// folder's file names instead, since no result may appear.
class OtherFormatsCliTest : public ::testing::Test {
 protected:
  testing::ToolRun Tool(const std::string& args) { return testing::RunTool(folder_.path(), args); }

  // Headword and meaning of every record, sorted.
  std::vector<std::pair<std::u16string, std::u16string>> Entries(const std::string& name,
                                                                 MrvHeader* header = nullptr) {
    MrvFile file;
    Status s = file.Open(folder_.File(name));
    EXPECT_TRUE(s.ok()) << s.message();
    // If opening fails, this stays empty and the caller gets an empty list beside the failure
    // recorded above.
    std::vector<MrvEntry> read;
    if (s.ok()) s = file.ReadAllEntries(&read);
    if (header) *header = file.header();
    std::vector<std::pair<std::u16string, std::u16string>> out;
    for (const MrvEntry& e : read) out.emplace_back(e.headword, e.meaning);
    std::sort(out.begin(), out.end());
    return out;
  }

  testing::TestFolder folder_;
};

TEST_F(OtherFormatsCliTest, GlossariesUnderAnyNameAndTheGuessedLanguages) {
  // The doubled backslash puts a literal \n, two characters, into the file; the meaning must come
  // back with a real line break there.
  folder_.Write("wörter.dat", "Straße\tstreet\nMädchen\tgirl\\nmaid\n");
  testing::ToolRun run = Tool("convert wörter.dat");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("見出し語は ドイツ語 (1031) (推測)"), std::string::npos) << run.err;
  MrvHeader header;
  EXPECT_EQ(Entries("wörter.mrv", &header),
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"Mädchen", u"girl\nmaid"},
                                                                    {u"Straße", u"street"}}));
  EXPECT_EQ(header.wordLocale, 1031);
  EXPECT_EQ(header.meaningLocale, 1033);

  // --format and --word-lang win over the content and the guess.
  folder_.Write("list.txt", "a,b\tc\n");
  run = Tool("convert --format csv --word-lang jpn --no-readings list.txt list");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The comma right after (1041) matters: a guessed language would have (推測) in between.
  EXPECT_NE(run.err.find("見出し語は 日本語 (1041)、訳語は"), std::string::npos) << run.err;
  EXPECT_EQ(Entries("list.mrv", &header),
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"a", u"b\tc"}}));
  EXPECT_EQ(header.wordLocale, 1041);
}

TEST_F(OtherFormatsCliTest, StarDictIsNamedByItsBooknameAndInspected) {
  testing::StarDictSpec spec;
  spec.bookname = "Test: EN/JA";
  spec.sametypesequence = "h";
  spec.articles = {{{"apple"}, "<b>りんご</b>"}, {{"pear"}, "なし"}};
  // The number is an index into articles, so "apples" shares the article of "apple" and raises the
  // entry count from 2 to 3.
  spec.synonyms = {{"apples", 0}};
  const std::string base = testing::WriteStarDict(folder_.path(), "test", spec);
  testing::ToolRun inspect = Tool("inspect test.idx");
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("format:            stardict"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("name:              Test: EN/JA"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("entries:           3"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("headword language: 英語 (1033) (guessed)"), std::string::npos)
      << inspect.out;
  EXPECT_NE(inspect.out.find("meaning language:  日本語 (1041) (guessed)"), std::string::npos)
      << inspect.out;

  // Inspect was given the .idx and this run gets the .dict, so naming either file must find the
  // whole set. With no destination given, the book name becomes the file name, its colon and slash
  // each turned into an underscore.
  testing::ToolRun run = Tool("convert --quiet test.dict");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Entries("Test_ EN_JA.mrv"),
            (std::vector<std::pair<std::u16string, std::u16string>>{
                {u"apple", u"りんご"}, {u"apples", u"りんご"}, {u"pear", u"なし"}}));
  testing::ToolRun lookup = Tool("lookup 'Test_ EN_JA.mrv' apples");
  EXPECT_EQ(lookup.exitCode, 0) << lookup.err;
  EXPECT_NE(lookup.out.find("りんご"), std::string::npos) << lookup.out;
}

TEST_F(OtherFormatsCliTest, FilesOfNoSourceAreRefusedWithWhatTheyLookLike) {
  // The length is given because the data holds NUL bytes; without it the string would end after
  // the first eight.
  folder_.Write("photo.tsv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  testing::ToolRun run = Tool("convert photo.tsv out");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("PNG画像"), std::string::npos) << run.err;
  // Named as a format it is not, the source's own reader says what is wrong.
  run = Tool("convert --format stardict photo.tsv out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("StarDict"), std::string::npos) << run.err;
  // Neither refused run may leave an output file behind.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"photo.tsv"});
}

}  // namespace
}  // namespace mrv
