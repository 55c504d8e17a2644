// The sheet and column choice over an in-memory workbook: which sheets are
// offered, the column lists, the parsing of what the user types, the checks
// with their messages and the preview of row 2.
#include "importers/sheet_choice.h"

#include <gtest/gtest.h>

#include "tests/support/fake_workbook.h"

namespace mrv {
namespace {

using testing::FakeWorkbook;
namespace t = sheet_texts;

// The line between headword and meaning in the preview, with a break on either side. When the
// cells of row 2 are empty, it is all that the preview shows.
const std::string kRule = "\r\n" + std::string(32, '=') + "\r\n";

// Letters count in base 26 without a zero digit: AB is 1*26 + 2 = 28 and XFD is 24*676 + 6*26 + 4
// = 16384, the last column accepted. The first loop checks both directions on the same pairs.
TEST(ColumnTextsTest, LettersAndParsing) {
  for (auto [column, letters] : std::vector<std::pair<int32_t, std::string>>{{1, "A"},
                                                                             {26, "Z"},
                                                                             {27, "AA"},
                                                                             {28, "AB"},
                                                                             {702, "ZZ"},
                                                                             {703, "AAA"},
                                                                             {16384, "XFD"}}) {
    EXPECT_EQ(ColumnLetters(column), letters);
    EXPECT_EQ(ColumnFromLetters(letters), column) << letters;
  }
  struct Case {
    const char* text;
    int32_t column;
  };
  // A text is read up to " : ", without regard to case, outer blanks or the 列 sign, so even A列B
  // gives 28. The result 0 stands for no column: digits, inner blanks, a full-width letter, or
  // letters past the end such as XFE, which would be 16385.
  for (const Case& c : std::vector<Case>{{"AB列 : 意味", 28},
                                         {"AB列", 28},
                                         {"AB", 28},
                                         {"ab", 28},
                                         {"  aB  ", 28},
                                         {"A列B", 28},
                                         {"D : x:y", 4},
                                         {"XFD", 16384},
                                         {"xfd列 : last", 16384},
                                         {"", 0},
                                         {"列", 0},
                                         {" : 意味", 0},
                                         {"4", 0},
                                         {"A1", 0},
                                         {"$A", 0},
                                         {"A B", 0},
                                         {"XFE", 0},
                                         {"ABCD", 0},
                                         {"Ａ", 0},
                                         {"意味", 0}}) {
    EXPECT_EQ(ParseColumn(c.text), c.column) << c.text;
  }
}

TEST(ColumnTextsTest, RangeSplitting) {
  using P = std::pair<std::string, std::string>;
  // A single column comes back as both ends of the range, so callers need no special case for it.
  EXPECT_EQ(SplitColumnRange("B"), (P{"B", "B"}));
  EXPECT_EQ(SplitColumnRange("a-c"), (P{"a", "c"}));
  // The dash that counts is the one with a column on each side. Splitting at the first would leave
  // "y-B列 : z" on the right, which names no column, so the second dash is taken.
  EXPECT_EQ(SplitColumnRange("A列 : x-y-B列 : z"), (P{"A列 : x-y", "B列 : z"}));
  // A name with a dash, as a whole one column.
  EXPECT_EQ(SplitColumnRange("C列 : New-York"), (P{"C列 : New-York", "C列 : New-York"}));
  // Neither way names columns: the first dash splits, so the message names
  // the end that is wrong.
  EXPECT_EQ(SplitColumnRange("B-4"), (P{"B", "4"}));
  EXPECT_EQ(SplitColumnRange("4-B"), (P{"4", "B"}));
}

TEST(SheetChooserTest, OffersSheetsStartingInRowOneOrTwoWithTwoColumns) {
  // Only two of the five sheets pass. The first starts too low, the third has one column and the
  // fourth has no cells; the last passes although its first cell is empty text.
  auto book = std::make_unique<FakeWorkbook>();
  book->AddSheet("starts in row 3").Row(3, {"a", "b"});
  book->AddSheet("Words").Row(1, {"English", "意味"}).Row(2, {"apple", "りんご"});
  book->AddSheet("one column").Row(1, {"a"}).Row(2, {"b"});
  book->AddSheet("empty");
  book->AddSheet("starts in row 2").Row(2, {"", "x", "y"});
  SheetChooser chooser;
  ASSERT_TRUE(chooser.OpenOn(std::move(book)).ok());
  EXPECT_EQ(chooser.SheetNames(), (std::vector<std::string>{"Words", "starts in row 2"}));
  EXPECT_EQ(chooser.SheetText(), "Words");

  // Opening a second workbook on the same chooser replaces the first. When no sheet of it
  // qualifies, the old sheet names must be gone too, and Check reports a lost workbook instead of
  // a choice from the earlier one.
  auto none = std::make_unique<FakeWorkbook>();
  none->AddSheet("starts in row 3").Row(3, {"a", "b"});
  none->AddSheet("one column").Row(1, {"a"}).Row(2, {"b"});
  EXPECT_EQ(chooser.OpenOn(std::move(none)).message(), t::kNoQualifyingSheet);
  EXPECT_TRUE(chooser.SheetNames().empty());
  EXPECT_EQ(chooser.Check().status.message(), t::kWorkbookLost);
}

TEST(SheetChooserTest, AWorkbookThatDoesNotOpenNamesThePathAndTheReason) {
  SheetChooser chooser;
  std::string message = chooser.Open("/nonexistent/book.xls").message();
  // rfind with position 0 can match only at the very start, so this tests a prefix: path, fixed
  // text, line break.
  EXPECT_EQ(message.rfind(std::string("/nonexistent/book.xls") + t::kCannotOpenSuffix + "\r\n", 0),
            0u)
      << message;
  // The wording of the reason is left open. Only the length is checked, which must exceed that of
  // the path by more than 30 bytes.
  EXPECT_GT(message.size(), std::string("/nonexistent/book.xls").size() + 30) << message;
}

// The example sheet: English, 品詞, 意味 over apple, 名詞, りんご, with a
// nameless and a blank-named column after them.
std::unique_ptr<FakeWorkbook> ExampleBook() {
  auto book = std::make_unique<FakeWorkbook>();
  book->AddSheet("Sheet1")
      .Row(1, {"English", "品詞", "意味", "", "   "})
      .Row(2, {"apple", "名詞", "りんご", "D2", "E2"})
      .Row(3, {"pear", "名詞", "なし"});
  return book;
}

TEST(SheetChooserTest, ColumnListsAndTheirDefaults) {
  SheetChooser chooser;
  ASSERT_TRUE(chooser.OpenOn(ExampleBook()).ok());
  // A column without a name gets its letters alone, while a name made of blanks is kept as it is,
  // which is why D and E look different.
  const std::vector<std::string> labels = {"A列 : English", "B列 : 品詞", "C列 : 意味", "D列",
                                           "E列 :    "};
  EXPECT_EQ(chooser.ColumnLabels(), labels);
  // The last column is not offered for the headword and the first not for the meaning, because the
  // meaning has to lie to the right of the headword. begin() and end() come from two separate
  // calls, so the accessor has to hand out the same storage each time, not a fresh vector.
  EXPECT_EQ(std::vector<std::string>(chooser.WordColumnEntries().begin(),
                                     chooser.WordColumnEntries().end()),
            std::vector<std::string>(labels.begin(), labels.end() - 1));
  EXPECT_EQ(std::vector<std::string>(chooser.MeaningColumnEntries().begin(),
                                     chooser.MeaningColumnEntries().end()),
            std::vector<std::string>(labels.begin() + 1, labels.end()));
  // Right after opening, the headword is the first column and the meaning the second, each as a
  // range of one.
  EXPECT_EQ(chooser.Text(ColumnList::kWordBegin), "A列 : English");
  EXPECT_EQ(chooser.Text(ColumnList::kWordEnd), "A列 : English");
  EXPECT_EQ(chooser.Text(ColumnList::kMeaningBegin), "B列 : 品詞");
  EXPECT_EQ(chooser.Text(ColumnList::kMeaningEnd), "B列 : 品詞");
  EXPECT_EQ(chooser.SampleText(), "apple" + kRule + "名詞");

  ColumnCheck check = chooser.Check();
  EXPECT_TRUE(check.status.ok());
  EXPECT_EQ(check.choice.sheetName, "Sheet1");
  // Columns in the choice are numbered from 1, as ColumnFromLetters numbers them.
  EXPECT_EQ(check.choice.wordBeginCol, 1);
  EXPECT_EQ(check.choice.wordEndCol, 1);
  EXPECT_EQ(check.choice.meaningBeginCol, 2);
  EXPECT_EQ(check.choice.meaningEndCol, 2);
}

TEST(SheetChooserTest, PreviewOfRowTwo) {
  SheetChooser chooser;
  ASSERT_TRUE(chooser.OpenOn(ExampleBook()).ok());
  struct Case {
    const char *wordBegin, *wordEnd, *meaningBegin, *meaningEnd;
    std::string sample;
  };
  // Several headword columns are joined with nothing between them, as in "apple名詞". A meaning of
  // one column is shown bare; with more, each named column gets its name in 【】 on a line above its
  // text, and the columns are separated by line breaks. F to G are two empty cells, so only the
  // break between them remains.
  for (const Case& c : std::vector<Case>{
           {"A", "A", "B", "C", "apple" + kRule + "【品詞】\r\n名詞\r\n【意味】\r\nりんご"},
           {"A", "A", "C", "C", "apple" + kRule + "りんご"},
           {"a", "B", "C列 : 意味", "c", "apple名詞" + kRule + "りんご"},
           // Nameless and blank-named columns give their text alone.
           {"A", "A", "C", "E", "apple" + kRule + "【意味】\r\nりんご\r\nD2\r\nE2"},
           // Beyond the used range: empty cells.
           {"A", "A", "F", "G", "apple" + kRule + "\r\n"},
       }) {
    // The chooser keeps its texts from case to case, so all four are set each time and the preview
    // is read only after the last. In between, the texts may form a range that is not valid.
    chooser.SetText(ColumnList::kWordBegin, c.wordBegin);
    chooser.SetText(ColumnList::kWordEnd, c.wordEnd);
    chooser.SetText(ColumnList::kMeaningBegin, c.meaningBegin);
    chooser.SetText(ColumnList::kMeaningEnd, c.meaningEnd);
    EXPECT_EQ(chooser.SampleText(), c.sample)
        << c.wordBegin << c.wordEnd << c.meaningBegin << c.meaningEnd;
  }
}

TEST(SheetChooserTest, CheckMessagesInTheirOrder) {
  SheetChooser chooser;
  ASSERT_TRUE(chooser.OpenOn(ExampleBook()).ok());
  struct Case {
    const char *wordBegin, *wordEnd, *meaningBegin, *meaningEnd;
    const char* message;
  };
  // The four texts are parsed before the ranges are compared. In the first row both headword ends
  // are wrong and the message about the begin wins; "x" is no error there, being column 24. B to C
  // with C to D fails because the meaning must start after the last headword column, not on it.
  for (const Case& c : std::vector<Case>{
           {"4", "4", "x", "x", t::kWordBeginInvalid},
           {"A", "", "x", "x", t::kWordEndInvalid},
           {"A", "A", "1", "x", t::kMeaningBeginInvalid},
           {"A", "A", "B", "B1 : x", t::kMeaningEndInvalid},
           {"B", "A", "C", "C", t::kWordEndBeforeBegin},
           {"B", "C", "C", "D", t::kMeaningNotAfterWord},
           {"A", "B", "A", "C", t::kMeaningNotAfterWord},
           {"A", "A", "C", "B", t::kMeaningEndBeforeBegin},
           // D lies beyond the used range of the headword lists and is fine.
           {"D", "D", "XFD", "XFD", ""},
       }) {
    chooser.SetText(ColumnList::kWordBegin, c.wordBegin);
    chooser.SetText(ColumnList::kWordEnd, c.wordEnd);
    chooser.SetText(ColumnList::kMeaningBegin, c.meaningBegin);
    chooser.SetText(ColumnList::kMeaningEnd, c.meaningEnd);
    ColumnCheck check = chooser.Check();
    EXPECT_EQ(check.status.message(), c.message)
        << c.wordBegin << c.wordEnd << c.meaningBegin << c.meaningEnd;
    // An empty message stands for a valid choice. For the others the preview shows the same text
    // that Check returns.
    if (*c.message) {
      EXPECT_EQ(chooser.SampleText(), c.message);
    }
  }
}

TEST(SheetChooserTest, TheSheetTextNamesAnySheetOfTheWorkbook) {
  auto book = std::make_unique<FakeWorkbook>();
  auto& words = book->AddSheet("Words").Row(1, {"w", "m"}).Row(2, {"apple", "りんご"});
  for (int32_t r = 3; r <= 100; ++r) words.Row(r, {"x", "y"});
  book->AddSheet("Late").Row(3, {"x", "y", "z"}).Row(4, {"1", "2", "3"});
  // The chooser takes ownership below. This plain pointer stays usable only while the chooser
  // still holds the book.
  FakeWorkbook* fake = book.get();
  SheetChooser chooser;
  // Row 3 is the first one past the two that are needed, so the highest row visited may be 3
  // although the sheet has 100.
  ASSERT_TRUE(chooser.OpenOn(std::move(book)).ok());
  // Only rows 1 and 2 are read for the lists and the preview.
  EXPECT_EQ(fake->highestRowVisited, 3);
  EXPECT_EQ(chooser.ColumnLabels(), (std::vector<std::string>{"A列 : w", "B列 : m"}));

  // A name that is no sheet: the message, the lists as they were.
  chooser.SetSheetText("Wor");
  // "Wor" is the beginning of a sheet name, which is not enough: the name has to match as a whole.
  EXPECT_EQ(chooser.SampleText(), t::kNoSuchSheet);
  EXPECT_EQ(chooser.Check().status.message(), t::kNoSuchSheet);
  EXPECT_EQ(chooser.ColumnLabels(), (std::vector<std::string>{"A列 : w", "B列 : m"}));

  // A sheet that is not offered can still be typed; its row 2 is empty.
  chooser.SetSheetText("late");
  // Case is ignored, so "late" finds "Late". Its row 1 is empty, hence labels without names, but
  // the three columns filled further down are still counted.
  EXPECT_EQ(chooser.ColumnLabels(), (std::vector<std::string>{"A列", "B列", "C列"}));
  EXPECT_EQ(chooser.SampleText(), kRule);
  // The choice carries the name as the workbook spells it, not as it was typed.
  EXPECT_EQ(chooser.Check().choice.sheetName, "Late");

  chooser.SetSheetText("WORDS");
  EXPECT_EQ(chooser.SampleText(), "apple" + kRule + "りんご");
}

TEST(SheetChooserTest, ASheetWhoseFirstRowsCannotBeReadSaysSo) {
  auto book = std::make_unique<FakeWorkbook>();
  auto& sheet = book->AddSheet("Broken").Row(1, {"w", "m"}).Row(2, {"a", "b"});
  // The fault has to be set before the book is handed over. It strikes in row 2, one of the two
  // rows read for the lists and the preview.
  sheet.faultRow = 2;
  sheet.fault = Status::Error(StatusCode::kCorrupt, "セル A2 の共有文字列の番号 9 が範囲外です");
  SheetChooser chooser;
  // Opening still succeeds. The fault belongs to the sheet, so it appears in the preview and in
  // Check, the general text first and the reason on the next line.
  ASSERT_TRUE(chooser.OpenOn(std::move(book)).ok());
  EXPECT_EQ(chooser.SampleText(),
            std::string(t::kSheetUnreadable) + "\r\nセル A2 の共有文字列の番号 9 が範囲外です");
  EXPECT_EQ(chooser.Check().status.message(), chooser.SampleText());
}

}  // namespace
}  // namespace mrv
