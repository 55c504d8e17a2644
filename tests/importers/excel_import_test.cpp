// Step 1 for workbooks over an in-memory workbook: the records the rows
// give, the progress and cancel per row, and the failures with their
// messages.
#include "importers/excel_import.h"

#include <gtest/gtest.h>

#include "importers/sheet_choice.h"
#include "pipeline/csv_output.h"
#include "tests/support/fake_files.h"
#include "tests/support/fake_workbook.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::FakeWorkbook;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Column numbers count from 1 and both ends belong to the range, so 1, 2 means A and B. The last
// member stays null: the choice holds no open workbook, and the import has to get one from its
// opener.
SheetChoice Columns(int32_t wb, int32_t we, int32_t mb, int32_t me, std::string sheet = "Sheet1") {
  return SheetChoice{std::move(sheet), wb, we, mb, me, nullptr};
}

struct Written {
  Status status;
  Pairs records;
};

// Runs WriteSheetRecords by itself, without the step around it, and parses the CSV bytes back into
// pairs. A caller that passes no flag or bar gets a fresh one that lasts for the call.
Written Write(FakeWorkbook& book, const SheetChoice& choice, CancelFlag* cancel = nullptr,
              ProgressBar* bar = nullptr) {
  CancelFlag noCancel;
  ProgressBar noBar;
  // Declared before csv, which writes through a pointer to this string and so has to be destroyed
  // first.
  std::string bytes;
  CsvOutputFile csv;
  csv.OpenOn(std::make_unique<platform::StringWritableFile>(&bytes));
  Written w;
  w.status = WriteSheetRecords(book, 0, choice, cancel ? *cancel : noCancel, bar ? *bar : noBar,
                               csv.out());
  // The bytes are parsed only after Close, when the writer has nothing left to hand over.
  EXPECT_TRUE(csv.Close().ok());
  w.records = testing::WordsAndMeanings(testing::CsvEntries(bytes));
  return w;
}

TEST(SheetRecordsTest, RowsGiveHeadwordsAndMeanings) {
  FakeWorkbook book;
  // Row 4 is missing, A3 is empty, and D1 and E1 hold no usable name, so one sheet covers gaps,
  // rows without a headword and unnamed columns.
  book.AddSheet("Sheet1")
      .Row(1, {"English", "品詞", "意味", "", "  "})
      .Row(2, {"apple", "名詞", "りんご", "d", "e"})
      .Row(3, {"", "名詞", "headword empty: no record"})
      .Row(5, {"say \"hi\"", "動詞", "line 1\r\nline 2"})
      .Row(6, {" padded ", "", ""});
  struct Case {
    SheetChoice choice;
    Pairs records;
  };
  // With several meaning columns each text follows its column's name in 【】; a single column gives
  // its text bare. Row 3 is dropped while A alone is the headword, but with A and B joined it
  // becomes 名詞 and gives a record. Row 6 keeps the spaces around its headword, and its empty
  // meanings do not drop it.
  for (const Case& c : std::vector<Case>{
           {Columns(1, 1, 2, 3),
            {{u"apple", u"【品詞】\n名詞\n【意味】\nりんご"},
             {u"say \"hi\"", u"【品詞】\n動詞\n【意味】\nline 1\r\nline 2"},
             {u" padded ", u"【品詞】\n\n【意味】\n"}}},
           {Columns(1, 1, 3, 3),
            {{u"apple", u"りんご"}, {u"say \"hi\"", u"line 1\r\nline 2"}, {u" padded ", u""}}},
           // Nameless and blank-named columns: the text alone.
           {Columns(1, 1, 3, 5),
            {{u"apple", u"【意味】\nりんご\nd\ne"},
             {u"say \"hi\"", u"【意味】\nline 1\r\nline 2\n\n"},
             {u" padded ", u"【意味】\n\n\n"}}},
           {Columns(1, 2, 3, 3),
            {{u"apple名詞", u"りんご"},
             {u"名詞", u"headword empty: no record"},
             {u"say \"hi\"動詞", u"line 1\r\nline 2"},
             {u" padded ", u""}}},
       }) {
    Written w = Write(book, c.choice);
    EXPECT_TRUE(w.status.ok()) << w.status.message();
    EXPECT_EQ(w.records, c.records);
  }
}

