// Step 4: the dictionary file (.mrv): a big-endian header of nine values, the
// collation table, a sparse index of every 200th headword, the sorted
// headword block and the meaning block. See docs/formats/mrv.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pipeline/collation_table.h"
#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

inline constexpr int32_t kMrvSignature = 100;
inline constexpr int32_t kIndexInterval = 200;
inline constexpr int32_t kIndexEntrySize = 24;
inline constexpr int64_t kMrvHeaderSize = 36;
inline constexpr int64_t kMrvTableSize = 131072;

// The size of the dictionary file of n records with blocks of the given
// sizes, or -1 when it would not fit the format's 32-bit offsets.
int64_t DictionaryFileSize(int64_t records, int64_t headwordBytes, int64_t meaningBytes);

// Writes the dictionary from the two record files' bytes. Refuses, before
// writing anything, a dictionary whose size or offsets would not fit the
// format's 32-bit fields.
Status WriteDictionaryBytes(std::string_view sortedHeadwords, std::string_view meanings,
                            const CollationTable& table, int32_t wordLocale,
                            int32_t meaningLocale, platform::WritableFile* out);

// The same on files; the destination appears only when complete.
Status WriteDictionaryFile(const std::string& sortedHeadwordPath, const std::string& meaningPath,
                           const CollationTable& table, const std::string& destinationPath,
                           int32_t wordLocale, int32_t meaningLocale);

}  // namespace mrv
