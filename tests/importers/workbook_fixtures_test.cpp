// The workbooks a spreadsheet application wrote, in each format, read and
// shown as the sheet shows them: every cell's displayed text.
#include "tests/support/workbook_fixtures.h"

#include <gtest/gtest.h>

#include "importers/number_format.h"
#include "importers/workbook.h"

namespace mrv {
namespace {

// The parameter is the file extension, which picks both the workbook and its expected texts; the
// sheet names and the used ranges checked at the end must be the same in each format.
class WorkbookFixtureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkbookFixtureTest, EveryCellShowsWhatTheSheetShows) {
  if (testing::WorkbookReadersMissing()) GTEST_SKIP() << "the workbook readers are not built in";
  const std::string path = testing::WorkbookFixture(std::string("dictionary.") + GetParam());
  std::unique_ptr<WorkbookReader> book;
  Status s = OpenWorkbook(path, &book);
  ASSERT_TRUE(s.ok()) << s.message();
  std::map<testing::CellAt, std::string> shown;
  std::vector<std::string> names;
  for (size_t i = 0; i < book->Sheets().size(); ++i) {
    const SheetInfo& sheet = book->Sheets()[i];
    names.push_back(sheet.name);
    s = book->ReadCells(i, [&](int32_t row, int32_t column, const CellValue& cell) {
      // Date1904 goes along because the same date number means another day in a workbook that
      // counts from 1904. Cells without visible text are left out, so an unexpected visible cell
      // fails the comparison as well as a missing one.
      std::string text = DisplayedText(cell, book->Date1904());
      if (!text.empty()) shown[{sheet.name, row, column}] = text;
      return true;
    });
    ASSERT_TRUE(s.ok()) << sheet.name << ": " << s.message();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Notes", "List", "Words", "Cities", "Typed"}));
  EXPECT_EQ(shown, testing::ExpectedDisplayedTexts("dictionary", GetParam()));

  // The used ranges the sheet filter goes by.
  const auto& sheets = book->Sheets();
  // Notes starts in row 3 and List has one column, the two grounds on which the sheet chooser
  // refuses a sheet; Words qualifies.
  EXPECT_EQ(std::make_tuple(sheets[0].firstRow, sheets[0].firstColumn, sheets[0].lastColumn),
            std::make_tuple(3, 1, 2));
  EXPECT_EQ(std::make_tuple(sheets[1].firstColumn, sheets[1].lastColumn), std::make_tuple(1, 1));
  EXPECT_EQ(std::make_tuple(sheets[2].firstRow, sheets[2].lastRow, sheets[2].lastColumn),
            std::make_tuple(1, 7, 6));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookFixtureTest, ::testing::Values("xlsx", "xls", "ods"));

}  // namespace
}  // namespace mrv