TEST(SheetRecordsTest, HeadwordColumnsJoinWithNothingBetween) {
  FakeWorkbook book;
  book.AddSheet("Sheet1").Row(1, {"first", "second", "meaning"}).Row(2, {"New", "York", "city"});
  // Write asks for the sheet at index 0, so this second one must add nothing.
  book.AddSheet("ignored");
  Written w = Write(book, Columns(1, 2, 3, 3));
  EXPECT_EQ(w.records, (Pairs{{u"NewYork", u"city"}}));
}

TEST(SheetRecordsTest, ProgressFollowsTheRowsAndCancelStopsAfterARow) {
  FakeWorkbook book;
  auto& sheet = book.AddSheet("Sheet1").Row(1, {"w", "m"});
  for (int32_t r = 2; r <= 100; ++r) sheet.Row(r, {"w" + std::to_string(r), "m"});
  sheet.Range(1, 1, 400, 2);  // a used range reaching past the last row with cells

  // 400 units for the 400 rows of the used range make one unit per row. Row 100 is the last with
  // cells, so the bar stops at 100 and the empty tail does not fill it.
  ProgressBar bar(400);
  Written all = Write(book, Columns(1, 1, 2, 2), nullptr, &bar);
  EXPECT_EQ(all.records.size(), 99u);
  EXPECT_EQ(bar.FillWidth(), 100);  // row 100 of 400

  CancelFlag cancel;
  // The flag is set just before row 10 is handed over, and row 10 already gives no record.
  book.beforeRow = [&](int32_t row) {
    if (row == 10) cancel.Set();
  };
  Written part = Write(book, Columns(1, 1, 2, 2), &cancel);
  // Fatal on a mismatch, because back() on an empty list is undefined.
  ASSERT_EQ(part.records.size(), 8u);  // rows 2 to 9
  EXPECT_EQ(part.records.back().first, u"w9");
}

TEST(SheetRecordsTest, RowsBelowTheUsedRangeAndOtherColumnsGiveNothing) {
  FakeWorkbook book;
  auto& sheet = book.AddSheet("Sheet1").Row(1, {"w", "x", "m"}).Row(2, {"a", "skipped", "b"});
  sheet.Text(2, 16384, "far");
  sheet.Row(3, {"below", "the", "range"});
  // The arguments are first row, first column, last row, last column. Row 3 has cells but lies
  // below the range, so it gives no record; the text in column 16384 is inside the range but
  // outside the chosen columns.
  sheet.Range(1, 1, 2, 16384);
  Written w = Write(book, Columns(1, 1, 3, 3));
  EXPECT_EQ(w.records, (Pairs{{u"a", u"b"}}));
}

// Runs the whole step against a real folder, with only the workbook faked. The flag, bar and
// messages are members so that a test can set cancel from a row hook and look at the others after
// the run; messages pile up over several runs of one test.
class ExcelStepTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;

  bool Run(const SheetChoice& choice, std::unique_ptr<FakeWorkbook> book,
           Status openStatus = Status::Ok()) {
    Step1Context ctx{cancel, bar, messages};
    Step1Request request;
    request.mode = kOpExcel;
    request.inPath = folder.File("book.xlsx");
    // The CSV file exists before the step starts, so a failed or cancelled run has something to
    // remove. book.xlsx is only a path and is not created.
    request.csvPath = folder.Write("csv.tmp", "");
    request.sheet = choice;
    return ShownLikeTheRun(ctx,
                           ImportWorkbookSheet(ctx, request, [&](const std::string&, auto* out) {
                             // The book is moved out, so the opener can deliver it once; on an
                             // error status out is left alone.
                             if (openStatus.ok()) *out = std::move(book);
                             return openStatus;
                           }));
  }
  // The latest message, since one test makes several failing runs.
  std::string Shown() const { return messages.shown.empty() ? "" : messages.shown.back(); }
};

