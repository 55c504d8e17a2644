// The package structure of an .xlsx/.xlsm workbook: which parts hold the
// workbook, its worksheets (in tab order), its shared strings and its
// styles, found through the package relationships.
#pragma once

#include <string>
#include <vector>

#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

// The part a relationship of `sourcePart` points at: `target` taken
// relative to the source part's folder, or from the package root when it
// starts with "/"; "." and ".." segments resolved. "" when it climbs out of
// the package.
std::string ResolvePartTarget(const std::string& sourcePart, const std::string& target);

// The main part of the package as _rels/.rels names it, else the usual
// "xl/workbook.xml"; "" when neither is in the archive.
std::string XlsxWorkbookPart(const ZipArchive& zip);

struct XlsxSheetPart {
  std::string name;
  std::string part;  // the worksheet's part name, e.g. "xl/worksheets/sheet1.xml"
};

struct XlsxPackage {
  std::string workbookPart;
  bool date1904 = false;
  std::vector<XlsxSheetPart> sheets;  // worksheets only, in tab order
  std::string sharedStringsPart;      // "" when the workbook has none
  std::string stylesPart;             // "" when the workbook has none
};

// The package whose main part is `workbookPart`, as XlsxWorkbookPart(zip)
// gave it ("" fails as a package without a workbook).
Status ReadXlsxPackage(const ZipArchive& zip, std::string workbookPart, XlsxPackage* out);

}  // namespace mrv
