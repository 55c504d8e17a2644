// Workbooks as the reader tests compare them: every sheet's name and used
// range, and every cell of it as one line of text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importers/workbook.h"

namespace mrvtest {

// "B3 text:apple", "D2 number:1234.5 format:#,##0.00 id:165", "E2 number:36925 id:14",
// "A4 bool:1", "B4 error:#DIV/0!", "C5 empty", "A1 shown:x".
std::string DescribeCell(int32_t row, int32_t column, const mrv::CellValue& cell);
// "単語 A1:E8" (the used range), "空 empty".
std::string DescribeSheet(const mrv::SheetInfo& sheet);

struct WorkbookDump {
  std::vector<std::string> sheets;
  std::vector<std::vector<std::string>> cells;  // by sheet
  mrv::Status status;                           // the first failure of a ReadCells, if any
  bool date1904 = false;
};
// Reads every sheet whole; stops at the first failure.
WorkbookDump DumpWorkbook(mrv::WorkbookReader& reader);
// Opens the file with `open` and reads it whole; the test fails unless both
// succeed.
using WorkbookFileOpener = mrv::Status (*)(const std::string&,
                                           std::unique_ptr<mrv::WorkbookReader>*);
WorkbookDump DumpWorkbookFile(const std::string& path, WorkbookFileOpener open);

}  // namespace mrvtest
