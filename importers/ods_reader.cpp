/*
 * Opens an OpenDocument spreadsheet from a zip package and reads its sheets. Opening scans
 * content.xml once for the sheet list and the date base; each later read of a sheet parses the
 * same part again, so no cells are held in between. Both passes count tables with the same
 * handler, which is what makes an index from the list fit the reading pass.
 */
#include "importers/ods_content.h"
#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/zip_xml.h"
#include "platform/translation.h"

namespace mrv {
namespace {

const std::string kContent = "content.xml";

Status ParseContent(const ZipArchive& zip, OdsScan* scan, size_t index, const CellVisitor* visit) {
  const std::string where = Format(Tr("部品「{1}」"), kContent);
  if (!visit) {
    // The callback empties *scan with each handler it makes, so a repeated scan would not list the
    // sheets twice.
    return ScanZipXml(zip, kContent, where, [&] {
      *scan = OdsScan();
      return MakeOdsContentHandler(scan, index, nullptr);
    });
  }
  auto handler = MakeOdsContentHandler(scan, index, visit);
  return ParseZipXml(zip, kContent, where, handler.get(), true);
}

class OdsReader : public WorkbookReader {
 public:
  OdsReader(std::unique_ptr<ZipArchive> zip, OdsScan scan)
      : zip_(std::move(zip)), scan_(std::move(scan)) {}
  const std::vector<SheetInfo>& Sheets() const override { return scan_.sheets; }
  bool Date1904() const override { return scan_.date1904; }

  // All sheets share content.xml: reading one parses up to its end.
  Status ReadCells(size_t index, const CellVisitor& visit) override {
    if (index >= scan_.sheets.size())
      return Status::Error(StatusCode::kNotFound,
                           Format(Tr("シート番号 {1} のシートはありません"), index + 1));
    // The handler also writes the date flag while visiting; a throwaway scan leaves the opened one
    // as it was.
    OdsScan ignored;
    return ParseContent(*zip_, &ignored, index, &visit);
  }

 private:
  std::unique_ptr<ZipArchive> zip_;
  OdsScan scan_;
};

}  // namespace

bool IsOdsPackage(const ZipArchive& zip) {
  std::string mimetype;
  if (!zip.Has("mimetype") || !zip.Read("mimetype", &mimetype, 256)) return false;
  // A prefix test, so longer types such as "...spreadsheet-template" pass too.
  return mimetype.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) == 0;
}

Status OpenOdsFromZip(std::unique_ptr<ZipArchive> zip, std::unique_ptr<WorkbookReader>* out) {
  // Cleared first, so a failure below leaves no earlier reader in `out`.
  out->reset();
  if (!zip->Has(kContent))
    return Status::Error(StatusCode::kCorrupt,
                         Tr("OpenDocument の表計算文書の本体（content.xml）がありません"));
  OdsScan scan;
  Status status = ParseContent(*zip, &scan, 0, nullptr);
  if (!status) return status;
  *out = std::make_unique<OdsReader>(std::move(zip), std::move(scan));
  return Status::Ok();
}

Status OpenOdsWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out) {
  return OpenZipWorkbookFile(path, OpenOdsFromZip, out);
}

}  // namespace mrv
