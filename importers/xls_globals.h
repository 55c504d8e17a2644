// The global part of a BIFF8 workbook stream, from its first BOF record to
// the matching EOF: the date system, the number formats and the cell styles
// (XF) that point at them, the shared-string table and the list of sheets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/cell_formats.h"
#include "importers/compound_file.h"
#include "importers/shared_strings.h"
#include "platform/status.h"
#include "platform/translation.h"

namespace mrv {

struct XlsSheetEntry {
  std::string name;
  uint32_t bofOffset = 0;  // of the sheet's BOF record in the stream
  uint8_t kind = 0;        // 0 worksheet or dialog, 1 macro sheet, 2 chart, 6 module
  int64_t recordOffset = 0;
};

struct XlsGlobals {
  bool date1904 = false;
  CellFormats formats;  // by XF index
  SharedStrings sharedStrings;
  std::vector<XlsSheetEntry> sheets;  // in tab order, every kind
  int64_t end = 0;                    // stream offset after the global EOF
};

// Reads the globals from the start of the stream. Refuses workbooks older
// than BIFF8 and encrypted ones with messages that say so.
Status ReadXlsGlobals(const CompoundStream& stream, XlsGlobals* out);

// The refusals, shown as they stand.
inline constexpr const char* kXlsTooOldMessage = TrNoop(
    "Excel 95 以前の形式のブックは読めません。Excel 97-2003 以降の形式で保存し直してください");
inline constexpr const char* kXlsEncryptedMessage =
    TrNoop("パスワードで暗号化されたブックは読めません。パスワードを解除して保存し直してください");

}  // namespace mrv
