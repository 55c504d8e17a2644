// mrvtool sheets and mrvtool convert on workbooks a spreadsheet application
// wrote, in each format: the sheets offered, the choice of columns with its
// messages, the preview, and the entries of the dictionary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "importers/sheet_choice.h"
#include "pipeline/mrv_reader.h"
#include "shell/workbook_lock.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"
#include "tests/support/workbook_fixtures.h"

namespace mrv {
namespace {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// The parameter is a file extension, and every TEST_P runs once for each format against the same
// expectations. The fixtures must therefore hold the same sheets and cells, apart from the number
// texts that General tells apart.
class ConvertWorkbookTest : public ::testing::TestWithParam<const char*> {
 protected:
  testing::TestFolder folder;  // working folder and temporary folder of the tool
  std::string book;            // the fixture's name in the folder

  void SetUp() override {
    book = std::string("dictionary.") + GetParam();
    // The tool works on a copy, so outputs and lock files land in the test's own folder and the
    // shared fixture stays untouched.
    std::filesystem::copy_file(testing::WorkbookFixture(book), folder.File(book));
  }

  testing::ToolRun Tool(const std::string& args) { return testing::RunTool(folder.path(), args); }

  // Only headword and meaning are compared; sample and phonetic are not looked at, since all the
  // chosen meaning columns end up in the meaning text.
  Entries Read(const std::string& name) {
    MrvFile file;
    Status s = file.Open(folder.File(name));
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<MrvEntry> read;
    if (s.ok()) s = file.ReadAllEntries(&read);
    EXPECT_TRUE(s.ok()) << s.message();
    Entries entries;
    for (const auto& e : read) entries.emplace_back(e.headword, e.meaning);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Excel's General text, or LibreOffice's, which an .ods file holds.
  std::u16string General(std::u16string excel, std::u16string libreOffice) const {
    // GetParam() is a const char*, so it is wrapped in a std::string to compare the characters and
    // not the addresses. Both xlsx and xls take the first text.
    return std::string(GetParam()) == "ods" ? libreOffice : excel;
  }

  static Entries Sorted(Entries e) {
    std::sort(e.begin(), e.end());
    return e;
  }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on.
#define SKIP_WITHOUT_READERS()                    \
  if (testing::WorkbookReadersMissing()) {        \
    GTEST_SKIP() << "workbook readers not built"; \
  }

// The sheet name stands at the margin and its columns are indented by two spaces. An empty header
// drops the colon as well, while a header of spaces is printed untrimmed after it.
TEST_P(ConvertWorkbookTest, SheetsListsTheQualifyingSheetsWithTheirColumns) {
  SKIP_WITHOUT_READERS();
  testing::ToolRun run = Tool("sheets " + book);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Notes (from row 3) and List (one column) are not offered; D1 is empty,
  // E1 only spaces.
  EXPECT_EQ(run.out,
            "Words\n"
            "  A列 : English\n  B列 : 品詞\n  C列 : 意味\n  D列\n  E列 :    \n  F列 : 例文\n"
            "Cities\n"
            "  A列 : First\n  B列 : Second\n  C列 : Meaning\n"
            "Typed\n"
            "  A列 : word\n  B列 : 数\n  C列 : 日付\n  D列 : 式\n");
}

// Column B alone forms the meaning, so its text stands bare, without the column name in 【】. An
// empty meaning does not drop the entry, as " spaced " shows.
TEST_P(ConvertWorkbookTest, DefaultsTakeTheFirstSheetOfferedAndItsFirstTwoColumns) {
  SKIP_WITHOUT_READERS();
  testing::ToolRun run = Tool("convert " + book);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Row 4 has no headword and gives no entry; the headword keeps its spaces.
  EXPECT_EQ(
      Read("dictionary.mrv"),
      Sorted({{u"apple", u"名詞"}, {u"run", u"動詞"}, {u" spaced ", u""}, {u"漢字", u"名詞"}}));
}

TEST_P(ConvertWorkbookTest, ColumnRangesGiveJoinedHeadwordsAndNamedMeanings) {
  SKIP_WITHOUT_READERS();
  struct Case {
    std::string args;
    Entries entries;
  };
  // With several meaning columns, each named one puts 【name】 and a line break before its cell, and
  // the parts are joined by line breaks. Columns D and E have no usable name and add just their
  // text. An empty cell still takes its line: for 漢字, C to F give かんじ, two empty lines, then 【例文】
  // with nothing below. Headword cells are joined with nothing between them, as in NewYork. Sheet
  // names and column letters match in either case, so "cities" finds Cities and "a-b" means A-B.
  for (const Case& c : std::vector<Case>{
           {"--sheet Words --headword-columns A --meaning-columns B-C",
            {{u"apple", u"【品詞】\n名詞\n【意味】\nりんご"},
             {u"run", u"【品詞】\n動詞\n【意味】\n走る\n(自動詞)"},
             {u" spaced ", u"【品詞】\n\n【意味】\n前後の空白も見出しのうち"},
             {u"漢字", u"【品詞】\n名詞\n【意味】\nかんじ"}}},
           // The labels of 'mrvtool sheets', a nameless and a blank-named column.
           {"--headword-columns 'A列 : English' --meaning-columns 'C列 : 意味-f'",
            {{u"apple", u"【意味】\nりんご\nfruit\nred\n【例文】\nAn apple a day."},
             {u"run", u"【意味】\n走る\n(自動詞)\n\n\n【例文】\nsay \"run\""},
             {u" spaced ", u"【意味】\n前後の空白も見出しのうち\n\n\n【例文】\n"},
             {u"漢字", u"【意味】\nかんじ\n\n\n【例文】\n"}}},
           {"--sheet cities --headword-columns a-b --meaning-columns C",
            {{u"NewYork", u"ニューヨーク"},
             {u"Los Angeles", u"ロサンゼルス"},
             {u"Tokyo", u"東京"}}},
           // Numbers, dates, booleans and formula results as the sheet shows
           // them (an .ods file holds LibreOffice's General texts).
           {"--sheet Typed --headword-columns A --meaning-columns B-D",
            {{u"thousand", u"【数】\n1,234.50\n【日付】\n2024/1/15\n【式】\n2,469.00"},
             {u"third", u"【数】\n12.5%\n【日付】\n2023年12月3日\n【式】\n" +
                            General(u"0.333333333", u"0.333333333333333")},
             {u"truth", u"【数】\nTRUE\n【日付】\n13:05\n【式】\ntruth!"},
             {u"42", u"【数】\n" + General(u"1.23457E+11", u"123456789012") +
                         u"\n【日付】\n-3.50\n【式】\n#DIV/0!"}}},
       }) {
    // All cases write to the same name, so the previous result is removed first; otherwise it
    // could stand in the way of the run or be read as this case's output. On the first pass there
    // is nothing to remove, which is not an error.
    std::filesystem::remove(folder.File("out.mrv"));
    testing::ToolRun run = Tool("convert " + c.args + " " + book + " out");
    ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.err;
    EXPECT_EQ(Read("out.mrv"), Sorted(c.entries)) << c.args;
  }
}

// A chosen column without a value in any row converts, with a warning that
// names it; columns with values somewhere say nothing.
TEST_P(ConvertWorkbookTest, AChosenColumnWithoutValuesIsWarnedOf) {
  SKIP_WITHOUT_READERS();
  struct Case {
    std::string args;
    std::string warning;  // "" for none
  };
  for (const Case& c : std::vector<Case>{
           {"--meaning-columns G", "訳語の列 : G列\n"},
           {"--meaning-columns C-H", "訳語の列 : G列, H列\n"},
           {"--headword-columns A-B --meaning-columns C-F", ""},
       }) {
    std::filesystem::remove(folder.File("out.mrv"));
    testing::ToolRun run = Tool("convert --quiet " + c.args + " " + book + " out");
    ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.err;
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "") << c.args;
    } else {
      EXPECT_EQ(run.err, "mrvtool: 警告: 選んだ列には、2行目から最後の行まで値がありません。\n" +
                             c.warning +
                             "列の指定を確認してください。\n")
          << c.args;
    }
  }
}

TEST_P(ConvertWorkbookTest, AWrongChoiceGetsItsMessageAndExitCodeTwo) {
  SKIP_WITHOUT_READERS();
  namespace t = sheet_texts;
  struct Case {
    std::string args;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"--headword-columns B-C --meaning-columns C-D", t::kMeaningNotAfterWord},
           {"--headword-columns 4", t::kWordBeginInvalid},
           {"--headword-columns B-4", t::kWordEndInvalid},
           {"--headword-columns C-B", t::kWordEndBeforeBegin},
           {"--meaning-columns 'D-C列 : 意味'", t::kMeaningEndBeforeBegin},
           {"--meaning-columns 訳語", t::kMeaningBeginInvalid},  // no column's row-1 text
           {"--meaning-columns B-1", t::kMeaningEndInvalid},
           {"--sheet Nowhere", t::kNoSuchSheet},
           // Not offered but there: a one-column sheet leaves the lists empty.
           {"--sheet List", t::kWordBeginInvalid},
       }) {
    testing::ToolRun run = Tool("convert " + c.args + " " + book + " out");
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{book});
}

