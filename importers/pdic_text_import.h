// Step 1 for PDIC text files: mode 1 (one-line format) and mode 2 (two-line
// format, also GENE text). Formats in importers/pdic_text_scan.h; each span
// is decoded with the code page of its language (importers/pdic_text_record.h).
//
// The dispatcher has refused UTF-16LE files before (shell/dispatcher_rules.h);
// any leading bytes here belong to the first line.
#pragma once

#include <string>

#include "importers/pdic_text_scan.h"
#include "pipeline/step1.h"

namespace mrv {

bool opePDIC1Line(Step1Context& ctx, const Step1Request& request);
bool opePDIC2Line(Step1Context& ctx, const Step1Request& request);


}  // namespace mrv
