#include "importers/cell_formats.h"

namespace mrv {

void CellFormats::Apply(int64_t xf, CellValue* cell) const {
  if (xf < 0 || xf >= static_cast<int64_t>(formatIds.size())) {
    // Not the file's code for id 0 either: no style at all.
    cell->formatId = 0;
    cell->format.clear();
    return;
  }
  cell->formatId = formatIds[static_cast<size_t>(xf)];
  auto code = codes.find(cell->formatId);
  if (code != codes.end())
    cell->format = code->second;
  else
    cell->format.clear();
}

}  // namespace mrv
