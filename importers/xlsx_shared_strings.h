// Reading the shared-string table of an .xlsx workbook (xl/sharedStrings.xml):
// each entry's text as the cell shows it, rich-text runs joined, phonetic
// runs (<rPh>, the readings Japanese Excel records for text typed through
// the input method) left out.
#pragma once

#include <string>

#include "importers/shared_strings.h"
#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

Status ReadSharedStrings(const ZipArchive& zip, const std::string& part, SharedStrings* out);

}  // namespace mrv
