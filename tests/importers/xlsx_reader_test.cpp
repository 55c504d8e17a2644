/*
 * Checks an .xlsx reader by building small workbooks in memory and comparing what comes out with
 * expected text. A workbook starts as a Book or a hand-written list of named parts, may have parts
 * swapped or removed, is zipped into bytes and opened as a WorkbookReader. It is then flattened by
 * DumpWorkbook into one line per sheet and one per cell, or reduced by Failure to its first error
 * message. Two tests read saved fixture files instead, and the last one damages the zip bytes
 * themselves. The expected messages are compared word for word, so a change in the reader's
 * wording shows up here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xlsx_package.h"
#include "importers/xml_stream.h"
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

// The type is appended to kRelNs, so "worksheet" becomes that namespace plus "/worksheet".
// Relationships from another namespace, or with a TargetMode, have to be written out by hand.
// Nothing is escaped: the arguments must already be valid inside a double-quoted attribute.
std::string Relationship(const std::string& id, const std::string& type,
                         const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

// Wraps the items for either .rels part, the package's or the workbook's. An empty string gives a
// well-formed part without any relationship.
std::string Relationships(const std::string& items) {
  return kXmlDecl + "<Relationships xmlns=\"" + kPackageRelNs + "\">" + items + "</Relationships>";
}

// What is passed as before lands between the root's start tag and sheetData. Tests use that spot
// for a dimension element and for markup nested too deep ahead of the cells.
std::string Worksheet(const std::string& sheetData, const std::string& before = "") {
  return kXmlDecl + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" + before +
         "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

// A workbook as Excel lays it out: xl/workbook.xml with its worksheets,
// shared strings and styles when given.
struct Book {
  // One sheet with no cells by default, so Book().Parts() is already a workbook that opens, and a
  // test only has to fill sheets[0].second. Names and data are pasted in as raw XML.
  std::vector<std::pair<std::string, std::string>> sheets = {{"Sheet1", ""}};  // name, sheetData
  std::string strings;  // <si> items; no shared-strings part when empty
  std::string styles;   // the styleSheet's children; no styles part when empty
  // Raw XML placed ahead of the sheets element in xl/workbook.xml.
  std::string workbookPr;

  ZipParts Parts() const {
    std::string sheetList, rels;
    ZipParts parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
      // Numbers start at 1 and tie three places together: sheets[0] gets sheetId 1, relationship
      // rId1 and the part sheet1.xml. The sheet list and the relationships must use the same n, or
      // the workbook would point at a relationship that is not there.
      std::string n = std::to_string(i + 1);
      sheetList +=
          "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
      rels += Relationship("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
      parts.push_back({"xl/worksheets/sheet" + n + ".xml", Worksheet(sheets[i].second)});
    }
    // A table with no strings is left out together with its relationship. The ids rIdS and rIdT
    // cannot clash with the numbered rId1, rId2 and so on of the sheets.
    if (!strings.empty()) {
      rels += Relationship("rIdS", "sharedStrings", "sharedStrings.xml");
      parts.push_back({"xl/sharedStrings.xml",
                       kXmlDecl + "<sst xmlns=\"" + kMainNs + "\">" + strings + "</sst>"});
    }
    if (!styles.empty()) {
      rels += Relationship("rIdT", "styles", "styles.xml");
      parts.push_back({"xl/styles.xml", kXmlDecl + "<styleSheet xmlns=\"" + kMainNs + "\">" +
                                            styles + "</styleSheet>"});
    }
    // These parts are built last because they need the finished sheet list and relationships, yet
    // they go in front. The order is therefore package relationships, workbook, workbook
    // relationships, then the first sheet at index 3, which DamagedArchivesGetTheirMessage relies
    // on.
    parts.insert(
        parts.begin(),
        {{"_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "xl/workbook.xml"))},
         {"xl/workbook.xml", kXmlDecl + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                                 "\">" + workbookPr + "<sheets>" + sheetList +
                                 "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", Relationships(rels)}});
    return parts;
  }
};

// Works on its own copy, so the caller's list stays as it was. A name that matches no part changes
// nothing and adds nothing; the name must be spelled exactly as in Parts().
ZipParts Replaced(ZipParts parts, const std::string& name, const std::string& contents) {
  for (auto& part : parts)
    if (part.first == name) part.second = contents;
  return parts;
}

// Goes from parts to zip bytes to an archive to a reader, stopping at the first failure. The part
// limit has to be set before the archive is moved into OpenXlsxFromZip, as zip is no longer usable
// here afterwards.
Status Open(const ZipParts& parts, std::unique_ptr<WorkbookReader>* reader,
            int64_t partLimit = kMaxZipPartBytes) {
  std::unique_ptr<ZipArchive> zip;
  Status status = ZipArchive::OpenBytes(ZipBytes(parts), &zip);
  if (!status) return status;
  zip->set_part_limit(partLimit);
  return OpenXlsxFromZip(std::move(zip), reader);
}

// A workbook that does not open fails the test here and gives an empty dump. An error met later,
// while reading cells, is only kept in dump.status, so a caller that cares must check it;
// DamageEndsTheWalkAfterTheCellsBeforeIt depends on that.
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
  // An opening error hides whatever the sheets would have reported. When opening and reading both
  // succeed the result is an empty string, so an expected message of "" means the workbook is
  // readable.
  if (!status) return status.message();
  return DumpWorkbook(*reader).status.message();
}

// Gives the cells of the first sheet only. The check for an empty dump keeps a workbook that
// failed to open from being indexed at 0; the failure itself has already been recorded by then.
std::vector<std::string> Cells(const Book& book) {
  auto dump = Dump(book.Parts());
  EXPECT_TRUE(dump.status) << dump.status.message();
  return dump.cells.empty() ? std::vector<std::string>() : dump.cells[0];
}

// Shows the shape of a dump line: reference, type and value, then the format code and its id when
// there are any. Dates stay plain serial numbers, so E2 is 36925 and only its format m/d/yyyy
// marks it as a date. C5 holds an empty string and is listed, while A6 holds nothing and has no
// line.
TEST(XlsxReaderTest, WorkbookSavedByCalcReadsBackCellByCell) {
  auto dump = mrvtest::DumpWorkbookFile(mrvtest::FixturePath("workbooks-readers/calc_saved.xlsx"),
                                        OpenXlsxWorkbook);
  // An ASSERT, since the lines below index three sheets and would run past the end if there were
  // fewer.
  ASSERT_EQ(dump.cells.size(), 3u);
  EXPECT_FALSE(dump.date1904);
  EXPECT_THAT(dump.sheets, ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty"));
  EXPECT_THAT(
      dump.cells[0],
      ElementsAre("A1 text:English format:General id:164", "B1 text:品詞 format:General id:164",
                  "C1 text:意味 format:General id:164", "D1 text:数 format:General id:164",
                  "A2 text:apple format:General id:164", "B2 text:名詞 format:General id:164",
                  "C2 text:りんご format:General id:164", "D2 number:1234.5 format:#,##0.00 id:165",
                  "E2 number:36925 format:m/d/yyyy id:166", "A3 text:New format:General id:164",
                  "B3 text:York format:General id:164", "C3 text:  spaced   format:General id:164",
                  "D3 number:45366 format:yyyy\\年m\\月d\\日 id:167",
                  "A4 text:apples format:General id:164", "B4 error:#DIV/0! format:General id:164",
                  "C4 number:2469 format:General id:164", "D4 bool:1 format:General id:164",
                  "A5 text:two\nlines format:General id:164", "B5 number:0.25 format:0% id:168",
                  "C5 text: format:General id:164", "B6 text:A6 is empty format:General id:164",
                  "A8 text:last row format:General id:164"));
  EXPECT_THAT(dump.cells[1],
              ElementsAre("C3 text:x format:General id:164", "D4 text:y format:General id:164"));
  EXPECT_THAT(dump.cells[2], ElementsAre());
}

// Formula cells saved without a result, such as A4, still appear, as empty. Formats that the file
// gives only by built-in number show an id without a code (D2 has id:4), while D3 has a code of
// its own and shows both. Cells in the General format show neither.
TEST(XlsxReaderTest, WorkbookWrittenByOpenpyxlHasFormulasWithoutValues) {
  auto dump = mrvtest::DumpWorkbookFile(
      mrvtest::FixturePath("workbooks-readers/openpyxl_written.xlsx"), OpenXlsxWorkbook);
  ASSERT_EQ(dump.cells.size(), 3u);
  EXPECT_THAT(dump.sheets, ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty"));
  EXPECT_THAT(
      dump.cells[0],
      ElementsAre("A1 text:English", "B1 text:品詞", "C1 text:意味", "D1 text:数", "A2 text:apple",
                  "B2 text:名詞", "C2 text:りんご", "D2 number:1234.5 id:4",
                  "E2 number:36925 id:14", "A3 text:New", "B3 text:York", "C3 text:  spaced  ",
                  "D3 number:45366 format:yyyy\"年\"m\"月\"d\"日\" id:165", "A4 empty", "B4 empty",
                  "C4 empty", "D4 bool:1", "A5 text:two\nlines", "B5 number:0.25 id:9", "C5 empty",
                  "B6 text:A6 is empty", "A8 text:last row"));
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

TEST(XlsxReaderTest, SharedStringsLeavePhoneticRunsOutAndJoinRichRuns) {
  Book book;
  // The items are numbered from 0 in this order, and the cells below refer to them by that number.
  // The last one, with no text at all, must still take number 6. Item 4 mixes the escapes: _x000D_
  // becomes a carriage return, _x005F_ an underscore that must not start a new escape with the
  // x0041_ after it, and the pair D83D, DE00 one character, U+1F600.
  book.strings =
      // Japanese Excel records the reading typed through the input method.
      "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>カンジ</t></rPh>"
      "<phoneticPr fontId=\"1\" type=\"noConversion\"/></si>"
      "<si><r><rPr><b/></rPr><t>東京</t></r><r><t xml:space=\"preserve\"> 都</t></r>"
      "<rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><rPh sb=\"3\" eb=\"4\"><t>ト</t></rPh></si>"
      "<si><t xml:space=\"preserve\">  kept  </t></si>"
      "<si><t>\n  trimmed\n</t></si>"
      "<si><t>a_x000D_&#10;b_x005F_x0041_c_xD83D__xDE00_</t></si>"
      "<si><t>lone _xD800_ surrogate, not an escape _x12_</t></si>"
      "<si/>";
  // G1 has blanks around its index, which must still be read as 6.
  book.sheets[0].second =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
      "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c>"
      "<c r=\"G1\" t=\"s\"><v> 6 </v></c></row>";
  // D1 loses its outer white space because its t element lacks xml:space="preserve", which C1 has.
  // In F1 the lone surrogate turns into U+FFFD, the bytes EF BF BD, and _x12_ stays as written
  // because an escape needs four hex digits.
  EXPECT_THAT(Cells(book),
              ElementsAre("A1 text:漢字", "B1 text:東京 都", "C1 text:  kept  ", "D1 text:trimmed",
                          "E1 text:a\r\nb_x0041_c😀",
                          "F1 text:lone \xEF\xBF\xBD surrogate, not an escape _x12_", "G1 text:"));
}

TEST(XlsxReaderTest, SharedStringsPastWhatTheQuickScannerReadsComeFromExpat) {
  // The comment and the CDATA section stop the quick scanner after the
  // first string; expat reads the part again from its start.
  Book book;
  book.strings = "<si><t>a</t></si><!-- note --><si><t><![CDATA[b<c]]></t></si><si><t>d</t></si>";
  book.sheets[0].second =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c></row>";
  // Also shows that the second reading does not add to the first. If the "a" already found were
  // kept, the table would be a, a, b<c, d, and B1 with index 1 would read "a" instead of "b<c".
  EXPECT_THAT(Cells(book), ElementsAre("A1 text:a", "B1 text:b<c", "C1 text:d"));
}

TEST(XlsxReaderTest, CellTypesAndInlineStrings) {
  Book book;
  // Has a cell for each way of storing a value. Formula text in f must not leak into the value,
  // the phonetic よみ must not join the inline text, and the _x000D_ escape is decoded in a str
  // result just as in shared strings. H2 has a style but no value, and is still reported.
  book.sheets[0].second =
      "<row r=\"2\">"
      "<c r=\"A2\" t=\"inlineStr\"><is><t>inline</t><rPh><t>よみ</t></rPh></is></c>"
      "<c r=\"B2\" t=\"inlineStr\"><is><r><t>ri</t></r><r><t>ch</t></r></is></c>"
      "<c r=\"C2\" t=\"str\"><f>\"x\"&amp;\"_x000D_\"</f><v>x_x000D_</v></c>"
      "<c r=\"D2\" t=\"b\"><v>0</v></c><c r=\"E2\" t=\"e\"><f>NA()</f><v>#N/A</v></c>"
      "<c r=\"F2\"><v>-1.5E-3</v></c><c r=\"G2\" t=\"n\"><f>1+1</f><v>2</v></c>"
      "<c r=\"H2\" s=\"0\"/><c r=\"I2\" t=\"d\"><v>2024-03-15T12:00:00</v></c>"
      "<c r=\"J2\" t=\"d\"><v>1900-02-28</v></c></row>";
  // ISO dates become serial numbers: noon on 2024-03-15 is day 45366 plus 0.5. For 1900-02-28 the
  // count is 31 + 28 = 59, so 1900-01-01 is day 1.
  EXPECT_THAT(Cells(book), ElementsAre("A2 text:inline", "B2 text:rich", "C2 text:x\r", "D2 bool:0",
                                       "E2 error:#N/A", "F2 number:-0.0015", "G2 number:2",
                                       "H2 empty", "I2 number:45366.5", "J2 number:59"));
}

TEST(XlsxReaderTest, PositionsFollowOnWithoutReferences) {
  Book book;
  // A missing reference continues from the last position, and a cell's own reference can move its
  // row. The third row would be row 5 by counting, but B7 makes it row 7, so the row after it is
  // 8.
  book.sheets[0].second =
      "<row><c><v>1</v></c><c><v>2</v></c></row>"                   // row 1, A and B
      "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"  // D4 follows C4
      "<row><c r=\"B7\"><v>5</v></c></row>"     // a row without r takes its cell's
      "<row><c><v>6</v></c></row>"              // and the next follows that one
      "<rows><c r=\"A9\"><v>7</v></c></rows>";  // no row, no cell
  auto dump = Dump(book.Parts());
  ASSERT_TRUE(dump.status) << dump.status.message();
  // The range ends at row 8: the A9 inside the unknown rows element counts neither here nor among
  // the cells.
  EXPECT_THAT(dump.sheets, ElementsAre("Sheet1 A1:D8"));
  EXPECT_THAT(dump.cells[0], ElementsAre("A1 number:1", "B1 number:2", "C4 number:3", "D4 number:4",
                                         "B7 number:5", "A8 number:6"));
}

TEST(XlsxReaderTest, UsedRangeComesFromTheCellsNotFromTheDimension) {
  // Tries no dimension, one that is too small and one that is far too large. The same range must
  // come out of all three.
  for (const char* dimension : {"", "<dimension ref=\"A1\"/>", "<dimension ref=\"A1:Z9999\"/>"}) {
    ZipParts parts = Book().Parts();
    for (auto& [name, contents] : parts)
      if (name == "xl/worksheets/sheet1.xml")
        contents = Worksheet(
            "<row r=\"3\" spans=\"2:5\"><c r=\"E3\"><v>1</v></c></row>"
            "<row r=\"9\"><c r=\"B9\" s=\"1\"/></row>"     // a formatted blank counts
            "<row r=\"12\" customFormat=\"1\" s=\"1\"/>",  // a formatted row without cells does not
            dimension);
    auto dump = Dump(parts);
    // Rows 3 to 9 and columns B to E come from just two cells, E3 and B9. Row 12 would stretch the
    // range to E12 if rows without cells counted.
    EXPECT_THAT(dump.sheets, ElementsAre("Sheet1 B3:E9")) << dimension;
  }
}

TEST(XlsxReaderTest, UsedRangeOfSheetsWrittenInEveryWayXmlAllows) {
  // Comments, CDATA sections, references in attributes, other encodings,
  // prefixes and odd quoting: whatever the quick range pass does not
  // follow, the range is still that of the cells.
  const std::string ns = "xmlns:x=\"" + kMainNs + "\"";
  // Each xml replaces the whole sheet part, so a case also controls the declaration, the encoding
  // and the root element.
  struct Case {
    const char* name;
    std::string xml;
    const char* range;
  };
  // References such as Z2 and Z9 are decoys inside a comment, a CDATA section or a processing
  // instruction; taken for a cell, the first would widen B2:B2 to B2:Z2. The reference &#67;2
  // spells C2, as 67 is the code of C. Apart from the prefixed one, these worksheets declare no
  // namespace and must be read all the same.
  const Case cases[] = {
      {"comment",
       kXmlDecl + "<worksheet><sheetData><row r=\"2\"><c r=\"B2\"/><!-- <c r=\"Z2\"/> -->"
                  "</row></sheetData></worksheet>",
       "Sheet1 B2:B2"},
      {"CDATA",
       kXmlDecl + "<worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>"
                  "<![CDATA[<c r=\"Z2\"/>]]></t></is></c></row></sheetData></worksheet>",
       "Sheet1 B2:B2"},
      {"character reference",
       kXmlDecl + "<worksheet><sheetData><row r=\"2\"><c r=\"&#67;2\"/>"
                  "</row></sheetData></worksheet>",
       "Sheet1 C2:C2"},
      {"prefixes and quotes",
       "<x:worksheet " + ns +
           "><x:sheetData><x:row r='3' ><x:c\nr = 'D3'/>"
           "</x:row ></x:sheetData></x:worksheet>",
       "Sheet1 D3:D3"},
      {"no declaration, a byte-order mark",
       "\xEF\xBB\xBF<worksheet><sheetData><row><c/></row>"
       "</sheetData></worksheet>",
       "Sheet1 A1:A1"},
      {"processing instruction",
       kXmlDecl + "<worksheet><?pi <c r=\"Z9\"/>?><sheetData><row><c/>"
                  "</row></sheetData></worksheet>",
       "Sheet1 A1:A1"},
      {"Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row>"
       "<c t=\"inlineStr\"><is><t>\xE9</t></is></c></row></sheetData></worksheet>",
       "Sheet1 A1:A1"},
      {"text holding >",
       kXmlDecl + "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>a > b"
                  "</t></is></c><c/></row></sheetData></worksheet>",
       "Sheet1 A1:B1"},
  };
  for (const Case& c : cases) {
    auto dump = Dump(Replaced(Book().Parts(), "xl/worksheets/sheet1.xml", c.xml));
    EXPECT_THAT(dump.sheets, ElementsAre(c.range)) << c.name;
    // A right range alone is not enough: the status shows whether the cells could be read from the
    // same XML too.
    EXPECT_TRUE(dump.status) << c.name << ": " << dump.status.message();
  }
}

TEST(XlsxReaderTest, NumberFormatsComeFromTheCellStyles) {
  Book book;
  // A cell's s counts the xf entries of cellXfs only. The entry in cellStyleXfs comes first as a
  // trap: if it were counted, A1 would get id 10 and B1, with s=1, would get id 0 instead of 164.
  // The file's own code for id 14 goes before the built-in one, while id 22 has no code in the
  // file and is reported by number alone.
  book.styles =
      "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
      "<numFmt numFmtId=\"14\" formatCode=\"yyyy/mm/dd\"/></numFmts>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"10\"/></cellStyleXfs>"
      "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
      "<xf numFmtId=\"22\"/></cellXfs>";
  book.sheets[0].second =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>1</v></c>"
      "<c r=\"C1\" s=\"2\"><v>1</v></c><c r=\"D1\" s=\"3\"><v>1</v></c>"
      "<c r=\"E1\" s=\"9\"><v>1</v></c><c r=\"F1\" s=\"x\"><v>1</v></c></row>";
  // Style 9 is not defined and "x" is no index: General, as Excel shows them.
  EXPECT_THAT(Cells(book), ElementsAre("A1 number:1", "B1 number:1 format:0.000 id:164",
                                       "C1 number:1 format:yyyy/mm/dd id:14", "D1 number:1 id:22",
                                       "E1 number:1", "F1 number:1"));
}

TEST(XlsxReaderTest, WorksheetsInTabOrderByRelationshipsWhereverTheyPoint) {
  // The main part in a folder of its own, found through _rels/.rels; sheet
  // parts by absolute and by relative targets; a chart sheet and a macro
  // sheet left out; tab order from the workbook, not from the relationships.
  std::string wb = kXmlDecl + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                   "\"><workbookPr date1904=\"1\"/><sheets>"
                   "<sheet name=\"Zweite\" sheetId=\"2\" r:id=\"rId2\"/>"
                   "<sheet name=\"Chart1\" sheetId=\"3\" r:id=\"rId3\"/>"
                   "<sheet name=\"Macro1\" sheetId=\"4\" r:id=\"rId4\"/>"
                   "<sheet name=\"A_x0026_B\" sheetId=\"1\" r:id=\"rId1\" state=\"hidden\"/>"
                   "</sheets></workbook>";
  // Targets are relative to the folder of book/main.xml, so ../parts/./second.xml is
  // parts/second.xml, and a leading slash starts at the package root. The macro sheet's type is in
  // another namespace, which Relationship() cannot produce. The external hyperlink names no part
  // of the package and must not get in the way.
  std::string rels =
      Relationship("rId1", "worksheet", "/parts/first.xml") +
      Relationship("rId2", "worksheet", "../parts/./second.xml") +
      Relationship("rId3", "chartsheet", "chart.xml") +
      "<Relationship Id=\"rId4\" Type=\"http://schemas.microsoft.com/office/2006/relationships/"
      "xlMacrosheet\" Target=\"macro.xml\"/>" +
      Relationship("rId5", "sharedStrings", "../strings.xml") +
      "<Relationship Id=\"rId6\" Type=\"" + kRelNs +
      "/hyperlink\" Target=\"http://example.com/\" TargetMode=\"External\"/>";
  // PARTS/First.xml is stored in a different case from its target /parts/first.xml and must still
  // be found. The chart and macro parts do exist, so those sheets are left out for their
  // relationship type and not for want of a part.
  ZipParts parts = {
      {"_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "/book/main.xml"))},
      {"book/main.xml", wb},
      {"book/_rels/main.xml.rels", Relationships(rels)},
      {"PARTS/First.xml", Worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")},
      {"parts/second.xml", Worksheet("<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>")},
      {"book/chart.xml", "<chartsheet/>"},
      {"book/macro.xml", "<xm:macrosheet/>"},
      {"strings.xml", kXmlDecl + "<sst xmlns=\"" + kMainNs + "\"><si><t>first</t></si></sst>"}};
  std::unique_ptr<WorkbookReader> reader;
  Status status = Open(parts, &reader);
  ASSERT_TRUE(status) << status.message();
  EXPECT_TRUE(reader->Date1904());
  auto dump = DumpWorkbook(*reader);
  ASSERT_TRUE(dump.status) << dump.status.message();
  // The hidden sheet is listed like the others, and the escape _x0026_ in its name is decoded to
  // &.
  EXPECT_THAT(dump.sheets, ElementsAre("Zweite B2:B2", "A&B A1:A1"));
  EXPECT_THAT(dump.cells, ElementsAre(ElementsAre("B2 number:2"), ElementsAre("A1 text:first")));
}

TEST(XlsxReaderTest, PartTargetsResolveAgainstTheSourcePart) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  };
  // An empty source stands for the package itself, so its targets start at the root. In
  // ./a//b/../c.xml the dot and the empty segment drop out and .. removes b, which leaves
  // xl/a/c.xml. From xl/ the first .. reaches the root and a second one leaves the package, which
  // gives an empty name. Results have no leading slash.
  const Case cases[] = {
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "../sheet.xml", "sheet.xml"},
      {"xl/workbook.xml", "./a//b/../c.xml", "xl/a/c.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "../../escape.xml", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePartTarget(c.source, c.target), c.part) << c.source << " + " << c.target;
}

TEST(XlsxReaderTest, DamageEndsTheWalkAfterTheCellsBeforeIt) {
  Book book;
  book.strings = "<si><t>a</t></si>";
  // The table has one string, so index 7 in C1 is the fault, and D1 is a good cell placed after
  // it.
  book.sheets[0].second =
      "<row r=\"1\"><c t=\"s\"><v>0</v></c><c><v>2</v></c><c t=\"s\"><v>7</v></c>"
      "<c><v>4</v></c></row>";
  auto dump = Dump(book.Parts());
  // The range still reaches D1, because finding it does not look at values. Opening succeeds for
  // the same reason, and the error appears only when the cells are read: A1 and B1 are delivered,
  // C1 ends the walk and D1 is not reached.
  EXPECT_THAT(dump.sheets, ElementsAre("Sheet1 A1:D1"));
  EXPECT_THAT(dump.cells[0], ElementsAre("A1 text:a", "B1 number:2"));
  EXPECT_EQ(dump.status.message(),
            "シート「Sheet1」（xl/worksheets/sheet1.xml）の 2 行目: セル C1: 共有文字列の番号 7 "
            "が範囲外です（共有文字列は 1 個）");
}

TEST(XlsxReaderTest, VisitorStopsTheWalk) {
  Book book;
  book.sheets[0].second = "<row r=\"1\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>";
  std::unique_ptr<WorkbookReader> reader;
  ASSERT_TRUE(Open(book.Parts(), &reader));
  int seen = 0;
  Status status =
      reader->ReadCells(0, [&](int32_t, int32_t, const CellValue&) { return ++seen < 2; });
  EXPECT_TRUE(status) << status.message();
  EXPECT_EQ(seen, 2);
  // ReadCells takes an index from 0, while the message counts from 1: index 1 in a book of one
  // sheet is reported as sheet number 2.
  EXPECT_EQ(reader->ReadCells(1, [](int32_t, int32_t, const CellValue&) { return true; }).message(),
            "シート番号 2 のシートはありません");
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// With strings left empty there is no shared-strings part at all, which is what the case of a
// shared string without a table needs.
ZipParts WithSheet(const std::string& sheetData, const std::string& strings = "") {
  Book book;
  book.sheets[0].second = sheetData;
  book.strings = strings;
  return book.Parts();
}

// Takes away the part only. Relationships that point to it remain, so removing a sheet leaves a
// dangling reference for the reader to report.
ZipParts Without(ZipParts parts, const std::string& name) {
  std::erase_if(parts, [&](const auto& part) { return part.first == name; });
  return parts;
}

// Elements nested one level more than the readers take, below the document
// element of a part.
const std::string kTooDeep = [] {
  std::string xml;
  // The document element counts as a level as well, so kMaxXmlDepth elements beneath it make one
  // too many. With the 1000 levels named in the messages, the innermost x is at level 1001.
  for (int i = 0; i < kMaxXmlDepth; ++i) xml += "<x>";
  for (int i = 0; i < kMaxXmlDepth; ++i) xml += "</x>";
  return xml;
}();

// A book with kTooDeep in one of its parts.
ZipParts TooDeepIn(const std::string& part) {
  Book book;
  // Strings and styles are always filled in, so both parts exist whichever one is to be spoiled.
  book.strings = "<si><t>a</t></si>";
  book.styles = "<cellXfs><xf/></cellXfs>";
  if (part == "xl/workbook.xml") book.workbookPr = kTooDeep;
  if (part == "xl/styles.xml") book.styles += kTooDeep;
  if (part == "xl/sharedStrings.xml") book.strings += "<si>" + kTooDeep + "</si>";
  // "sheetData" is not a part name but picks a place: the nesting goes inside a cell. The sheet's
  // real part name, handled below, puts it ahead of sheetData, so both stretches of the sheet are
  // covered.
  if (part == "sheetData") book.sheets[0].second = "<row><c><v>1</v>" + kTooDeep + "</c></row>";
  ZipParts parts = book.Parts();
  // Book has no field for the contents of its relationships, so the nesting is put into the
  // finished part, just before the closing tag.
  if (part == "xl/_rels/workbook.xml.rels" || part == "_rels/.rels") {
    for (auto& [name, contents] : parts)
      if (name == part) contents.insert(contents.rfind("</Relationships>"), kTooDeep);
  }
  if (part == "xl/worksheets/sheet1.xml")
    parts = Replaced(parts, part, Worksheet("<row><c><v>1</v></c></row>", kTooDeep));
  return parts;
}

TEST(XlsxReaderTest, BrokenWorkbooksGetTheirMessage) {
  // The start of every message about a fault inside the sheet; the line number and the details
  // follow it.
  const std::string sheet = "シート「Sheet1」（xl/worksheets/sheet1.xml）の ";
  const std::string limits = "（シートは 1,048,576 行 × 16,384 列まで）";
  // Expanded in full this is only 5 × 5 = 25 times "lol", or 75 characters. The expected message
  // is therefore about the DOCTYPE being there, not about the size it grows to.
  const std::string laughs =
      kXmlDecl +
      "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;\">]>"
      "<sst xmlns=\"" +
      kMainNs + "\"><si><t>&lol2;</t></si></sst>";
  struct Case {
    const char* name;
    ZipParts parts;
    std::string message;
    // Only the zip bomb case sets this, to 1 MiB against a sheet with 3 MiB of blanks, so the
    // limit can be tested without a huge part.
    int64_t partLimit = kMaxZipPartBytes;
  };
  // The limits are tested one step beyond: XFD is column 24 × 676 + 6 × 26 + 4 = 16384, so XFE is
  // the first one outside. A row number too long for 64 bits is reported as 9223372036854775807,
  // the largest value that fits. The sheet cut at 150 characters ends inside its root start tag.
  // The binary workbook gives its length because the bytes contain a zero, which would otherwise
  // end the string early.
  const Case cases[] = {
      {"shared string past the table",
       WithSheet("<row r=\"3\"><c r=\"B3\" t=\"s\"><v>1</v></c></row>", "<si><t>a</t></si>"),
       sheet + "2 行目: セル B3: 共有文字列の番号 1 が範囲外です（共有文字列は 1 個）"},
      {"shared string without a table", WithSheet("<row><c t=\"s\"><v>0</v></c></row>"),
       sheet + "2 行目: セル A1: 共有文字列の番号 0 が範囲外です（共有文字列は 0 個）"},
      {"shared string index not a number",
       WithSheet("<row><c t=\"s\"><v>-1</v></c></row>", "<si><t>a</t></si>"),
       sheet + "2 行目: セル A1: 共有文字列の番号「-1」が正しくありません"},
      {"column past XFD", WithSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
       sheet + "2 行目: セル XFE1 はシートの範囲外です" + limits},
      {"row past 1048576", WithSheet("<row><c r=\"A1048577\"><v>1</v></c></row>"),
       sheet + "2 行目: セル A1048577 はシートの範囲外です" + limits},
      {"row element past 1048576", WithSheet("<row r=\"99999999999999999999\"/>"),
       sheet + "2 行目: 行 9223372036854775807 はシートの範囲外です" + limits},
      {"cells without reference running past XFD",
       WithSheet("<row r=\"1\"><c r=\"XFD1\"/><c><v>1</v></c></row>"),
       sheet + "2 行目: 行 1 のセルがシートの範囲外に続いています" + limits},
      {"rows without reference running past the last row",
       WithSheet("<row r=\"1048576\"/><row><c><v>1</v></c></row>"),
       sheet + "2 行目: 行 1048577 はシートの範囲外です" + limits},
      {"reference that is none", WithSheet("<row><c r=\"1A\"><v>1</v></c></row>"),
       sheet + "2 行目: セル参照「1A」が正しくありません"},
      {"row number zero", WithSheet("<row r=\"0\"/>"),
       sheet + "2 行目: 行番号「0」が正しくありません"},
      {"rows out of order", WithSheet("<row r=\"5\"/><row r=\"3\"/>"),
       sheet + "2 行目: 行 3 が行 5 の後に書かれています（行の順序が乱れています）"},
      {"cells out of order", WithSheet("<row r=\"1\"><c r=\"C1\"/><c r=\"A1\"/></row>"),
       sheet + "2 行目: セル A1 が同じ行の C1 の後に書かれています（列の順序が乱れています）"},
      {"cell in another row", WithSheet("<row r=\"1\"><c r=\"A2\"/></row>"),
       sheet + "2 行目: セル A2 が行 1 の中にあります"},
      {"number that is none", WithSheet("<row><c><v>1,5</v></c></row>"),
       sheet + "2 行目: セル A1: 数値「1,5」が正しくありません"},
      {"boolean that is none", WithSheet("<row><c t=\"b\"><v>2</v></c></row>"),
       sheet + "2 行目: セル A1: 真偽値「2」が正しくありません"},
      {"unknown cell type", WithSheet("<row><c t=\"x\"><v>2</v></c></row>"),
       sheet + "2 行目: セル A1: セルの型「x」が正しくありません"},
      {"tags that do not match", WithSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
       sheet + "2 行目: XML の開始タグと終了タグが対応していません"},
      {"sheet cut short",
       Replaced(Book().Parts(), "xl/worksheets/sheet1.xml",
                Worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").substr(0, 150)),
       sheet + "2 行目: XML が途中で切れています"},
      {"sheet without its root element", Replaced(Book().Parts(), "xl/worksheets/sheet1.xml", ""),
       sheet + "1 行目: XML が途中で終わっているか、要素がありません"},
      {"bytes that are no UTF-8",
       WithSheet("<row><c t=\"inlineStr\"><is><t>\xE3\x81</t></is></c></row>"),
       sheet + "2 行目: XML の構文が正しくありません"},
      {"entity expansion bomb", Replaced(WithSheet("", "<si/>"), "xl/sharedStrings.xml", laughs),
       "部品「xl/sharedStrings.xml」の 2 行目: XML の文書型宣言（DOCTYPE）は受け付けません"
       "（実体展開による攻撃の疑いがあります）"},
      {"zip bomb",
       Replaced(Book().Parts(), "xl/worksheets/sheet1.xml",
                Worksheet("<row><c><v>1</v></c></row>" + std::string(3 << 20, ' '))),
       "部品「xl/worksheets/sheet1.xml」は展開すると 1 MiB を超えます（zip 爆弾の疑いがあります）",
       1 << 20},
      {"no workbook part", Without(Without(Book().Parts(), "_rels/.rels"), "xl/workbook.xml"),
       "ブックの部品（xl/workbook.xml）がありません"},
      {"main part that is no workbook",
       Replaced(Book().Parts(), "xl/workbook.xml", kXmlDecl + "<document/>"),
       "部品「xl/workbook.xml」の 2 行目: ブックの部品ではありません（文書要素が workbook "
       "ではありません）"},
      {"binary workbook",
       {{"_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "xl/workbook.bin"))},
        {"xl/workbook.bin", std::string("\x83\x01\x00", 3)}},
       "Excel バイナリブック（.xlsb）には対応していません"},
      {"sheet without its relationship",
       Replaced(Book().Parts(), "xl/_rels/workbook.xml.rels", Relationships("")),
       "シート「Sheet1」の参照 rId1 が部品「xl/_rels/workbook.xml.rels」にありません"},
      {"sheet without its part", Without(Book().Parts(), "xl/worksheets/sheet1.xml"),
       "シート「Sheet1」の部品「xl/worksheets/sheet1.xml」がありません"},
      {"sheet without a name",
       Replaced(Book().Parts(), "xl/workbook.xml",
                kXmlDecl + "<workbook xmlns=\"" + kMainNs +
                    "\"><sheets><sheet sheetId=\"1\"/>"
                    "</sheets></workbook>"),
       "部品「xl/workbook.xml」の 2 行目: シートの名前か参照（r:id）がありません"},
      // Unreadable package relationships, as any fault there, leave the
      // workbook at its usual place.
      {"package relationships nested too deep", TooDeepIn("_rels/.rels"), ""},
      {"workbook nested too deep", TooDeepIn("xl/workbook.xml"),
       "部品「xl/workbook.xml」の 2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
      {"workbook relationships nested too deep", TooDeepIn("xl/_rels/workbook.xml.rels"),
       "部品「xl/_rels/workbook.xml.rels」の 2 行目: XML の要素の入れ子が深すぎます（1000 "
       "段を超えます）"},
      {"styles nested too deep", TooDeepIn("xl/styles.xml"),
       "部品「xl/styles.xml」の 2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
      {"shared strings nested too deep", TooDeepIn("xl/sharedStrings.xml"),
       "部品「xl/sharedStrings.xml」の 2 行目: XML の要素の入れ子が深すぎます（1000 "
       "段を超えます）"},
      {"sheet nested too deep before its cells", TooDeepIn("xl/worksheets/sheet1.xml"),
       sheet + "2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
      {"cell nested too deep", TooDeepIn("sheetData"),
       sheet + "2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
  };
  // Going through Failure() means a case may fail at opening or at reading; the table does not
  // tell which.
  for (const Case& c : cases) EXPECT_EQ(Failure(c.parts, c.partLimit), c.message) << c.name;
}

TEST(XlsxReaderTest, DamagedArchivesGetTheirMessage) {
  ZipParts parts = WithSheet("<row><c><v>1</v></c></row>" + std::string(1000, ' '));
  // Moves the part at index 3, the sheet, to the front and shifts the three before it back by one.
  // This needs the order that Book::Parts() gives. With the sheet first, its local header begins
  // at byte 0 and the offset below can be worked out.
  std::rotate(parts.begin(), parts.begin() + 3, parts.begin() + 4);  // the sheet first
  std::string good = ZipBytes(parts);
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  std::string flipped = good;
  // The first part's data starts after its 30-byte local header and name.
  flipped[30 + std::string("xl/worksheets/sheet1.xml").size() + 10] ^= 0x55;
  // A zip is read from its end, where a closing record of at least 22 bytes points to the
  // directory. Losing the last 10 bytes cuts into that record, so the message is the same as when
  // half the file is gone.
  const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2),
       "zip ファイルが途中で切れているか、壊れています（目録が見つかりません）"},
      {"cut inside the directory", good.substr(0, good.size() - 10),
       "zip ファイルが途中で切れているか、壊れています（目録が見つかりません）"},
      {"no zip at all", "<?xml version=\"1.0\"?><workbook/>", "zip 形式のファイルではありません"},
      {"damaged compressed data", flipped,
       "部品「xl/worksheets/sheet1.xml」の圧縮データが壊れています"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZipArchive> zip;
    // Failure() cannot be used here because it zips parts itself, and these bytes are already
    // damaged. Each later step runs only while the status is good, so the message compared is that
    // of the first step to fail, and the reader is not touched unless it was opened.
    Status status = ZipArchive::OpenBytes(c.bytes, &zip);
    std::unique_ptr<WorkbookReader> reader;
    if (status) status = OpenXlsxFromZip(std::move(zip), &reader);
    if (status) status = DumpWorkbook(*reader).status;
    EXPECT_EQ(status.message(), c.message) << c.name;
  }
}

}  // namespace
}  // namespace mrv
