// Stand-in until the workbook readers are merged.
#include "importers/workbook.h"

namespace mrv {
namespace {
// One error shared by the four openers, so each fails with the same text.
Status NotBuilt() { return Status::Error("workbook readers not built in (stub)"); }
}  // namespace

// Fails whatever the path. The reset comes first, so a reader the caller held in out is released
// and not mistaken for a result.
Status OpenWorkbook(const std::string&, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  return NotBuilt();
}
Status OpenXlsWorkbook(const std::string&, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  return NotBuilt();
}
Status OpenXlsxWorkbook(const std::string&, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  return NotBuilt();
}
Status OpenOdsWorkbook(const std::string&, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  return NotBuilt();
}

}  // namespace mrv
