// Step 3: headword records sorted by their text under the collation table.
//
// Order: weights code unit by code unit; when all compared weights are equal
// the shorter text first; texts of equal weights and length by their raw code
// units. Identical texts may come out in any order from the comb sort; the
// conversion's sort keeps them in the order of the record file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/cancel_flag.h"
#include "pipeline/collation_table.h"
#include "pipeline/progress_bar.h"
#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

// True when a sorts after b.
bool IsHeadwordGreater(std::u16string_view a, std::u16string_view b, const CollationTable& table);

// Number of gaps n, n*10/13, ... down to 1 (1 for n <= 1).
int CountCombPasses(int64_t n);

// The reference comb sort of order (indices into words). Moves bar once per
// gap pass; returns early when cancel is set.
void CombSortIndices(const CancelFlag& cancel, ProgressBar& bar, std::vector<int32_t>& order,
                     const std::vector<std::u16string>& words, const CollationTable& table);

// The sort the conversion uses: the same order as CombSortIndices, with
// identical texts ordered by their index into words (so the result never
// depends on the number of threads), fast on millions of records. threads 0:
// one per usable processor.
void SortHeadwordIndices(const CancelFlag& cancel, ProgressBar& bar, std::vector<int32_t>& order,
                         const std::vector<std::u16string_view>& words, const CollationTable& table,
                         unsigned threads = 0);

// Sorts the records of a headword record file (bytes in memory) into out.
// Records whose length runs past the end are a fault of our own files and
// end the step with an error.
Status SortHeadwordBytes(const CancelFlag& cancel, ProgressBar& bar, std::string_view headwords,
                         const CollationTable& table, platform::WritableFile* out);

Status SortHeadwordFile(const CancelFlag& cancel, ProgressBar& bar, const std::string& headwordPath,
                        const std::string& sortedPath, const CollationTable& table);

}  // namespace mrv
