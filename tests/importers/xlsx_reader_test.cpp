#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xlsx_package.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/workbook_dump.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

using mrvtest::DumpWorkbook;
using mrvtest::ZipBytes;
using mrvtest::ZipParts;
using ::testing::ElementsAre;

const std::string kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string Relationship(const std::string& id, const std::string& type,
                         const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

std::string Relationships(const std::string& items) {
  return kXmlDecl + "<Relationships xmlns=\"" + kPackageRelNs + "\">" + items + "</Relationships>";
}

std::string Worksheet(const std::string& sheetData, const std::string& before = "") {
  return kXmlDecl + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" + before +
         "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

// A workbook as Excel lays it out: xl/workbook.xml with its worksheets,
// shared strings and styles when given.
struct Book {
  std::vector<std::pair<std::string, std::string>> sheets = {{"Sheet1", ""}};  // name, sheetData
  std::string strings;  // <si> items; no shared-strings part when empty
  std::string styles;   // the styleSheet's children; no styles part when empty
  std::string workbookPr;

  ZipParts Parts() const {
    std::string sheetList, rels;
    ZipParts parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
      std::string n = std::to_string(i + 1);
      sheetList += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n +
                   "\"/>";
      rels += Relationship("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
      parts.push_back({"xl/worksheets/sheet" + n + ".xml", Worksheet(sheets[i].second)});
    }
    if (!strings.empty()) {
      rels += Relationship("rIdS", "sharedStrings", "sharedStrings.xml");
      parts.push_back({"xl/sharedStrings.xml",
                       kXmlDecl + "<sst xmlns=\"" + kMainNs + "\">" + strings + "</sst>"});
    }
    if (!styles.empty()) {
      rels += Relationship("rIdT", "styles", "styles.xml");
      parts.push_back({"xl/styles.xml",
                       kXmlDecl + "<styleSheet xmlns=\"" + kMainNs + "\">" + styles + "</styleSheet>"});
    }
    parts.insert(parts.begin(),
                 {{"_rels/.rels", Relationships(Relationship("rId1", "officeDocument",
                                                             "xl/workbook.xml"))},
                  {"xl/workbook.xml", kXmlDecl + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" +
                                          kRelNs + "\">" + workbookPr + "<sheets>" + sheetList +
                                          "</sheets></workbook>"},
                  {"xl/_rels/workbook.xml.rels", Relationships(rels)}});
    return parts;
  }
};

Status Open(const ZipParts& parts, std::unique_ptr<WorkbookReader>* reader,
            int64_t partLimit = kMaxZipPartBytes) {
  std::unique_ptr<ZipArchive> zip;
  Status status = ZipArchive::OpenBytes(ZipBytes(parts), &zip);
  if (!status) return status;
  zip->set_part_limit(partLimit);
  return OpenXlsxFromZip(std::move(zip), reader);
}

mrvtest::WorkbookDump Dump(const ZipParts& parts) {
  std::unique_ptr<WorkbookReader> reader;
  Status status = Open(parts, &reader);
  EXPECT_TRUE(status) << status.message();
  if (!status) return {};
  return DumpWorkbook(*reader);
}

// The first failure of opening the workbook and reading every sheet.
std::string Failure(const ZipParts& parts, int64_t partLimit = kMaxZipPartBytes) {
  std::unique_ptr<WorkbookReader> reader;
  Status status = Open(parts, &reader, partLimit);
  if (!status) return status.message();
  return DumpWorkbook(*reader).status.message();
}

std::vector<std::string> Cells(const Book& book) {
  auto dump = Dump(book.Parts());
  EXPECT_TRUE(dump.status) << dump.status.message();
  return dump.cells.empty() ? std::vector<std::string>() : dump.cells[0];
}

TEST(XlsxReaderTest, WorkbookSavedByCalcReadsBackCellByCell) {
  std::unique_ptr<WorkbookReader> reader;
  Status status =
      OpenXlsxWorkbook(mrvtest::FixturePath("workbooks-readers/calc_saved.xlsx"), &reader);
  ASSERT_TRUE(status) << status.message();
  EXPECT_FALSE(reader->Date1904());
  auto dump = DumpWorkbook(*reader);
  ASSERT_TRUE(dump.status) << dump.status.message();
  EXPECT_THAT(dump.sheets, ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty"));
  EXPECT_THAT(dump.cells[0],
              ElementsAre("A1 text:English format:General id:164",
                          "B1 text:品詞 format:General id:164", "C1 text:意味 format:General id:164",
                          "D1 text:数 format:General id:164", "A2 text:apple format:General id:164",
                          "B2 text:名詞 format:General id:164",
                          "C2 text:りんご format:General id:164",
                          "D2 number:1234.5 format:#,##0.00 id:165",
                          "E2 number:36925 format:m/d/yyyy id:166",
                          "A3 text:New format:General id:164", "B3 text:York format:General id:164",
                          "C3 text:  spaced   format:General id:164",
                          "D3 number:45366 format:yyyy\\年m\\月d\\日 id:167",
                          "A4 text:apples format:General id:164",
                          "B4 error:#DIV/0! format:General id:164",
                          "C4 number:2469 format:General id:164", "D4 bool:1 format:General id:164",
                          "A5 text:two\nlines format:General id:164",
                          "B5 number:0.25 format:0% id:168", "C5 text: format:General id:164",
                          "B6 text:A6 is empty format:General id:164",
                          "A8 text:last row format:General id:164"));
  EXPECT_THAT(dump.cells[1], ElementsAre("C3 text:x format:General id:164",
                                         "D4 text:y format:General id:164"));
  EXPECT_THAT(dump.cells[2], ElementsAre());
}

TEST(XlsxReaderTest, WorkbookWrittenByOpenpyxlHasFormulasWithoutValues) {
  std::unique_ptr<WorkbookReader> reader;
  Status status =
      OpenXlsxWorkbook(mrvtest::FixturePath("workbooks-readers/openpyxl_written.xlsx"), &reader);
  ASSERT_TRUE(status) << status.message();
  auto dump = DumpWorkbook(*reader);
  ASSERT_TRUE(dump.status) << dump.status.message();
  EXPECT_THAT(dump.sheets, ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty"));
  EXPECT_THAT(dump.cells[0],
              ElementsAre("A1 text:English", "B1 text:品詞", "C1 text:意味", "D1 text:数",
                          "A2 text:apple", "B2 text:名詞", "C2 text:りんご", "D2 number:1234.5 id:4",
                          "E2 number:36925 id:14", "A3 text:New", "B3 text:York",
                          "C3 text:  spaced  ",
                          "D3 number:45366 format:yyyy\"年\"m\"月\"d\"日\" id:165", "A4 empty",
                          "B4 empty", "C4 empty", "D4 bool:1", "A5 text:two\nlines",
                          "B5 number:0.25 id:9", "C5 empty", "B6 text:A6 is empty",
                          "A8 text:last row"));
}

}  // namespace
}  // namespace mrv
