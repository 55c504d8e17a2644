// The number formats of an .xlsx workbook's cell styles (xl/styles.xml):
// for each cell format (cellXfs, the cell's s attribute) its number format
// id, and the codes the file defines itself (numFmts).
#pragma once

#include <string>

#include "importers/cell_formats.h"
#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

Status ReadCellFormats(const ZipArchive& zip, const std::string& part, CellFormats* out);

}  // namespace mrv
