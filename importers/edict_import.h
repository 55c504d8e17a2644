// Step 1 for EDICT (EUC-JP) and CC-CEDICT (UTF-8) sources: one CSV record per
// line that has a "/" at its second character or later; the text before the
// first "/" is the word (bracketed reading included), the rest the meaning.
// The source is read in the encoding the user named or its content shows
// (UTF-8, UTF-16 with its mark; importers/text_source_check.h), else in the
// format's own. A file that is not text, that mostly does not decode or
// that has no line of the format is asked about first (No stops Step 1);
// one with fewer but many lines its encoding cannot decode converts with a
// warning naming the first such line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pipeline/csv_file.h"
#include "pipeline/step1.h"

namespace mrv {

Status opeEDICT(Step1Context& ctx, const Step1Request& request);

// Lines of a source and those among them holding bytes that the source's
// encoding has no character for (decoded as U+FFFD), with the first of them
// (1-based; 0 when there is none).
struct EdictDecodeCounts {
  int64_t lines = 0;
  int64_t badLines = 0;
  int64_t firstBadLine = 0;
  int64_t records = 0;  // lines that gave a record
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

// A source partly in another encoding still converts, partly garbled. The
// warning naming the first undecodable line, or "" when there are not many:
// at least 100 of them or at least 5% of all lines warn, so that a real file
// with a few stray bytes passes. encoding names what the lines were read as
// ("": the format's own, EUC-JP or UTF-8).
std::string EdictDecodingWarning(int mode, const EdictDecodeCounts& counts,
                                 std::string_view encoding = {});

}  // namespace mrv
