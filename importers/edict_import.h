// Step 1 for EDICT (EUC-JP) and CC-CEDICT (UTF-8) sources: one CSV record per
// line that has a "/" at its second character or later; the text before the
// first "/" is the word (bracketed reading included), the rest the meaning.
#pragma once

#include <cstddef>
#include <string_view>

#include "importers/step1.h"
#include "pipeline/csv_file.h"

namespace mrv {

bool opeEDICT(Step1Context& ctx, const Step1Request& request);

// The conversion of a source held in memory. Mode 3 decodes EUC-JP, any other
// mode UTF-8 (a UTF-8 byte-order mark at the start is dropped). The lines are
// converted in chunks of about chunkBytes on up to `threads` threads (0: one
// per usable processor) and written in their order. On cancel it stops within
// a chunk; what was written is then incomplete.
inline constexpr size_t kEdictChunkBytes = 512 * 1024;
void ImportEDICTBytes(int mode, std::string_view source, const CancelFlag& cancel, ProgressBar& bar,
                      CsvWriter& csv, size_t chunkBytes = kEdictChunkBytes, unsigned threads = 0);

}  // namespace mrv