std::unique_ptr<FakeWorkbook> SmallBook() {
  auto book = std::make_unique<FakeWorkbook>();
  book->AddSheet("Sheet1").Row(1, {"w", "m"}).Row(2, {"apple", "りんご"}).Row(3, {"pear", "梨"});
  return book;
}

TEST_F(ExcelStepTest, CompletesTheCsvFileAndTheBar) {
  // The sheet is named Sheet1 in the book, so the look-up by name must ignore case.
  ASSERT_TRUE(Run(Columns(1, 1, 2, 2, "sheet1"), SmallBook()));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
  EXPECT_EQ(testing::WordsAndMeanings(
                testing::CsvEntries(testing::ReadFileBytes(folder.File("csv.tmp")))),
            (Pairs{{u"apple", u"りんご"}, {u"pear", u"梨"}}));
}

TEST_F(ExcelStepTest, TheWorkbookOfTheChoiceIsReadWithoutOpeningTheFileAgain) {
  SheetChooser chooser;
  ASSERT_TRUE(chooser.OpenOn(SmallBook()).ok());
  // No columns are picked, so the records below rest on the chooser's defaults: A for the headword
  // and B for the meaning.
  ColumnCheck check = chooser.Check();
  ASSERT_TRUE(check.status.ok());
  ASSERT_TRUE(check.choice.workbook);
  // The opener would return this error, so success shows that the workbook held by the choice was
  // used.
  ASSERT_TRUE(Run(check.choice, nullptr, Status::Error(StatusCode::kIo, "not to be opened again")))
      << (messages.shown.empty() ? "" : messages.shown[0]);
  EXPECT_EQ(testing::WordsAndMeanings(
                testing::CsvEntries(testing::ReadFileBytes(folder.File("csv.tmp")))),
            (Pairs{{u"apple", u"りんご"}, {u"pear", u"梨"}}));
}

TEST_F(ExcelStepTest, FailuresShowTheirMessageAndLeaveNoCsvFile) {
  const std::string path = folder.File("book.xlsx");
  EXPECT_FALSE(Run(Columns(1, 1, 2, 2), nullptr,
                   Status::Error(StatusCode::kCorrupt, "zip の中央ディレクトリがありません")));
  EXPECT_EQ(Shown(),
            "ブックが開けませんでした\r\n" + path + "\r\nzip の中央ディレクトリがありません");

  EXPECT_FALSE(Run(Columns(1, 1, 2, 2, "Gone"), SmallBook()));
  EXPECT_EQ(Shown(), "シートにアクセスできませんでした\r\n" + path + "\r\n「Gone」");

  // The fault comes at row 3, after row 2 has been read, so this failure meets a step already
  // under way.
  EXPECT_FALSE(Run(Columns(1, 1, 2, 2, "Sheet2"), [&] {
    auto b = SmallBook();
    auto& s = b->AddSheet("Sheet2").Row(1, {"w", "m"}).Row(2, {"a", "b"}).Row(3, {"c", "d"});
    s.faultRow = 3;
    s.fault = Status::Error(StatusCode::kCorrupt,
                            "シート Sheet2 のセル A3: 記録の長さがストリームを越えています");
    return b;
  }()));
  EXPECT_EQ(Shown(), "シートにアクセスできませんでした\r\n" + path +
                         "\r\nシート Sheet2 のセル A3: 記録の長さがストリームを越えています");

  // Meaning column 1 lies before headword column 2. The message is about the choice alone and
  // names no path.
  EXPECT_FALSE(Run(Columns(2, 2, 1, 1), SmallBook()));
  EXPECT_EQ(Shown(), "訳語の開始列は見出し語の終了列より後ろの列にしてください。");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

TEST_F(ExcelStepTest, CancelLeavesNoCsvFile) {
  auto book = SmallBook();
  book->beforeRow = [&](int32_t row) {
    // Row 2 has already been passed when the flag is set. A cancel returns false like a failure
    // but shows no message.
    if (row == 3) cancel.Set();
  };
  EXPECT_FALSE(Run(Columns(1, 1, 2, 2), std::move(book)));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mrv
