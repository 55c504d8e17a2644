// The cell walk of a worksheet goes through the quick tag scanner where the
// XML is plain and through expat where it is not, or from where it stops
// being plain: whichever way, the cells and the faults are expat's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "importers/cell_batches.h"
#include "importers/cell_reference.h"
#include "importers/xlsx_worksheet.h"
#include "importers/xml_tag_scanner.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string Sheet(const std::string& rows) {
  return kDecl + "<worksheet xmlns=\"" + kMainNs + "\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

// The content of is goes in unescaped, so that a case can place runs, references, CDATA or broken
// bytes inside the cell.
std::string Inline(const std::string& ref, const std::string& is) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is>" + is + "</is></c>";
}

// One line per cell: its name, kind, text and number (exactly).
struct Walk {
  std::vector<std::string> cells;
  // The visitor holds a pointer to this Walk, so the Walk has to stay in place and outlive every
  // use of it. Returning true asks for the next cell.
  CellVisitor visitor() {
    return [this](int32_t row, int32_t column, const CellValue& cell) {
      std::string line =
          CellName(row, column) + " " + std::to_string(cell.kind) + " [" + cell.text + "]";
      if (cell.number != 0) {
        char bits[32];
        // Hexadecimal floating point loses no bits, so two lines are equal only if the numbers
        // are: 2.5 is written as 0x1.4p+1. A number of 0 is left out of the line, as for the empty
        // cell F2.
        std::snprintf(bits, sizeof bits, " %a", cell.number);
        line += bits;
      }
      cells.push_back(line);
      return true;
    };
  }
};

// Both objects are static, and the strings are never deleted, so the pointer in the context holds
// for every test. The one shared string has index 0, which the cell A2 with type s refers to.
const WorksheetContext& Context() {
  static const SharedStrings* strings = [] {
    auto* s = new SharedStrings;
    s->Add("共有");
    return s;
  }();
  static const WorksheetContext context{strings, nullptr, false};
  return context;
}

std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  // The braces make a string of two chars, the letter and a zero byte. Parentheses would pick the
  // constructor taking a count and a char. This widening is right for ASCII only.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// What the quick scanner does with a sheet: reads it to the end, finds a fault in the cells
// itself, or leaves the sheet to expat. The last does not mean bad XML, as CDATA and comments lead
// there too.
enum Quick { kFinishes, kFaults, kGivesUp };

struct Case {
  const char* name;
  std::string xml;
  Quick quick;
  std::vector<std::string> cells;  // as expat gives them; not checked when empty
  bool wellFormed = true;          // and free of faults
};

