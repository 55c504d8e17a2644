// libFuzzer target: any bytes as an .ods package, opened from memory and
// every sheet walked; bytes that are no zip are taken as content.xml itself,
// so that the fuzzer reaches the sheet parser without building archives.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/workbook_fuzz_checks.h"
#include "importers/ods_content.h"
#include "importers/workbook_zip.h"
#include "importers/xml_stream.h"
#include "importers/xml_tag_scanner.h"
#include "tests/support/zip_writer.h"

namespace {

// Sends input that starts like a zip through the shared workbook checks, and parses all other
// input up to three ways as bare sheet XML. A first pass through expat lists the sheets; that list
// is the reference for the quick scanner's result and for the cell walk of each sheet, so it has
// to come first.
const std::string kContent =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
    "<office:spreadsheet><table:calculation-settings><table:null-date "
    "table:date-value=\"1904-01-01\"/></table:calculation-settings>"
    "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"2\">"
    "<table:table-cell table:number-columns-repeated=\"2\"/><table:table-cell "
    "office:value-type=\"string\" table:number-columns-repeated=\"3\"><text:p>a <text:s "
    "text:c=\"2\"/><text:span>b</text:span><text:tab/></text:p><text:p>c</text:p>"
    "</table:table-cell></table:table-row><table:table-row><table:covered-table-cell/>"
    "<table:table-cell office:value-type=\"float\" office:value=\"1.5\"/></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
    "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>"
    "<table:table table:name=\"T\"/></office:spreadsheet></office:body>"
    "</office:document-content>";

void WriteSeeds(const std::string& dir) {
  mrv::fuzzing::WriteSeed(dir, "content.xml", kContent);
  mrv::fuzzing::WriteSeed(
      dir, "book.ods",
      mrvtest::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                         {"content.xml", kContent}}));
  // Spans in a cell nested one level past what the readers take.
  std::string deep = kContent;
  std::string spans;
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) spans += "<text:span>";
  spans += "d";
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) spans += "</text:span>";
  deep.insert(deep.find("<text:p>c</text:p>") + 8, spans);
  mrv::fuzzing::WriteSeed(dir, "deep_content.xml", deep);
}

// content.xml parsed straight, scan then each sheet, as the reader does.
void FuzzContent(std::string_view xml) {
  mrv::OdsScan scan;
  {
    // A null visitor makes this the scan that fills the sheet list; the walk further down passes a
    // sheet's index and a visitor instead.
    auto handler = mrv::MakeOdsContentHandler(&scan, 0, nullptr);
    mrv::XmlStream stream(handler.get(), false);
    // Handler and stream need each other: the stream is built on the handler, so the pointer back
    // can only be set afterwards, and before Feed.
    handler->stream = &stream;
    // XML that expat refuses ends the run here, so the checks below may rely on well-formed input.
    if (!stream.Feed(xml, true)) return;
  }
  {
    // The quick scan agrees with expat's wherever it does not give up.
    mrv::OdsScan quick;
    auto handler = mrv::MakeOdsContentHandler(&quick, 0, nullptr);
    mrv::XmlTagScanner scanner(handler.get());
    auto state = scanner.Feed(xml, true);
    // Expat has just accepted these bytes, so the quick scanner may finish or give up, but not
    // call them faulty. When it gives up, its partial list is not compared.
    if (state == mrv::XmlTagScanner::kFailed) std::abort();
    if (state == mrv::XmlTagScanner::kDone) {
      if (quick.sheets.size() != scan.sheets.size() || quick.date1904 != scan.date1904)
        std::abort();
      for (size_t i = 0; i < scan.sheets.size(); ++i) {
        const mrv::SheetInfo &a = quick.sheets[i], &b = scan.sheets[i];
        if (a.name != b.name || a.firstRow != b.firstRow || a.lastRow != b.lastRow ||
            a.firstColumn != b.firstColumn || a.lastColumn != b.lastColumn)
          std::abort();
      }
    }
  }
  for (size_t i = 0; i < scan.sheets.size(); ++i) {
    // Declared outside the visitor so that they carry over from cell to cell, and inside the loop
    // so that each sheet starts again from 0.
    int32_t lastRow = 0, lastColumn = 0;
    mrv::CellVisitor visit = [&](int32_t row, int32_t column, const mrv::CellValue& cell) {
      if (cell.kind != mrv::CellValue::kShown) std::abort();
      mrv::fuzzing::CheckCellOrder(&scan.sheets[i], row, column, &lastRow, &lastColumn);
      return true;
    };
    // The handler needs a list to write to; a throwaway one leaves scan.sheets unchanged while the
    // loop and the visitor still use it.
    mrv::OdsScan ignored;
    auto handler = mrv::MakeOdsContentHandler(&ignored, i, &visit);
    mrv::XmlStream stream(handler.get(), true);
    handler->stream = &stream;
    // The scan found no fault, and the walk sees the same XML.
    if (!stream.Feed(xml, true)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Searching backwards from position 0 tests the start only. No well-formed XML begins with PK,
  // so the XML branch loses nothing by this.
  if (bytes.rfind("PK", 0) != 0) {
    FuzzContent(bytes);
    return 0;
  }
  mrv::fuzzing::FuzzZipWorkbook(std::move(bytes), mrv::OpenOdsFromZip);
  return 0;
}
