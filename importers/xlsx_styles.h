// The number formats of an .xlsx workbook's cell styles (xl/styles.xml):
// for each cell format (cellXfs, the cell's s attribute) its number format
// id, and the codes the file defines itself (numFmts).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/workbook.h"
#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

class CellFormats {
 public:
  // Sets cell->formatId and cell->format for the cell format `xf`. An index
  // the styles do not define shows as General, as for a workbook without
  // styles.
  void Apply(int64_t xf, CellValue* cell) const;

  std::vector<int32_t> formatIds;                  // by cell format index
  std::unordered_map<int32_t, std::string> codes;  // the file's own codes by id
};

Status ReadCellFormats(const ZipArchive& zip, const std::string& part, CellFormats* out);

}  // namespace mrv
