/*
 * Checks the reading of OpenDocument spreadsheets, from hand-written XML zipped in memory and from
 * one workbook saved by Calc. The helpers nest: Cell and Table build the sheet markup, Content
 * wraps it in a document, Package makes the zip parts and Open passes the archive to the reader.
 * DumpWorkbook then turns sheets and cells into short strings such as "S B1:E3" and "C1 shown:x",
 * which the tests compare. Faults may show up while opening or only while the cells are read, so
 * the failure test goes through both stages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xml_stream.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/workbook_dump.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

using mrvtest::DumpWorkbook;
using ::testing::ElementsAre;

std::string Content(const std::string& spreadsheet) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-content"
         " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
         " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
         " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
         " office:version=\"1.3\"><office:body><office:spreadsheet>\n" +
         spreadsheet + "</office:spreadsheet></office:body></office:document-content>";
}

mrvtest::ZipParts Package(const std::string& content) {
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
}

// A Status counts as true when it is good. The archive is moved into OpenOdsFromZip, so the caller
// keeps only the reader.
Status Open(const mrvtest::ZipParts& parts, std::unique_ptr<WorkbookReader>* reader) {
  std::unique_ptr<ZipArchive> zip;
  Status status = ZipArchive::OpenBytes(mrvtest::ZipBytes(parts), &zip);
  if (!status) return status;
  return OpenOdsFromZip(std::move(zip), reader);
}

// For documents that must read without a fault. A failed open is recorded and gives an empty dump,
// since there is no reader to go on with.
mrvtest::WorkbookDump Dump(const std::string& spreadsheet) {
  std::unique_ptr<WorkbookReader> reader;
  Status status = Open(Package(Content(spreadsheet)), &reader);
  EXPECT_TRUE(status) << status.message();
  if (!status) return {};
  auto dump = DumpWorkbook(*reader);
  EXPECT_TRUE(dump.status) << dump.status.message();
  return dump;
}

// Name and rows go in as raw XML and must already be escaped. The column declaration spans all
// 16,384 columns, as a column count alone must not widen the used range.
std::string Table(const std::string& name, const std::string& rows) {
  return "<table:table table:name=\"" + name +
         "\">"
         "<table:table-column table:number-columns-repeated=\"16384\"/>" +
         rows + "</table:table>";
}

// The attributes are pasted straight after the value type, so a non-empty string has to begin with
// a space.
std::string Cell(const std::string& paragraphs, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"string\"" + attributes + ">" + paragraphs +
         "</table:table-cell>";
}

TEST(OdsReaderTest, WorkbookSavedByCalcReadsBackCellByCell) {
  auto dump = mrvtest::DumpWorkbookFile(mrvtest::FixturePath("workbooks-readers/calc_saved.ods"),
                                        OpenOdsWorkbook);
  ASSERT_EQ(dump.cells.size(), 3u);
  EXPECT_FALSE(dump.date1904);
  // LibreOffice pads every sheet to 1,048,576 rows and 16,384 columns with
  // empty repeated cells; they are not part of the used range.
  EXPECT_THAT(dump.sheets, ElementsAre("単語 A1:E8", "右下 C3:D4", "空 empty"));
  // These are the texts as displayed, such as 1,234.50, and not the stored numbers. C5 is present
  // with an empty text, while row 7 has no cell. The range A1:E8 comes from E2, the only cell in
  // column E, and A8 in the last row.
  EXPECT_THAT(
      dump.cells[0],
      ElementsAre("A1 shown:English", "B1 shown:品詞", "C1 shown:意味", "D1 shown:数",
                  "A2 shown:apple", "B2 shown:名詞", "C2 shown:りんご", "D2 shown:1,234.50",
                  "E2 shown:2/3/2001", "A3 shown:New", "B3 shown:York", "C3 shown:  spaced  ",
                  "D3 shown:2024年3月15日", "A4 shown:apples", "B4 shown:#DIV/0!", "C4 shown:2469",
                  "D4 shown:TRUE", "A5 shown:two\nlines", "B5 shown:25%",
                  "C5 shown:", "B6 shown:A6 is empty", "A8 shown:last row"));
  EXPECT_THAT(dump.cells[1], ElementsAre("C3 shown:x", "D4 shown:y"));
  EXPECT_THAT(dump.cells[2], ElementsAre());
}

TEST(OdsReaderTest, ShownTextOfParagraphsSpacesAndSpans) {
  // In A1 the typed space and the two from text:s make three. The empty paragraph in C1 leaves an
  // empty line between its neighbours. Comments, notes and shapes in D1 add nothing. E1 and F1
  // have no paragraph, so the value attribute is shown. G1 has only a style and is absent, but H1
  // has a paragraph of blanks and is present with an empty text.
  auto dump = Dump(Table(
      "S",
      "<table:table-row>" +
          Cell("<text:p>a <text:s text:c=\"2\"/>b<text:tab/>c<text:line-break/>d</text:p>") +
          Cell("<text:p>\n   collapsed\n   spaces   here\n</text:p>") +
          Cell("<text:p><text:span>sp</text:span><text:a xlink:href=\"x\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\">an</text:a></text:p>"
               "<text:p/><text:p>third</text:p>") +
          Cell("<office:annotation><text:p>a comment</text:p></office:annotation>"
               "<text:p>shown<text:note><text:note-body><text:p>note</text:p>"
               "</text:note-body></text:note></text:p>"
               "<draw:frame><draw:text-box><text:p>shape</text:p></draw:text-box></draw:frame>") +
          "<table:table-cell office:value-type=\"float\" office:value=\"1.5\"/>"
          "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-15\"/>"
          "<table:table-cell table:style-name=\"ce1\"/>"  // a formatted blank: not present
          + Cell("<text:p>   </text:p>") + Cell("<text:p><text:s/>spaced </text:p>") +
          "</table:table-row>"));
  EXPECT_THAT(dump.cells[0], ElementsAre("A1 shown:a   b\tc\nd", "B1 shown:collapsed spaces here",
                                         "C1 shown:span\n\nthird", "D1 shown:shown", "E1 shown:1.5",
                                         "F1 shown:2024-03-15", "H1 shown:", "I1 shown: spaced "));
}

TEST(OdsReaderTest, RepeatedCellsExpandOnlyWhereTheyHoldSomething) {
  // In sheet S, 2 empty cells, 3 with x and 16,379 empty ones fill the 16,384 columns, so x lands
  // in C to E of rows 1 and 2. The covered cell in row 3 still takes column A, which puts y in B3.
  // In Edge, z starts in the last column of the last row; of its 5 by 3 repeats a single cell
  // fits.
  auto dump = Dump(
      Table("S",
            "<table:table-row table:number-rows-repeated=\"2\">"
            "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                Cell("<text:p>x</text:p>", " table:number-columns-repeated=\"3\"") +
                "<table:table-cell table:number-columns-repeated=\"16379\"/></table:table-row>"
                "<table:table-row-group><table:table-row>"
                "<table:covered-table-cell/>" +
                Cell("<text:p>y</text:p>") +
                "</table:table-row></table:table-row-group>"
                "<table:table-row table:number-rows-repeated=\"1048573\">"
                "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>") +
      Table("Edge",
            "<table:table-row table:number-rows-repeated=\"1048575\"/>"
            "<table:table-row table:number-rows-repeated=\"3\">"
            "<table:table-cell table:number-columns-repeated=\"16383\"/>" +
                Cell("<text:p>z</text:p>", " table:number-columns-repeated=\"5\"") +
                "</table:table-row>"));
  EXPECT_THAT(dump.sheets, ElementsAre("S B1:E3", "Edge XFD1048576:XFD1048576"));
  EXPECT_THAT(dump.cells[0], ElementsAre("C1 shown:x", "D1 shown:x", "E1 shown:x", "C2 shown:x",
                                         "D2 shown:x", "E2 shown:x", "B3 shown:y"));
  // Repeats past the sheet's limits are cut at them.
  EXPECT_THAT(dump.cells[1], ElementsAre("XFD1048576 shown:z"));
}

TEST(OdsReaderTest, NamesGoByThePrefixesTheDocumentBinds) {
  // The default namespace is the text one, and the usual prefix table is bound to a foreign name.
  // The cell written with that prefix is therefore skipped and takes no column, so the repeated c
  // lands in B1 and C1. The count on s carries no prefix and is still honoured.
  std::string content =
      "<?xml version=\"1.0\"?>\n<o:document-content"
      " xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:example:not-the-table-namespace\"><o:body><o:spreadsheet>"
      "<t:table t:name=\"P\"><t:table-row><t:table-cell o:value-type=\"string\"><p>a<s c=\"2\"/>b"
      "</p></t:table-cell><table:table-cell o:value-type=\"string\"><p>not a cell</p>"
      "</table:table-cell><t:table-cell t:number-columns-repeated=\"2\"><p>c</p></t:table-cell>"
      "</t:table-row></t:table><!-- a comment makes the quick scan give up -->"
      "</o:spreadsheet></o:body></o:document-content>";
  std::unique_ptr<WorkbookReader> reader;
  ASSERT_TRUE(Open(Package(content), &reader));
  auto dump = DumpWorkbook(*reader);
  ASSERT_TRUE(dump.status) << dump.status.message();
  EXPECT_THAT(dump.sheets, ElementsAre("P A1:C1"));
  EXPECT_THAT(dump.cells[0], ElementsAre("A1 shown:a  b", "B1 shown:c", "C1 shown:c"));
}

TEST(OdsReaderTest, SpaceRunsAreBoundedPerCell) {
  // A few bytes of <text:s> would otherwise ask for gigabytes of spaces.
  std::unique_ptr<WorkbookReader> reader;
  // The first count fits in 32 unsigned bits but not in signed ones; the second is too large even
  // for 64 bits.
  ASSERT_TRUE(
      Open(Package(Content(Table("S", "<table:table-row>" +
                                          Cell("<text:p>a<text:s text:c=\"4000000000\"/><text:s "
                                               "text:c=\"99999999999999999999\"/>b</text:p>") +
                                          "</table:table-row>"))),
           &reader));
  std::string text;
  ASSERT_TRUE(reader->ReadCells(0, [&](int32_t, int32_t, const CellValue& cell) {
    text = cell.text;
    return true;
  }));
  // The letter a and 1,048,575 spaces reach the bound of 1,048,576 characters, and b is still
  // added after them. The bound cuts the spaces, not the text that follows.
  EXPECT_EQ(text.size(), (size_t{1} << 20) + 1);
  EXPECT_EQ(text.substr(0, 3), "a  ");
  EXPECT_EQ(text.back(), 'b');
}

TEST(OdsReaderTest, NullDateOf1904) {
  std::unique_ptr<WorkbookReader> reader;
  ASSERT_TRUE(
      Open(Package(Content("<table:calculation-settings><table:null-date "
                           "table:date-value=\"1904-01-01\"/></table:calculation-settings>" +
                           Table("S", ""))),
           &reader));
  // The date system is known once the workbook is open, before any cell is read. The table has
  // declared columns but no rows, so it counts as empty.
  EXPECT_TRUE(reader->Date1904());
  EXPECT_EQ(mrvtest::DescribeSheet(reader->Sheets()[0]), "S empty");
}

// levels elements `name` nested around inner.
std::string Nest(const std::string& name, int levels, const std::string& inner = "") {
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += "<" + name + ">";
  xml += inner;
  for (int i = 0; i < levels; ++i) xml += "</" + name + ">";
  return xml;
}

TEST(OdsReaderTest, BrokenSheetsGetTheirMessage) {
  struct Case {
    const char* name;
    mrvtest::ZipParts parts;
    std::string message;
  };
  const std::string content = "部品「content.xml」の ";
  // The numbers sit just past each limit: 16,384 empty columns put x in column 16,385, and
  // 1,048,576 empty rows put it in row 1,048,577. The repeat case asks for 16,384 times 1,048,576
  // cells, about 17 thousand million against a limit of 16,777,216. The entity case would grow to
  // only 100 letters, but the DOCTYPE is refused whatever its size. Both nesting cases add
  // kMaxXmlDepth levels below elements that are already open, which takes them over the limit.
  const Case cases[] = {
      {"no content part",
       {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
       "OpenDocument の表計算文書の本体（content.xml）がありません"},
      {"tags that do not match",
       Package(Content(Table("S", "<table:table-row><table:table-cell></table:table-row>"))),
       content + "3 行目: XML の開始タグと終了タグが対応していません"},
      {"cut short", Package(Content(Table("S", "")).substr(0, 300)),
       content + "2 行目: XML が途中で切れています"},
      {"entity expansion bomb",
       Package("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><d>&b;</d>"),
       content + "1 行目: XML の文書型宣言（DOCTYPE）は受け付けません（実体展開による攻撃の"
                 "疑いがあります）"},
      {"content past the last column",
       Package(Content(Table("S",
                             "<table:table-row><table:table-cell "
                             "table:number-columns-repeated=\"16384\"/>" +
                                 Cell("<text:p>x</text:p>") + "</table:table-row>"))),
       content + "3 行目: シート「S」の行 1 のセルがシートの範囲（16,384 列）の外にあります"},
      {"content past the last row",
       Package(Content(Table("S",
                             "<table:table-row table:number-rows-repeated=\"1048576\"/>"
                             "<table:table-row>" +
                                 Cell("<text:p>x</text:p>") + "</table:table-row>"))),
       content + "3 行目: シート「S」の行 1048577 がシートの範囲（1,048,576 行）の外にあります"},
      {"repeats without end",
       Package(Content(
           Table("S", "<table:table-row table:number-rows-repeated=\"1048576\">" +
                          Cell("<text:p>x</text:p>", " table:number-columns-repeated=\"16384\"") +
                          "</table:table-row>"))),
       content + "3 行目: シート「S」の行 1 まででセルの繰り返しが多すぎます（16777216 "
                 "個を超えます）"},
      {"elements nested too deep in the body", Package(Content(Nest("x", kMaxXmlDepth))),
       content + "3 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
      {"spans nested too deep in a cell",
       Package(Content(
           Table("S", "<table:table-row>" +
                          Cell("<text:p>" + Nest("text:span", kMaxXmlDepth, "x") + "</text:p>") +
                          "</table:table-row>"))),
       content + "3 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<WorkbookReader> reader;
    Status status = Open(c.parts, &reader);
    // Some faults appear only when the cells are read, so a workbook that opens is read to its end
    // before the message is compared.
    if (status) status = DumpWorkbook(*reader).status;
    EXPECT_EQ(status.message(), c.message) << c.name;
  }
}

}  // namespace
}  // namespace mrv
