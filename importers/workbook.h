// A spreadsheet workbook as the mode-6 import sees it: a list of worksheets,
// each with its used range, whose cells are streamed in row order. The
// readers (.xls, .xlsx/.xlsm, .ods) deliver raw cell values and the number
// format each cell is shown with; what a cell displays is decided by
// importers/number_format.h, not by the readers.
//
// Rows and columns are 1-based (column A is 1), as on the sheet. Texts are
// UTF-8. Every reader checks its own bounds: a damaged file gives a Status
// naming the file and what is wrong (sheet, cell, record or byte position),
// never a crash, a hang or an unbounded allocation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"

namespace mrv {

// The sheet limits of current spreadsheet applications; a cell reference
// beyond them is damage.
inline constexpr int32_t kMaxSheetRows = 1048576;
inline constexpr int32_t kMaxSheetColumns = 16384;

struct CellValue {
  enum Kind : uint8_t {
    kEmpty,    // a cell that is present but holds nothing (a formatted blank)
    kNumber,   // `number`; dates and times are serial numbers
    kText,     // `text`, shown through the text section of the format
    kBoolean,  // `number` is 0 or 1
    kError,    // `text` is the error value as shown ("#DIV/0!", "#N/A", ...)
    kShown,    // `text` is already the displayed text (OpenDocument files
               // store it); no format applies
  };
  Kind kind = kEmpty;
  double number = 0;
  std::string text;
  // The number format the cell is shown with: `format` is the code the
  // file gives for it ("0.00", "yyyy\"年\"m\"月\"d\"日\"", ...), or empty when the
  // cell uses the built-in format `formatId` (0 is General) without a code
  // of the file's own; importers/number_format.h resolves built-in ids.
  std::string format;
  int32_t formatId = 0;
};

struct SheetInfo {
  std::string name;
  // The used range: the smallest rectangle holding every cell present in the
  // sheet's data (as Excel's UsedRange). All four are 0 for an empty sheet.
  int32_t firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

// Called for each cell present, in ascending row order and, within a row, in
// ascending column order. Returning false stops the walk (not an error).
using CellVisitor = std::function<bool(int32_t row, int32_t column, const CellValue& cell)>;

class WorkbookReader {
 public:
  virtual ~WorkbookReader() = default;
  // Worksheets only (chart sheets, macro sheets and dialogs are left out),
  // in the workbook's tab order.
  virtual const std::vector<SheetInfo>& Sheets() const = 0;
  // True for workbooks in the 1904 date system.
  virtual bool Date1904() const = 0;
  // Streams the cells of Sheets()[index]. A damaged sheet ends the walk with
  // a Status after the cells read so far have been visited.
  virtual Status ReadCells(size_t index, const CellVisitor& visit) = 0;
};

// Opens a workbook by its content (OLE2 compound file: .xls; zip with
// xl/workbook.xml: .xlsx/.xlsm; zip with content.xml: .ods), whatever its
// name. On failure `out` is left empty and the Status says why.
Status OpenWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out);

// The readers behind OpenWorkbook. Their messages are one Japanese line that
// says what is wrong and where (sheet, cell, record, byte position), without
// the path: the caller names the file.
Status OpenXlsWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out);
Status OpenXlsxWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out);
Status OpenOdsWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out);

}  // namespace mrv
