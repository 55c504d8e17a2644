// The zip-based workbook readers over an archive already open, so that
// OpenWorkbook reads the archive's directory once, and the fuzz targets can
// read from memory.
#pragma once

#include <memory>
#include <string>

#include "importers/workbook.h"
#include "importers/zip_archive.h"

namespace mrv {

Status OpenXlsxFromZip(std::unique_ptr<ZipArchive> zip, std::unique_ptr<WorkbookReader>* out);
// The same with the workbook part XlsxWorkbookPart (importers/xlsx_package.h)
// found in it already, so that _rels/.rels is not read a second time.
Status OpenXlsxFromZip(std::unique_ptr<ZipArchive> zip, std::string workbookPart,
                       std::unique_ptr<WorkbookReader>* out);
Status OpenOdsFromZip(std::unique_ptr<ZipArchive> zip, std::unique_ptr<WorkbookReader>* out);

// Opens the zip file at `path` and reads it with `open` (one of the two
// above).
using ZipWorkbookOpener = Status (*)(std::unique_ptr<ZipArchive>, std::unique_ptr<WorkbookReader>*);
Status OpenZipWorkbookFile(const std::string& path, ZipWorkbookOpener open,
                           std::unique_ptr<WorkbookReader>* out);

// True when the archive's mimetype part names an OpenDocument spreadsheet
// (or its template).
bool IsOdsPackage(const ZipArchive& zip);

}  // namespace mrv
