// The cells of one .xlsx worksheet part, streamed: <sheetData> rows and
// cells in file order, which must ascend (as every spreadsheet application
// writes them). A cell or row without a reference follows on from the one
// before it.
#pragma once

#include <string>
#include <string_view>

#include "importers/workbook.h"
#include "importers/xlsx_shared_strings.h"
#include "importers/xlsx_styles.h"
#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

struct WorksheetContext {
  const SharedStrings* strings = nullptr;
  const CellFormats* formats = nullptr;
  bool date1904 = false;
};

// The used range of the cells present (whatever <dimension> claims): a
// quick pass that reads no values.
Status ScanWorksheetRange(const ZipArchive& zip, const std::string& part, const std::string& where,
                          SheetInfo* range);

// Visits the cells with their values and formats.
Status ReadWorksheetCells(const ZipArchive& zip, const std::string& part, const std::string& where,
                          const WorksheetContext& context, const CellVisitor& visit);

// The same over the part's bytes in memory: cells visited when `visit` is
// given, else only `range` filled.
Status ParseWorksheetXml(std::string_view xml, const WorksheetContext& context,
                         const CellVisitor* visit, SheetInfo* range);

// The range pass through XmlTagScanner alone, for the fuzz target that
// holds it to expat's: the scanner's final state (XmlTagScanner::State).
int ScanWorksheetXmlQuickly(std::string_view xml, SheetInfo* range);
// The cell walk through XmlTagScanner alone, fed in pieces of `piece` bytes
// (all at once for 0), for the tests and the fuzz target that hold it to
// expat's: the scanner's final state.
int ReadWorksheetXmlQuickly(std::string_view xml, const WorksheetContext& context,
                            const CellVisitor& visit, size_t piece = 0);

}  // namespace mrv