// The rows come in three groups: plain XML the scanner finishes, valid XML it leaves to expat, and
// input that is faulty. Among the faulty ones only the bad cell reference 1A is reported by the
// scanner itself; for broken XML it gives up, so that the fault is worded by expat.
std::vector<Case> Cases() {
  const std::string ns = "xmlns:x=\"" + kMainNs + "\"";
  // Some expected values are derived. The row without r follows row 2 and so is row 3, and its
  // cell without r falls in column A; its date 2024-03-15 is the day number 45366, written
  // 0x1.626cp+15. In E2 the escape _x000D_ becomes a carriage return. The sheet cut short ends
  // after 150 bytes, just behind the opening bracket of its first cell.
  return {
      {"entities and character references",
       Sheet("<row r=\"1\">" +
             Inline("A1",
                    "<t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#12354;&#x3042;"
                    "&#x1F600;&#65;</t>") +
             "<c r=\"&#66;1\" t=\"inlineStr\"><is><t "
             "xml:space=\"preserve\">&#x9;&#10;</t></is></c></row>"),
       kFinishes,
       {"A1 2 [a & b <c> \"d\" 'e' ああ😀A]", "B1 2 [\t\n]"}},
      {"xml:space and the spaces it keeps",
       Sheet("<row r=\"1\">" + Inline("A1", "<t xml:space=\"preserve\">  a  </t>") +
             Inline("B1", "<t> b\n</t>") + "</row>"),
       kFinishes,
       {"A1 2 [  a  ]", "B1 2 [b]"}},
      {"rich text runs, phonetic runs left out",
       Sheet("<row r=\"1\">" +
             Inline("A1",
                    "<r><rPr><b/></rPr><t>漢</t></r><r><t>字</t></r>"
                    "<rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh><phoneticPr fontId=\"1\"/>") +
             "</row>"),
       kFinishes,
       {"A1 2 [漢字]"}},
      {"other prefixes, single quotes, spaces in tags",
       kDecl + "<x:worksheet " + ns +
           "><x:sheetData><x:row r='1' ><x:c r = 'A1' t='inlineStr'\n><x:is><x:t>p</x:t>"
           "</x:is></x:c ><x:c r='B1'><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>",
       kFinishes,
       {"A1 2 [p]", "B1 1 [] 0x1p+1"}},
      {"values of every type, formulas and escapes",
       Sheet("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><f>1+1</f><v>2.5</v></c>"
             "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"e\"><v>#N/A</v></c>"
             "<c r=\"E2\" t=\"str\"><f>A2</f><v>x_x000D_y</v></c><c r=\"F2\"/></row>"
             "<row><c t=\"d\"><v>2024-03-15</v></c></row>"),
       kFinishes,
       {"A2 2 [共有]", "B2 1 [] 0x1.4p+1", "C2 3 [] 0x1p+0", "D2 4 [#N/A]", "E2 2 [x\ry]",
        "F2 0 []", "A3 1 [] 0x1.626cp+15"}},
      {"no declaration, a byte-order mark",
       "\xEF\xBB\xBF<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
       kFinishes,
       {"A1 1 [] 0x1p+0"}},
      {"CDATA section",
       Sheet("<row r=\"1\">" + Inline("A1", "<t>a</t>") + "</row><row r=\"2\">" +
             Inline("A2", "<t><![CDATA[<b>&]]></t>") + "</row>"),
       kGivesUp,
       {"A1 2 [a]", "A2 2 [<b>&]"}},
      {"comment between the cells",
       Sheet("<row r=\"1\">" + Inline("A1", "<t>a</t>") + "<!-- <c r=\"Z1\"/> -->" +
             Inline("B1", "<t>b</t>") + "</row>"),
       kGivesUp,
       {"A1 2 [a]", "B1 2 [b]"}},
      {"processing instruction",
       Sheet("<row><c><?pi x?><v>1</v></c></row>"),
       kGivesUp,
       {"A1 1 [] 0x1p+0"}},
      {"line break as CR LF",
       Sheet("<row>" + Inline("A1", "<t>a\r\nb\rc</t>") + "</row>"),
       kGivesUp,
       {"A1 2 [a\nb\nc]"}},
      {"UTF-16",
       Utf16Le("<worksheet><sheetData><row><c><v>7</v></c></row></sheetData></worksheet>"),
       kGivesUp,
       {"A1 1 [] 0x1.cp+2"}},
      {"Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row>" +
           Inline("A1", "<t>\xE9</t>") + "</row></sheetData></worksheet>",
       kGivesUp,
       {"A1 2 [é]"}},
      {"an entity of a document type",
       Sheet("<row>" + Inline("A1", "<t>&nbsp;</t>") + "</row>"),
       kGivesUp,
       {},
       false},
      {"a fault in a cell, after good cells",
       Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"1A\"/></row>"),
       kFaults,
       {"A1 1 [] 0x1p+0"},
       false},
      {"tags that do not match",
       Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></row>"),
       kGivesUp,
       {},
       false},
      {"text after the document element", Sheet("") + "x", kGivesUp, {}, false},
      {"two document elements", Sheet("") + "<worksheet/>", kGivesUp, {}, false},
      {"attribute twice", Sheet("<row r=\"1\" r=\"1\"/>"), kGivesUp, {}, false},
      {"attributes not apart",
       Sheet("<row r=\"1\"><c r=\"A1\"t=\"s\"/></row>"),
       kGivesUp,
       {},
       false},
      {"bytes that are no UTF-8",
       Sheet("<row>" + Inline("A1", "<t>ok</t>") + Inline("B1", "<t>\xC3\x28</t>") + "</row>"),
       kGivesUp,
       {},
       false},
      {"]]> in text",
       Sheet("<row>" + Inline("A1", "<t>a]]>b</t>") + "</row>"),
       kGivesUp,
       {},
       false},
      {"a character XML does not allow",
       Sheet("<row>" + Inline("A1", "<t>a&#1;</t>") + "</row>"),
       kGivesUp,
       {},
       false},
      {"cut short", Sheet("<row><c><v>1</v></c></row>").substr(0, 150), kGivesUp, {}, false},
  };
}

