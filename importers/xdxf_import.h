// Step 1 for XDXF dictionaries (mode 5): the UTF-8 source is decoded into a
// UTF-16 temporary file (importers/xdxf_utf8.h), whose articles then become
// the CSV records (importers/xdxf_articles.h). The languages of the request
// are not used.
//
// An invalid UTF-8 lead byte ends the decoding there; the articles before it
// are still converted, and a warning naming the byte's position and how
// much of the file is left out is shown before the conversion goes on.
// In the visual format only the text standing directly in an article becomes
// its meaning; when that leaves most meanings blank (definitions kept in
// <def> elements of a file that does not declare the logical format), a
// warning says so. Files in the logical format take their definitions.
#pragma once

#include <string>

#include "pipeline/step1.h"

namespace mrv {

Status opeXDXF(Step1Context& ctx, const Step1Request& request);

// The two passes, through a temporary file that is deleted again at the
// end; the outcome as Step1Operation's.
Status ImportXDXFFile(Step1Context& ctx, const std::string& inPath, const std::string& csvPath);

// The warning for a decoding that ended at the 0-based position `at`, on
// `byte`, of a source of `size` bytes.
std::string XDXFTruncationWarning(int64_t at, uint8_t byte, int64_t size);
// The warning for `blank` blank meanings among `records` records, or ""
// when no more than half of the meanings are blank.
std::string XDXFBlankMeaningsWarning(int64_t records, int64_t blank, bool logicalFormat = false);

}  // namespace mrv
