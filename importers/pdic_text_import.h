// Step 1 for PDIC text files: mode 1 (one-line format) and mode 2 (two-line
// format, also GENE text). Formats in importers/pdic_text_scan.h; each span
// is decoded with the code page of its language (importers/pdic_text_record.h).
//
// The file is read in the encoding the user named or its content shows
// (UTF-8, UTF-16 with its mark; importers/text_source_check.h), else span by
// span in the languages' code pages. A file that is not text, that mostly
// does not decode, or (one-line format) that has no " /// " at all is asked
// about first; No stops Step 1.
#pragma once

#include <string>

#include "importers/pdic_text_scan.h"
#include "pipeline/step1.h"

namespace mrv {

Status opePDIC1Line(Step1Context& ctx, const Step1Request& request);
Status opePDIC2Line(Step1Context& ctx, const Step1Request& request);

}  // namespace mrv
