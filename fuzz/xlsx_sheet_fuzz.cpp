// libFuzzer target: any bytes as the XML of one .xlsx worksheet, parsed
// straight (no zip around it, so the fuzzer reaches the cell parser): the
// range pass and the cell walk must agree, cells in order within limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/workbook_fuzz_checks.h"
#include "importers/xlsx_worksheet.h"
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
  mrv::CellVisitor visit = [&](int32_t row, int32_t column, const mrv::CellValue&) {
    mrv::fuzzing::CheckCellOrder(scanned ? &range : nullptr, row, column, &lastRow, &lastColumn);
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
  return 0;
}