TEST(XlsxCellWalkTest, QuickScannerGivesExpatsCellsOrLeavesTheSheetToIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Walk expat;
    SheetInfo range;
    CellVisitor visit = expat.visitor();
    // This parse by expat alone is the reference for everything below. It is checked against the
    // table first, so that a shared mistake does not pass as agreement.
    Status parsed = ParseWorksheetXml(c.xml, Context(), &visit, &range);
    if (!c.cells.empty()) {
      EXPECT_EQ(expat.cells, c.cells);
    }
    EXPECT_EQ(parsed.ok(), c.wellFormed) << parsed.message();
    // Whole, and a byte at a time (every tag, reference and character cut
    // somewhere).
    for (size_t piece : {size_t{0}, size_t{1}, size_t{5}}) {
      Walk quick;
      int state = ReadWorksheetXmlQuickly(c.xml, Context(), quick.visitor(), piece);
      int expected = c.quick == kFinishes ? XmlTagScanner::kDone
                     : c.quick == kFaults ? XmlTagScanner::kFailed
                                          : XmlTagScanner::kGaveUp;
      EXPECT_EQ(state, expected) << "pieces of " << piece;
      // Has to be an ASSERT: the next check builds a range of quick.cells.size() elements from
      // expat.cells, which would run past its end if the scanner gave more.
      ASSERT_LE(quick.cells.size(), expat.cells.size());
      EXPECT_EQ(quick.cells, std::vector<std::string>(expat.cells.begin(),
                                                      expat.cells.begin() + quick.cells.size()));
      // A scanner that gives up may have visited fewer cells, but those must be the first ones of
      // expat's list. One that finishes or finds the fault must have given them all.
      if (c.quick != kGivesUp) {
        EXPECT_EQ(quick.cells, expat.cells);
      }
    }
    // The walk from the archive: every cell once, and expat's fault with
    // its line.
    std::unique_ptr<ZipArchive> zip;
    ASSERT_TRUE(ZipArchive::OpenBytes(mrvtest::ZipBytes({{"sheet.xml", c.xml}}), &zip));
    Walk read;
    Status status = ReadWorksheetCells(*zip, "sheet.xml", "シート", Context(), read.visitor());
    // Equal lists also show that the change to expat part way neither repeats the cells already
    // visited nor leaves a gap.
    EXPECT_EQ(read.cells, expat.cells);
    EXPECT_EQ(status.ok(), parsed.ok());
    if (!parsed.ok()) {
      EXPECT_EQ(status.message(), "シートの " + parsed.message());
    }
  }
}

