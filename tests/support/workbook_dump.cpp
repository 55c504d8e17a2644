/*
 * Turns a workbook into plain strings, so that tests can compare whole readers' output and see
 * differences as text. DumpWorkbookFile opens a reader and hands it to DumpWorkbook, which walks
 * the sheets and formats them through DescribeSheet and DescribeCell. The dump owns its strings
 * and outlives the reader.
 */
#include "tests/support/workbook_dump.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "importers/cell_reference.h"

namespace mrvtest {

std::string DescribeCell(int32_t row, int32_t column, const mrv::CellValue& cell) {
  std::string s = mrv::CellName(row, column) + " ";
  char number[40];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Booleans use this
  // text too, hence "bool:1".
  std::snprintf(number, sizeof number, "%.15g", cell.number);
  switch (cell.kind) {
    case mrv::CellValue::kEmpty:
      s += "empty";
      break;
    case mrv::CellValue::kNumber:
      s += std::string("number:") + number;
      break;
    case mrv::CellValue::kText:
      s += "text:" + cell.text;
      break;
    case mrv::CellValue::kBoolean:
      s += std::string("bool:") + number;
      break;
    case mrv::CellValue::kError:
      s += "error:" + cell.text;
      break;
    case mrv::CellValue::kShown:
      s += "shown:" + cell.text;
      break;
  }
  if (!cell.format.empty()) s += " format:" + cell.format;
  if (cell.formatId != 0) s += " id:" + std::to_string(cell.formatId);
  return s;
}

std::string DescribeSheet(const mrv::SheetInfo& sheet) {
  // A first row of 0 marks a sheet without a used range.
  if (sheet.firstRow == 0) return sheet.name + " empty";
  return sheet.name + " " + mrv::CellName(sheet.firstRow, sheet.firstColumn) + ":" +
         mrv::CellName(sheet.lastRow, sheet.lastColumn);
}

WorkbookDump DumpWorkbook(mrv::WorkbookReader& reader) {
  WorkbookDump dump;
  dump.date1904 = reader.Date1904();
  for (size_t i = 0; i < reader.Sheets().size(); ++i) {
    dump.sheets.push_back(DescribeSheet(reader.Sheets()[i]));
    // Added before the status check, so sheets and cells keep equal lengths. After a failure later
    // sheets are still listed, with no cells, and the failing sheet keeps those delivered before
    // it.
    dump.cells.emplace_back();
    if (!dump.status) continue;
    dump.status = reader.ReadCells(i, [&](int32_t row, int32_t column, const mrv::CellValue& cell) {
      dump.cells.back().push_back(DescribeCell(row, column, cell));
      return true;
    });
  }
  return dump;
}

WorkbookDump DumpWorkbookFile(const std::string& path, WorkbookFileOpener open) {
  std::unique_ptr<mrv::WorkbookReader> reader;
  mrv::Status status = open(path, &reader);
  EXPECT_TRUE(status) << path << ": " << status.message();
  if (!status) return {};
  WorkbookDump dump = DumpWorkbook(*reader);
  EXPECT_TRUE(dump.status) << path << ": " << dump.status.message();
  return dump;
}

}  // namespace mrvtest
