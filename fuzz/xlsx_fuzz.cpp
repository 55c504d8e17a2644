// libFuzzer target: any bytes as an .xlsx package, opened from memory and
// every worksheet walked (package relationships, workbook, shared strings,
// styles and sheets through the zip reader).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "fuzz/workbook_fuzz_checks.h"
#include "importers/workbook_zip.h"
#include "importers/xml_stream.h"
#include "tests/support/zip_writer.h"

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The element's namespace is the package one, unlike kRel, which the Type attributes and the
// workbook's r:id use.
std::string Rels(const std::string& items) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         items + "</Relationships>";
}

// The type is the last path segment, so "styles" becomes kRel + "/styles". Nothing is escaped, so
// arguments must already be fit for an XML attribute.
std::string Rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  // The targets come in three forms: from the package root, relative to xl/, and with a ".." step.
  // The dimension claims only A1 although the cells run to E2, so a used range taken from it would
  // fail the walk's range check. Cells without r follow their left neighbour, and s picks a
  // cellXfs entry by position: s="1" leads to format 164, "0.0".
  mrvtest::ZipParts parts = {
      {"_rels/.rels", Rels(Rel("rId1", "officeDocument", "xl/workbook.xml"))},
      {"xl/workbook.xml",
       "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
           "\"><workbookPr date1904=\"1\"/><sheets>"
           "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"C\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       Rels(Rel("rId1", "worksheet", "/xl/worksheets/sheet1.xml") +
            Rel("rId2", "chartsheet", "chart.xml") + Rel("rId3", "sharedStrings", "strings.xml") +
            Rel("rId4", "styles", "../xl/styles.xml"))},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + kMain +
           "\"><dimension ref=\"A1\"/><sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\" s=\"1\"><v>1</v></c>"
           "<c t=\"inlineStr\"><is><r><t>in</t></r><rPh><t>x</t></rPh></is></c></row>"
           "<row><c r=\"B2\" t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>"
           "<c t=\"str\"><f>A1</f><v>a_x000D_</v></c><c s=\"2\"><v>45000.5</v></c></row>"
           "</sheetData></worksheet>"},
      {"xl/chart.xml", "<chartsheet/>"},
      {"xl/strings.xml",
       "<sst xmlns=\"" + kMain +
           "\"><si><t>漢字</t><rPh><t>カンジ</t></rPh></si>"
           "<si><r><t xml:space=\"preserve\"> a </t></r><r><t>b</t></r></si></sst>"},
      {"xl/styles.xml", "<styleSheet xmlns=\"" + kMain +
                            "\"><numFmts><numFmt numFmtId=\"164\" "
                            "formatCode=\"0.0\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
                            "<xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
  };
  // Written before the loop below, which changes the styles part in place.
  WriteSeed(dir, "book.xlsx", mrvtest::ZipBytes(parts));
  // Styles nested one level past what the readers take.
  std::string nested;
  // The styleSheet root is a level itself, so kMaxXmlDepth elements inside it end one level too
  // deep.
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) nested += "<x>";
  // Closing every element keeps the part well-formed, leaving the depth as its only oddity.
  for (int i = 0; i < mrv::kMaxXmlDepth; ++i) nested += "</x>";
  // The styles part must contain <cellXfs>: without it find returns npos and insert throws.
  for (auto& [name, contents] : parts)
    if (name == "xl/styles.xml") contents.insert(contents.find("<cellXfs>"), nested);
  WriteSeed(dir, "deep.xlsx", mrvtest::ZipBytes(parts));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No selector byte is taken off here, so a seed is a plain zip package. The bytes are copied
  // because the helper moves its string into the archive.
  mrv::fuzzing::FuzzZipWorkbook(std::string(reinterpret_cast<const char*>(data), size),
                                mrv::OpenXlsxFromZip);
  return 0;
}
