// libFuzzer target: any bytes as the XML of one .xlsx worksheet, parsed
// straight (no zip around it, so the fuzzer reaches the cell parser): the
// range pass and the cell walk must agree, cells in order within limits,
// and the quick scanner's passes must give expat's results wherever they
// do not give up.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/workbook_fuzz_checks.h"
#include "importers/xlsx_worksheet.h"
#include "importers/xml_stream.h"
#include "importers/xml_tag_scanner.h"

namespace {

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  WriteSeed(dir, "sheet",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\" s=\"1\"><v>1</v>"
            "</c><c t=\"inlineStr\"><is><r><t>in</t></r><rPh><t>x</t></rPh></is></c></row>"
            "<row><c r=\"B2\" t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"str\"><f>A1</f>"
            "<v>a_x000D_</v></c><c s=\"2\"><v>4.5E3</v></c><c t=\"d\"><v>2024-03-15T12:00</v>"
            "</c></row><row r=\"7\"><c r=\"XFD7\"/></row></sheetData></worksheet>");
  WriteSeed(dir, "references",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<x:worksheet "
            "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
            "<x:row r='1'><x:c r=\"&#65;1\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\">"
            " a &amp; &lt;&gt;&quot;&apos; &#12354;&#x1F600; </x:t><x:rPh><x:t>yomi</x:t></x:rPh>"
            "</x:is></x:c><x:c r=\"B1\" t=\"str\"><x:v>\xE6\xBC\xA2_x000D_</x:v></x:c></x:row>"
            "</x:sheetData></x:worksheet>");
  // A cell nested one level past what the readers take.
  std::string deep =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData><row><c t=\"inlineStr\"><is>";
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) deep += "<r>";
  deep += "<t>d</t>";
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) deep += "</r>";
  WriteSeed(dir, "deep", deep + "</is></c></row></sheetData></worksheet>");
}

struct Cell {
  int32_t row, column;
  mrv::CellValue value;
};

bool Same(const Cell& a, const Cell& b) {
  uint64_t x, y;
  std::memcpy(&x, &a.value.number, sizeof x);
  std::memcpy(&y, &b.value.number, sizeof y);
  return a.row == b.row && a.column == b.column && a.value.kind == b.value.kind && x == y &&
         a.value.text == b.value.text && a.value.format == b.value.format &&
         a.value.formatId == b.value.formatId;
}

// The quick cell walk's cells, fed in pieces of `piece` bytes, against
// expat's: the same where it finishes or finds a fault, the first of them
// where it gives up (expat takes over from there).
void CheckQuickWalk(std::string_view xml, const mrv::WorksheetContext& context,
                    const std::vector<Cell>& cells, bool read, size_t piece) {
  std::vector<Cell> quick;
  mrv::CellVisitor collect = [&](int32_t row, int32_t column, const mrv::CellValue& cell) {
    quick.push_back({row, column, cell});
    return true;
  };
  int state = mrv::ReadWorksheetXmlQuickly(xml, context, collect, piece);
  if (state == mrv::XmlTagScanner::kDone && !read) std::abort();
  if (state == mrv::XmlTagScanner::kFailed && read) std::abort();
  bool whole = state == mrv::XmlTagScanner::kDone || state == mrv::XmlTagScanner::kFailed;
  if (quick.size() > cells.size() || (whole && quick.size() != cells.size())) std::abort();
  for (size_t k = 0; k < quick.size(); ++k)
    if (!Same(quick[k], cells[k])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mrv::SharedStrings* strings = [] {
    auto* s = new mrv::SharedStrings;
    s->Add("a");
    s->Add("漢字");
    return s;
  }();
  static const mrv::CellFormats* formats = [] {
    auto* f = new mrv::CellFormats;
    f->formatIds = {0, 164, 14};
    f->codes[164] = "0.0";
    return f;
  }();
  std::string_view xml(reinterpret_cast<const char*>(data), size);
  mrv::WorksheetContext context{strings, formats, false};
  mrv::SheetInfo range;
  mrv::Status scanned = mrv::ParseWorksheetXml(xml, context, nullptr, &range);
  int32_t lastRow = 0, lastColumn = 0;
  std::vector<Cell> cells;
  mrv::CellVisitor visit = [&](int32_t row, int32_t column, const mrv::CellValue& cell) {
    mrv::fuzzing::CheckCellOrder(scanned ? &range : nullptr, row, column, &lastRow, &lastColumn);
    cells.push_back({row, column, cell});
    return true;
  };
  // The quick range pass agrees with expat's wherever it does not give up.
  mrv::SheetInfo quick;
  int state = mrv::ScanWorksheetXmlQuickly(xml, &quick);
  if (state == mrv::XmlTagScanner::kFailed && scanned) std::abort();
  if (state == mrv::XmlTagScanner::kDone && scanned &&
      (quick.firstRow != range.firstRow || quick.lastRow != range.lastRow ||
       quick.firstColumn != range.firstColumn || quick.lastColumn != range.lastColumn))
    std::abort();
  mrv::SheetInfo unused;
  mrv::Status read = mrv::ParseWorksheetXml(xml, context, &visit, &unused);
  // The value pass fails on everything the range pass fails on.
  if (!scanned && read) std::abort();
  CheckQuickWalk(xml, context, cells, read.ok(), 0);
  CheckQuickWalk(xml, context, cells, read.ok(), 1 + size % 7);
  return 0;
}
