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
                            const CollationTable& table, int32_t wordLocale, int32_t meaningLocale,
                            platform::WritableFile* out);

// The same on files; the destination appears only when complete.
Status WriteDictionaryFile(const std::string& sortedHeadwordPath, const std::string& meaningPath,
                           const CollationTable& table, const std::string& destinationPath,
                           int32_t wordLocale, int32_t meaningLocale);

// The dictionary file of a run in two parts, so that the device writes the
// meaning block (known once Step 2 is done) while Step 3 still sorts:
// BeginWithMeanings puts it at its place in the new file, whose head (the
// header, the table, the index and the sorted headwords) Finish writes when
// the sort is done. The destination appears only when Finish succeeds; it
// is abandoned when the writer goes away before that.
class DictionaryFileWriter {
 public:
  // records and headwordBytes: the count and size of the headword records
  // (sorting changes neither; Finish checks). Refuses, before writing
  // anything, a dictionary too large for the format's 32-bit fields.
  Status BeginWithMeanings(const std::string& destinationPath, int64_t records,
                           int64_t headwordBytes, const std::string& meaningPath);
  Status Finish(const std::string& sortedHeadwordPath, const CollationTable& table,
                int32_t wordLocale, int32_t meaningLocale);

 private:
  platform::NewFileTransaction destination_;
  int64_t records_ = 0;
  int64_t headwordBytes_ = 0;
  bool begun_ = false;
};

}  // namespace mrv
