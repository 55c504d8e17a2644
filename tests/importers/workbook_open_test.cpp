/*
 * Checks how a workbook file is recognised and handed to a reader. Files are written to a scratch
 * folder under misleading or plain names, opened through OpenWorkbook, and judged by their sheet
 * list or by the exact message of the failed Status. The cases cover renamed workbooks, files that
 * are no readable workbook, and a compound file, whose result is compared with that of
 * OpenXlsWorkbook called directly. A refused file has to leave the reader pointer null.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "importers/workbook.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_import_support.h"
#include "tests/support/workbook_dump.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

using mrv::testing::ReadFileBytes;
using mrv::testing::WriteFileBytes;
using ::testing::ElementsAre;

std::vector<std::string> SheetsOf(const std::string& path) {
  std::unique_ptr<WorkbookReader> reader;
  Status status = OpenWorkbook(path, &reader);
  EXPECT_TRUE(status) << path << ": " << status.message();
  std::vector<std::string> sheets;
  // A failed open is recorded above without ending the test, so a null reader has to be passed
  // over here.
  if (reader)
    for (const SheetInfo& sheet : reader->Sheets()) sheets.push_back(mrvtest::DescribeSheet(sheet));
  return sheets;
}

TEST(WorkbookOpenTest, ReaderIsChosenByContentNotByName) {
  mrvtest::ScratchFolder folder;
  std::string xlsx = ReadFileBytes(mrvtest::FixturePath("workbooks-readers/calc_saved.xlsx"));
  std::string ods = ReadFileBytes(mrvtest::FixturePath("workbooks-readers/calc_saved.ods"));
  // Contents and extensions are crossed, and one file has no extension; the same three sheets must
  // come out of each.
  WriteFileBytes(folder.File("book.ods"), xlsx);
  WriteFileBytes(folder.File("sheet.xls"), ods);
  WriteFileBytes(folder.File("noname"), xlsx);
  for (std::string path : {folder.File("book.ods"), folder.File("sheet.xls"), folder.File("noname"),
                           mrvtest::FixturePath("workbooks-readers/calc_saved.xlsm")})
    EXPECT_THAT(SheetsOf(path), ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty")) << path;
}

TEST(WorkbookOpenTest, OtherFilesGetTheirMessage) {
  mrvtest::ScratchFolder folder;
  std::string xlsx = ReadFileBytes(mrvtest::FixturePath("workbooks-readers/calc_saved.xlsx"));
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const std::string neither =
      "zip ファイルですが、Excel のブック（xl/workbook.xml）も OpenDocument の表計算文書"
      "（content.xml）も入っていません";
  // Half a zip file loses its directory, which stands at the end. The text document does contain
  // content.xml, so the presence of that entry is not enough. The BIFF4 bytes need an explicit
  // length because a zero byte would end the string early.
  const Case cases[] = {
      {"empty", "", "ファイルが空です"},
      {"text", "English,意味\napple,りんご\n",
       "Excel のブック（.xls、.xlsx、.xlsm）でも OpenDocument の表計算文書（.ods）でもありません"},
      {"cut short", xlsx.substr(0, xlsx.size() / 2),
       "zip ファイルが途中で切れているか、壊れています（目録が見つかりません）"},
      {"other zip", mrvtest::ZipBytes({{"readme.txt", "hello"}}), neither},
      // A BIFF4 worksheet: a bare BOF record, no compound file.
      {"biff4", std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8),
       "Excel 95 以前の形式のブックは読めません。Excel 97-2003 以降の形式で保存し直してください"},
      {"text document",
       mrvtest::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"content.xml", "<office:document-content/>"}}),
       neither},
  };
  for (const Case& c : cases) {
    std::string path = folder.File(c.name);
    WriteFileBytes(path, c.bytes);
    std::unique_ptr<WorkbookReader> reader;
    EXPECT_EQ(OpenWorkbook(path, &reader).message(), c.message) << c.name;
    EXPECT_EQ(reader, nullptr) << c.name;
  }
  std::unique_ptr<WorkbookReader> reader;
  EXPECT_EQ(OpenWorkbook(folder.File("missing"), &reader).message(), "ファイルを開けませんでした");
}

TEST(WorkbookOpenTest, CompoundFilesGoToTheXlsReader) {
  mrvtest::ScratchFolder folder;
  std::string path = folder.File("old.xlsx");
  // The eight signature bytes and 504 zeros make 512, the size of a compound file header. The two
  // calls are compared with each other, so no particular message is required.
  WriteFileBytes(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  std::unique_ptr<WorkbookReader> viaOpen, viaXls;
  Status opened = OpenWorkbook(path, &viaOpen);
  Status direct = OpenXlsWorkbook(path, &viaXls);
  EXPECT_EQ(opened.ok(), direct.ok());
  EXPECT_EQ(opened.message(), direct.message());
}

}  // namespace
}  // namespace mrv
