// The number formats of a workbook's cell styles: for each cell format (an
// .xlsx cellXfs entry, an .xls XF record) its number format id, and the codes
// the file defines itself.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/workbook.h"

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

}  // namespace mrv
