// Walking a PDIC dictionary file: the index, then each block it names, in
// index order, record by record, each record written to the intermediate CSV
// file. The headword carries its shared leading bytes over from the record
// before, across blocks too.
//
// Every offset, length and string is checked against the file and against
// the block or record that holds it; the first thing that does not fit ends
// the walk with a fault that names it and its position. A block number that
// was read before (most often the same as the entry before it) is skipped:
// reading it again would only repeat its records.
#pragma once

#include <cstdint>
#include <vector>

#include "importers/pdic_header.h"
#include "pipeline/cached_input.h"
#include "pipeline/cancel_flag.h"
#include "pipeline/csv_file.h"
#include "pipeline/progress_bar.h"
#include "platform/status.h"

namespace mrv {

struct PdicIndexEntry {
  uint32_t block;
  int64_t offset;  // of the entry in the file
};

enum class PdicWalkResult { kComplete, kCancelled, kBroken };

// Reads the N entries of the index from offset H + X (a block number of 16 or
// 32 bits, then the block's first headword, which is skipped). Looks at the
// cancel flag after each entry.
PdicWalkResult ReadPdicIndex(const cachedInput& in, const PdicHeader& header,
                             const CancelFlag& cancel, std::vector<PdicIndexEntry>* entries,
                             Status* fault);

struct PdicWalk {
  const cachedInput& in;
  const PdicHeader& header;
  int32_t wordLocale;
  int32_t meaningLocale;
  const CancelFlag& cancel;
  ProgressBar& bar;  // the Step 1 bar
  CsvWriter& csv;
};

// Version 4: format A texts, the progress bar moved every 1000 records.
PdicWalkResult ReadPDIC4Dictionary(PdicWalk& walk, Status* fault);
// Versions 5 and 6: format A or B by the header's flags, the progress bar
// moved once per index entry.
PdicWalkResult ReadPDIC56Dictionary(PdicWalk& walk, Status* fault);

}  // namespace mrv
