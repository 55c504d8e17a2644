// Shared by the workbook readers' fuzz targets: walks every sheet of a
// workbook and aborts when the walk breaks the reader's contract (cells out
// of order, outside the sheet limits or outside the sheet's used range).
#pragma once

#include <cstdlib>
#include <string>

#include "importers/workbook.h"
#include "importers/workbook_zip.h"

namespace mrv::fuzzing {

inline void CheckCellOrder(const SheetInfo* range, int32_t row, int32_t column, int32_t* lastRow,
                           int32_t* lastColumn) {
  if (row < 1 || row > kMaxSheetRows || column < 1 || column > kMaxSheetColumns) std::abort();
  if (row < *lastRow || (row == *lastRow && column <= *lastColumn)) std::abort();
  if (range && (row < range->firstRow || row > range->lastRow || column < range->firstColumn ||
                column > range->lastColumn))
    std::abort();
  *lastRow = row;
  *lastColumn = column;
}

inline void WalkWorkbook(WorkbookReader& reader) {
  const auto& sheets = reader.Sheets();
  for (size_t i = 0; i < sheets.size(); ++i) {
    int32_t lastRow = 0, lastColumn = 0;
    reader.ReadCells(i, [&](int32_t row, int32_t column, const CellValue&) {
      CheckCellOrder(&sheets[i], row, column, &lastRow, &lastColumn);
      return true;
    });
  }
  if (reader.ReadCells(sheets.size(), [](int32_t, int32_t, const CellValue&) { return true; }))
    std::abort();
}

// The bytes as a zip package read by `open`, every sheet walked.
inline void FuzzZipWorkbook(std::string bytes, ZipWorkbookOpener open) {
  std::unique_ptr<ZipArchive> zip;
  if (!ZipArchive::OpenBytes(std::move(bytes), &zip)) return;
  // Bounded far below the real limit so that a bomb costs the fuzzer little.
  zip->set_part_limit(int64_t{16} << 20);
  std::unique_ptr<WorkbookReader> reader;
  if (!open(std::move(zip), &reader)) {
    if (reader) std::abort();
    return;
  }
  WalkWorkbook(*reader);
}

}  // namespace mrv::fuzzing
