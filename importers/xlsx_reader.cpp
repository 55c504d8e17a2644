#include "importers/cell_batches.h"
#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xlsx_package.h"
#include "importers/xlsx_shared_strings.h"
#include "importers/xlsx_styles.h"
#include "importers/xlsx_worksheet.h"
#include "platform/cpu_count.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr int64_t kLargeSheetBytes = 4 << 20;

class XlsxReader : public WorkbookReader {
 public:
  XlsxReader(std::unique_ptr<ZipArchive> zip, XlsxPackage package)
      : zip_(std::move(zip)), package_(std::move(package)) {}

  // The used ranges come from a pass over every worksheet that only follows
  // the cell references: <dimension> is not to be trusted, and the sheet
  // filter needs every sheet's range before any cell is read.
  Status ScanRanges() {
    for (const XlsxSheetPart& sheet : package_.sheets) {
      SheetInfo info{sheet.name};
      Status status = ScanWorksheetRange(*zip_, sheet.part, Where(sheet), &info);
      if (!status) return status;
      sheets_.push_back(info);
    }
    return Status::Ok();
  }

  const std::vector<SheetInfo>& Sheets() const override { return sheets_; }
  bool Date1904() const override { return package_.date1904; }

  Status ReadCells(size_t index, const CellVisitor& visit) override {
    if (index >= package_.sheets.size())
      return Status::Error(StatusCode::kNotFound,
                           Format(Tr("シート番号 {1} のシートはありません"), index + 1));
    Status status = LoadStyles();
    if (!status) return status;
    WorksheetContext context{&strings_, &formats_, package_.date1904};
    const XlsxSheetPart& sheet = package_.sheets[index];
    auto walk = [&](const CellVisitor& v) {
      return ReadWorksheetCells(*zip_, sheet.part, Where(sheet), context, v);
    };
    // A large sheet is parsed on a thread of its own while the caller works
    // through the cells before.
    if (zip_->ClaimedSize(sheet.part) >= kLargeSheetBytes && platform::UsableCpuCount() > 2)
      return WalkCellsAhead(walk, visit);
    return walk(visit);
  }

 private:
  static std::string Where(const XlsxSheetPart& sheet) {
    return Format(Tr("シート「{1}」（{2}）"), sheet.name, sheet.part);
  }

  // Shared strings and styles are read once, when cells are first wanted:
  // listing the sheets does not need them.
  Status LoadStyles() {
    if (loaded_) return loadStatus_;
    loaded_ = true;
    if (!package_.sharedStringsPart.empty())
      loadStatus_ = ReadSharedStrings(*zip_, package_.sharedStringsPart, &strings_);
    if (loadStatus_ && !package_.stylesPart.empty())
      loadStatus_ = ReadCellFormats(*zip_, package_.stylesPart, &formats_);
    return loadStatus_;
  }

  std::unique_ptr<ZipArchive> zip_;
  XlsxPackage package_;
  std::vector<SheetInfo> sheets_;
  bool loaded_ = false;
  Status loadStatus_;
  SharedStrings strings_;
  CellFormats formats_;
};

}  // namespace

Status OpenXlsxFromZip(std::unique_ptr<ZipArchive> zip, std::unique_ptr<WorkbookReader>* out) {
  std::string workbookPart = XlsxWorkbookPart(*zip);
  return OpenXlsxFromZip(std::move(zip), std::move(workbookPart), out);
}

Status OpenXlsxFromZip(std::unique_ptr<ZipArchive> zip, std::string workbookPart,
                       std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  XlsxPackage package;
  Status status = ReadXlsxPackage(*zip, std::move(workbookPart), &package);
  if (!status) return status;
  auto reader = std::make_unique<XlsxReader>(std::move(zip), std::move(package));
  status = reader->ScanRanges();
  if (!status) return status;
  *out = std::move(reader);
  return Status::Ok();
}

Status OpenXlsxWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out) {
  return OpenZipWorkbookFile(path, OpenXlsxFromZip, out);
}

}  // namespace mrv