TEST_P(ConvertWorkbookTest, PreviewShowsRowTwoAndConvertsNothing) {
  SKIP_WITHOUT_READERS();
  testing::ToolRun run = Tool("convert --preview --meaning-columns B-C " + book);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Column A is the headword by default. A line of 32 equals signs separates it from the meaning,
  // which is laid out just as a conversion would store it.
  EXPECT_EQ(run.out, "apple\n" + std::string(32, '=') + "\n【品詞】\n名詞\n【意味】\nりんご\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{book});
}

// LibreOffice marks an open document with a file named .~lock.NAME# beside it, and the tool must
// honour it for all three formats. There is no skip here: the refusal is expected even in a build
// without workbook readers.
TEST_P(ConvertWorkbookTest, AWorkbookHeldOpenIsRefused) {
  folder.Write(".~lock." + book + "#", ",someone,host,22.12.2026 06:00,file:///;");
  testing::ToolRun run = Tool("convert " + book);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(kWorkbookHeldOpenMessage), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("dictionary.mrv")));
}

// Each fault of a command is named alone, in the order the command judges:
// the source, then the sheet options, then DEST, then the languages; a
// refusal ends the command with its exit code and no word of a cancel.
TEST_P(ConvertWorkbookTest, FaultsAreNamedInTheCommandsOrderAndNothingIsCancelled) {
  SKIP_WITHOUT_READERS();
  folder.Write("taken.mrv", "keep");
  const std::string exists =
      "指定されたファイルは既に存在します。存在しないファイルを指定してください。";
  struct Case {
    std::string args;
    int exitCode;
    std::string errStart;  // the whole message, up to the usage lines of a usage error
  };
  for (const Case& c : std::vector<Case>{
           {"--headword-columns C-B " + book + " taken", 2,
            "mrvtool: " + std::string(sheet_texts::kWordEndBeforeBegin) + "\n"},
           {"--word-lang klingon " + book + " taken", 1, "mrvtool: " + exists + "\ntaken.mrv\n"},
           {"--word-lang klingon " + book + " out", 2,
            "mrvtool: --word-lang の言語 'klingon' はありません\n"},
           {"--sheet X missing.xlsx taken", 1, "mrvtool: ファイルが存在しません。\nmissing.xlsx\n"},
       }) {
    testing::ToolRun run = Tool("convert " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart) << c.args << "\n" << run.err;
    EXPECT_EQ(run.err.find("キャンセル"), std::string::npos) << c.args << "\n" << run.err;
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{book, "taken.mrv"}));
}

// Each value becomes the extension of the fixture in SetUp, so a further format needs a dictionary
// file of that name and a decision in General.
INSTANTIATE_TEST_SUITE_P(Formats, ConvertWorkbookTest, ::testing::Values("xlsx", "xls", "ods"));

TEST(ConvertWorkbookOptionsTest, WorkbookOptionsAreForWorkbooksOnlyAndBadFilesSaySo) {
  testing::TestFolder folder;
  folder.Write("edict", "x /y/\n");
  folder.Write("notes.xlsx", "not a workbook");
  auto run = [&](const std::string& args) { return testing::RunTool(folder.path(), args); };
  testing::ToolRun r = run("convert --sheet Words edict");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("mrvtool: --sheet はブック専用です"), std::string::npos) << r.err;

  for (const char* command : {"convert notes.xlsx", "sheets notes.xlsx"}) {
    r = run(command);
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_NE(r.err.find("notes.xlsxを開けませんでした\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"edict", "notes.xlsx"}));
}

}  // namespace
}  // namespace mrv