TEST(XlsxCellWalkTest, LargeSheetHandedToExpatNearItsEndVisitsEveryCellOnce) {
  // Large enough to be inflated ahead on a second thread; the comment near
  // the end makes expat take over after most of the cells.
  std::string rows;
  const int kRows = 60000;
  for (int r = 1; r <= kRows; ++r) {
    std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\">" + Inline("A" + n, "<t>word &#12354; " + n + "</t>") +
            "<c r=\"B" + n + "\"><v>" + n + "</v></c></row>";
    // Falls after row 59990, when 119980 of the 120000 cells have gone by, so a change of parser
    // that repeated cells would show clearly in the count.
    if (r == kRows - 10) rows += "<!-- nearly there -->";
  }
  std::string xml = Sheet(rows);
  ASSERT_GT(xml.size(), size_t{4} << 20);
  std::unique_ptr<ZipArchive> zip;
  ASSERT_TRUE(ZipArchive::OpenBytes(mrvtest::ZipBytes({{"sheet.xml", xml}}), &zip));
  Walk read, expat;
  ASSERT_TRUE(ReadWorksheetCells(*zip, "sheet.xml", "シート", Context(), read.visitor()));
  SheetInfo range;
  CellVisitor visit = expat.visitor();
  ASSERT_TRUE(ParseWorksheetXml(xml, Context(), &visit, &range));
  ASSERT_EQ(read.cells.size(), size_t{2 * kRows});
  EXPECT_EQ(read.cells, expat.cells);
  // Each row adds an A and a B cell, so index 119998 is the last A cell; the reference 12354 in
  // its text is あ.
  EXPECT_EQ(read.cells[2 * kRows - 2], "A60000 2 [word あ 60000]");

  // A visitor that stops part way is not called again.
  int calls = 0;
  // The 1000th call returns false, so the count must stop exactly there. The status is still good:
  // stopping early is not a fault.
  ASSERT_TRUE(
      ReadWorksheetCells(*zip, "sheet.xml", "シート", Context(),
                         [&](int32_t, int32_t, const CellValue&) { return ++calls < 1000; }));
  EXPECT_EQ(calls, 1000);
}

TEST(CellBatchesTest, WalkAheadGivesTheCellsTheFaultAndTheStopOfTheWalkItself) {
  // More cells than the batches hold at once, a text in each, a fault at the
  // end unless the walk is clean.
  const int kCells = 50000;
  // Makes a walk over 50000 cells that ends with a fault or cleanly. It returns Ok as soon as the
  // visitor stops it, so the fault comes back only if every cell was taken.
  auto walk = [](bool fault) {
    return [fault](const CellVisitor& visit) {
      CellValue cell;
      cell.kind = CellValue::kText;
      for (int i = 1; i <= kCells; ++i) {
        // The same cell object is filled anew for each visit, so a walk that holds cells back in
        // batches has to keep the text of each and not a reference to it.
        cell.text = "text " + std::to_string(i);
        cell.number = i;
        if (!visit(i, 1 + i % 3, cell)) return Status::Ok();
      }
      return fault ? Status::Error(StatusCode::kCorrupt, "壊れています") : Status::Ok();
    };
  };
  for (bool fault : {false, true}) {
    SCOPED_TRACE(fault);
    Walk direct, ahead;
    Status expected = walk(fault)(direct.visitor());
    Status status = WalkCellsAhead(walk(fault), ahead.visitor());
    EXPECT_EQ(ahead.cells, direct.cells);
    EXPECT_EQ(status.ok(), expected.ok());
    EXPECT_EQ(status.message(), expected.message());
  }
  // A visitor that stops is called no more, and the reader's fault further
  // on is not the walk's.
  for (int stopAt : {1, 4096, 4097, 30000}) {
    // The row equals the running number in the text, so the check inside the visitor finds a cell
    // whose text was mixed up with that of another.
    int calls = 0;
    Status status = WalkCellsAhead(walk(true), [&](int32_t row, int32_t, const CellValue& cell) {
      ++calls;
      EXPECT_EQ(cell.text, "text " + std::to_string(row));
      return calls < stopAt;
    });
    EXPECT_TRUE(status) << stopAt;
    EXPECT_EQ(calls, stopAt);
  }
  // A walk that fails before any cell.
  Status status = WalkCellsAhead(
      [](const CellVisitor&) { return Status::Error(StatusCode::kIo, "開けません"); },
      [](int32_t, int32_t, const CellValue&) { return true; });
  // The error must come through although no cell was ever passed on with it.
  EXPECT_EQ(status.message(), "開けません");
}

}  // namespace
}  // namespace mrv
