// Step 1 for EDICT (EUC-JP) and CC-CEDICT (UTF-8) sources: one CSV record per
// line that has a "/" at its second character or later; the text before the
// first "/" is the word (bracketed reading included), the rest the meaning.
#pragma once

#include <string_view>

#include "importers/step1.h"
#include "pipeline/csv_file.h"

namespace mrv {

bool opeEDICT(Step1Context& ctx, const Step1Request& request);

// The conversion of a source held in memory. Mode 3 decodes EUC-JP, any other
// mode UTF-8 (a UTF-8 byte-order mark at the start is dropped). Stops after
// the current line when cancel is set.
void ImportEDICTBytes(int mode, std::string_view source, const CancelFlag& cancel,
                      ProgressBar& bar, CsvWriter& csv);

}  // namespace mrv
