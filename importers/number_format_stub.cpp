// Stand-in until the number formatter is merged.
#include <cstdio>

#include "importers/number_format.h"

namespace mrv {

// Takes no notice of the id: each one gives General.
std::string BuiltInFormatCode(int32_t) { return "General"; }

std::string DisplayedText(const CellValue& cell, bool) {
  switch (cell.kind) {
    case CellValue::kText:
    case CellValue::kShown:
    case CellValue::kError:
      return cell.text;
    case CellValue::kBoolean:
      return cell.number != 0 ? "TRUE" : "FALSE";
    case CellValue::kNumber: {
      char buf[32];
      // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows 0.3; the longest results,
      // such as -1.79769313486232e+308, fit in buf.
      std::snprintf(buf, sizeof buf, "%.15g", cell.number);
      return buf;
    }
    default:
      return std::string();
  }
}

}  // namespace mrv
