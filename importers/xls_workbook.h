// The .xls reader (BIFF8 workbooks in an OLE2 compound file) behind
// OpenXlsWorkbook, also opened from bytes in memory.
//
// Opening reads the container, the workbook's global records (shared
// strings, formats, sheets) and walks every worksheet's records once to find
// its used range (the rectangle of the cells present, formatted blanks
// included, whatever the sheet's DIMENSIONS record says) and to check the
// records' structure; damage found there fails the open. ReadCells walks the
// sheet again and reads the values; a sheet whose cells are stored out of
// row and column order is put in order first (a cell stored twice keeps its
// last value).
#pragma once

#include <memory>
#include <string_view>

#include "importers/workbook.h"
#include "platform/file_io.h"

namespace mrv {

// True when the bytes begin as a workbook of a format before BIFF5 does: a
// bare record stream, without the compound file around it, whose first
// record is a BOF. Such workbooks are refused with their own message.
bool StartsWithOldBof(std::string_view bytes);

Status OpenXlsWorkbookFromBytes(platform::FileBytes bytes, std::unique_ptr<WorkbookReader>* out);

}  // namespace mrv
