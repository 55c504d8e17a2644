/*
 * Chooses the reader for a spreadsheet from the first bytes of the file and, for a zip, from the
 * parts inside it. OpenWorkbook closes its own stream before the path is opened again, and passes
 * the zip archive it opened on to the reader. OpenZipWorkbookFile does no such detection: its
 * caller names the reader.
 */
#include <fstream>
#include <string_view>

#include "importers/compound_file.h"
#include "importers/workbook.h"
#include "importers/workbook_zip.h"
#include "importers/xls_workbook.h"
#include "importers/xlsx_package.h"
#include "platform/translation.h"

namespace mrv {

Status OpenZipWorkbookFile(const std::string& path, ZipWorkbookOpener open,
                           std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  std::unique_ptr<ZipArchive> zip;
  Status status = ZipArchive::OpenFile(path, &zip);
  if (!status) return status;
  return open(std::move(zip), out);
}

Status OpenWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  std::ifstream file(path, std::ios::binary);
  if (!file) return Status::Error(StatusCode::kIo, Tr("ファイルを開けませんでした"));
  char magic[8] = {};
  file.read(magic, sizeof magic);
  // A file under eight bytes makes the read fail, yet gcount still gives what arrived, so the
  // tests below look only at those bytes.
  std::streamsize got = file.gcount();
  file.close();
  if (got == 0) return Status::Error(StatusCode::kUnsupported, Tr("ファイルが空です"));
  // Workbooks of the formats before BIFF5 go to the .xls reader too, which
  // refuses them with its own message.
  const std::string_view start(magic, static_cast<size_t>(got));
  if (start == kCompoundSignature || StartsWithOldBof(start)) return OpenXlsWorkbook(path, out);
  if (got < 4 || magic[0] != 'P' || magic[1] != 'K')
    return Status::Error(StatusCode::kUnsupported,
                         Tr("Excel のブック（.xls、.xlsx、.xlsm）でも OpenDocument "
                            "の表計算文書（.ods）でもありません"));

  std::unique_ptr<ZipArchive> zip;
  Status status = ZipArchive::OpenFile(path, &zip);
  if (!status) return status;
  // The tests merely look into the archive; ownership moves to a reader once one has matched.
  if (std::string part = XlsxWorkbookPart(*zip); !part.empty())
    return OpenXlsxFromZip(std::move(zip), std::move(part), out);
  if (IsOdsPackage(*zip)) return OpenOdsFromZip(std::move(zip), out);
  return Status::Error(
      StatusCode::kUnsupported,
      Tr("zip ファイルですが、Excel のブック（xl/workbook.xml）も OpenDocument の表計算文書"
         "（content.xml）も入っていません"));
}

}  // namespace mrv
