// The scans of the PDIC text formats over the raw bytes of a source.
//
// Lines end at CR LF or at LF alone, as files made on Windows and on other
// systems have them, mixed too (a lone CR is an ordinary byte). Separators
// are recognised on bytes, before decoding: the headword separator " /// "
// (one-line format only) and the example separator " / " (in the translation
// part only). Every separator met counts, so the part before it runs up to
// the last one on the line. A line break inside a translation is " \ ".
//
// One-line format: "headword /// translation / example" per line; a line
// without " /// " gives no record. Should " /// " come after an example
// separator, the headword runs up to it and the earlier " / " belongs to the
// headword.
// Two-line format (also GENE text): a headword line, then its translation
// line; every line end switches between the two, and an empty headword gives
// no record.
// At the end of the file the pending entry is closed there; a file that ends
// with a line end gives no extra record.
#pragma once

#include <cstdint>

#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"
#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"

namespace mrv {

enum class PDICTextLayout { kOneLine, kTwoLine };

// Writes one CSV record per entry of source into out (the byte-order mark is
// the caller's). The source is read once, front to back; cancel is looked at
// and the bar moved every 256 KiB. Returns false when the scan stopped
// because cancel was set (records up to there have been written).
// spanCodePage: as for PDICTextRecordWriter.
bool ScanPDICText(PDICTextLayout layout, const cachedInput& source, int32_t wordLocale,
                  int32_t meaningLocale, const CancelFlag& cancel, ProgressBar& bar,
                  bufferedOutput& out, int spanCodePage = 0);

}  // namespace mrv
