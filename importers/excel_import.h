// Step 1 for spreadsheet workbooks (mode 6: .xls, .xlsx/.xlsm, .ods): the
// rows of the chosen sheet become CSV records, one per row from row 2 to the
// last row of the sheet's used range, under the column choice of the
// request (importers/sheet_entry.h says what a row gives). Rows whose
// headword is empty give no record. Sample and phonetic stay empty; the
// languages of the request are not used.
//
// The workbook is the choice's own when it holds one, else the file opened
// anew, on which the choice made earlier must still fit: a workbook that no
// longer opens, or no longer has the sheet, ends the step with its message. A sheet that cannot be
// read to its end fails the step too rather than giving a dictionary with rows silently missing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "importers/workbook.h"
#include "pipeline/buffered_output.h"
#include "pipeline/step1.h"

namespace mrv {

Status opeXLS(Step1Context& ctx, const Step1Request& request);

// opeXLS with the workbook opened by `open` (OpenWorkbook there) when the
// choice holds none.
using WorkbookOpener =
    std::function<Status(const std::string& path, std::unique_ptr<WorkbookReader>* out)>;
Status ImportWorkbookSheet(Step1Context& ctx, const Step1Request& request,
                           const WorkbookOpener& open);

// The records of sheet `sheetIndex` of an open workbook, written through out
// as the step writes them. Only row 1's names of the meaning columns and the
// current row's cells of the two ranges are held, so memory does not grow
// with the sheet. The bar moves with the row number against the last row;
// cancel is read after every row, and the walk stops there. Returns the
// reader's Status when the sheet cannot be read to its end. emptyColumns,
// when given, gets the chosen columns (headword range, then meaning range)
// that hold no text in any row from row 2 on.
Status WriteSheetRecords(WorkbookReader& book, size_t sheetIndex, const SheetChoice& choice,
                         const CancelFlag& cancel, ProgressBar& bar, bufferedOutput& out,
                         std::vector<int32_t>* emptyColumns = nullptr);

// The warning for chosen columns without a value ("" when there are none):
// the conversion goes on, but gives empty meanings, or headwords made of
// the other columns alone.
std::string EmptyColumnsWarning(const SheetChoice& choice, const std::vector<int32_t>& columns);

}  // namespace mrv
