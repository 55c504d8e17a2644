#include "importers/workbook.h"

namespace mrv {

Status OpenXlsWorkbook(const std::string&, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  return Status::Error("Excel 97-2003 形式のブック（.xls）はまだ読めません");
}

}  // namespace mrv
