// Step 1 for EDICT (EUC-JP) and CC-CEDICT (UTF-8) sources: one CSV record per
// line that has a "/" at its second character or later; the text before the
// first "/" is the word (bracketed reading included), the rest the meaning.
// A source with many lines its encoding cannot decode converts all the same,
// with a warning naming the first such line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pipeline/csv_file.h"
#include "pipeline/step1.h"

namespace mrv {

bool opeEDICT(Step1Context& ctx, const Step1Request& request);

// Lines of a source and those among them holding bytes that the source's
// encoding has no character for (decoded as U+FFFD), with the first of them
// (1-based; 0 when there is none).
struct EdictDecodeCounts {
  int64_t lines = 0;
  int64_t badLines = 0;
  int64_t firstBadLine = 0;
};

// The conversion of a source held in memory. Mode 3 decodes EUC-JP, any other
// mode UTF-8 (a UTF-8 byte-order mark at the start is dropped). The lines are
// converted in chunks of about chunkBytes on up to `threads` threads (0: one
// per usable processor) and written in their order. On cancel it stops within
// a chunk; what was written is then incomplete.
inline constexpr size_t kEdictChunkBytes = 512 * 1024;
void ImportEDICTBytes(int mode, std::string_view source, const CancelFlag& cancel, ProgressBar& bar,
                      CsvWriter& csv, size_t chunkBytes = kEdictChunkBytes, unsigned threads = 0,
                      EdictDecodeCounts* counts = nullptr);

// A source in the wrong encoding (an EDICT file in UTF-8 or Shift_JIS, a
// CC-CEDICT file in Shift_JIS) still converts, into garbled text. The warning
// naming the first undecodable line, or "" when there are not many: at least
// 100 of them or at least 5% of all lines warn, so that a real file with a few
// stray bytes passes and a file in another encoding, where nearly every line
// with a kanji breaks, does not.
std::string EdictDecodingWarning(int mode, const EdictDecodeCounts& counts);

}  // namespace mrv
