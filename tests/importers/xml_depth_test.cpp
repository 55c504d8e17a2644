// How deep the XML readers let elements nest: kMaxXmlDepth levels are read,
// one more ends the parse before the handler sees it, whichever reader
// parses and however the input is cut into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xml_stream.h"
#include "importers/xml_tag_scanner.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

// Counts what the parser hands on and how deep it went.
class DepthHandler : public XmlHandler {
 public:
  explicit DepthHandler(bool withNamespaces) { namespaces = withNamespaces; }
  void StartElement(std::string_view, const char**) override {
    deepest = std::max(deepest, ++depth);
    ++starts;
  }
  void EndElement(std::string_view) override { --depth; }
  int depth = 0, deepest = 0, starts = 0;
};

// levels elements nested, a text in the innermost.
std::string Nested(int levels) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (int i = 0; i < levels; ++i) xml += "<e a=\"1\">";
  xml += "x";
  for (int i = 0; i < levels; ++i) xml += "</e>";
  return xml;
}

TEST(XmlDepthTest, TheDeepestNestingIsReadOneMoreIsAFault) {
  const std::string fault = "2 行目: " + XmlTooDeepFault();
  EXPECT_EQ(fault, "2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）");
  const struct {
    int levels;
    bool read;
  } cases[] = {
      {kMaxXmlDepth - 1, true}, {kMaxXmlDepth, true}, {kMaxXmlDepth + 1, false}, {200000, false}};
  for (const auto& c : cases) {
    const std::string xml = Nested(c.levels);
    for (bool text : {false, true}) {
      for (bool withNamespaces : {false, true}) {
        for (size_t piece : {size_t{7}, xml.size()}) {
          SCOPED_TRACE(std::to_string(c.levels) + (text ? " with text" : " without text") +
                       (withNamespaces ? ", namespaces" : "") + ", pieces of " +
                       std::to_string(piece));
          DepthHandler handler(withNamespaces);
          XmlStream stream(&handler, text);
          handler.stream = &stream;
          Status status;
          for (size_t at = 0; status && at < xml.size(); at += piece)
            status = stream.Feed(std::string_view(xml).substr(at, piece), false);
          if (status) status = stream.Feed({}, true);
          EXPECT_EQ(status.message(), c.read ? "" : fault);
          EXPECT_EQ(handler.deepest, std::min(c.levels, kMaxXmlDepth));
          EXPECT_EQ(handler.starts, std::min(c.levels, kMaxXmlDepth));
        }
      }
      // The quick scanner gives up where expat would fail, before the
      // handler sees the element too many; expat then gives the fault.
      for (size_t piece : {size_t{7}, xml.size()}) {
        SCOPED_TRACE(std::to_string(c.levels) + " scanned" + (text ? " with text" : "") +
                     ", pieces of " + std::to_string(piece));
        DepthHandler handler(false);
        XmlTagScanner scanner(&handler, text);
        XmlTagScanner::State state = XmlTagScanner::kGoing;
        for (size_t at = 0; state == XmlTagScanner::kGoing && at < xml.size(); at += piece)
          state = scanner.Feed(std::string_view(xml).substr(at, piece), false);
        if (state == XmlTagScanner::kGoing) state = scanner.Feed({}, true);
        EXPECT_EQ(state, c.read ? XmlTagScanner::kDone : XmlTagScanner::kGaveUp);
        EXPECT_EQ(handler.deepest, std::min(c.levels, kMaxXmlDepth));
      }
    }
  }
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), -1 without it.
int64_t StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

// How much more memory than before the process held at most while run ran;
// -1 where the system does not say.
int64_t PeakGrowthKiB(const std::function<void()>& run) {
  // Brings the high-water mark down to what is held now.
  if (!(std::ofstream("/proc/self/clear_refs") << "5")) return -1;
  const int64_t before = StatusKiB("VmRSS:");
  run();
  const int64_t peak = StatusKiB("VmHWM:");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// Two million elements nested in a part that packs into some ten kilobytes:
// the readers refuse them at the limit, in a few megabytes (the parser's
// stack of open elements held 290 MB at this depth without a limit).
TEST(XmlDepthTest, DeeplyNestedPartsAreRefusedInLittleMemory) {
  std::string nested;
  for (int i = 0; i < 2000000; ++i) nested += "<x>";
  for (int i = 0; i < 2000000; ++i) nested += "</x>";
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Each book has a sheet the readers would offer, after the nesting.
  const std::string cell =
      "<table:table-cell office:value-type=\"string\"><text:p>w</text:p></table:table-cell>";
  const std::string row = "<table:table-row>" + cell + cell + "</table:table-row>";
  const std::string content =
      decl +
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
      "<office:body><office:spreadsheet>" +
      nested + "<table:table table:name=\"S\">" + row + row +
      "</table:table></office:spreadsheet></office:body></office:document-content>";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string xlsxRow =
      "<row><c t=\"inlineStr\"><is><t>w</t></is></c><c t=\"inlineStr\"><is><t>m</t></is></c>"
      "</row>";
  const struct {
    const char* name;
    std::string bytes;
    Status (*open)(std::unique_ptr<ZipArchive>, std::unique_ptr<WorkbookReader>*);
    std::string message;
  } cases[] = {
      {"ods",
       mrvtest::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"content.xml", content}}),
       OpenOdsFromZip, "部品「content.xml」の 2 行目: " + XmlTooDeepFault()},
      {"xlsx",
       mrvtest::ZipBytes(
           {{"xl/workbook.xml", decl + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                    "\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                                    "r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             decl +
                 "<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"" +
                 rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", decl + "<worksheet xmlns=\"" + main + "\"><sheetData>" +
                                             nested + xlsxRow + xlsxRow +
                                             "</sheetData></worksheet>"}}),
       OpenXlsxFromZip, "シート「S」（xl/worksheets/sheet1.xml）の 2 行目: " + XmlTooDeepFault()},
  };
  nested.clear();
  nested.shrink_to_fit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.bytes.size(), 100000u);
    Status status;
    const int64_t growth = PeakGrowthKiB([&] {
      std::unique_ptr<ZipArchive> zip;
      status = ZipArchive::OpenBytes(c.bytes, &zip);
      std::unique_ptr<WorkbookReader> reader;
      if (status) status = c.open(std::move(zip), &reader);
      for (size_t i = 0; status && i < reader->Sheets().size(); ++i)
        status = reader->ReadCells(i, [](int32_t, int32_t, const CellValue&) { return true; });
    });
    EXPECT_EQ(status.message(), c.message);
    if (growth < 0) GTEST_SKIP() << "the system does not tell the process's peak memory";
    EXPECT_LT(growth, 32 * 1024);
  }
}

}  // namespace
}  // namespace mrv
