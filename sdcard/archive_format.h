// The card's archive KVMFAF.ARF: records one after another from offset 0,
// each
//   L  4 bytes, unsigned big-endian: length of the whole record
//   N  4 bytes, unsigned big-endian: length of the stored file's name in
//      UTF-16 code units
//   the name, 2 x N bytes UTF-16LE, then the stored file's bytes, unchanged
// so that L = 8 + 2 x N + size of the file. A file of 10 bytes or less holds
// no records; the cleared archive is the single byte 0x00.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/card_files.h"
#include "platform/status.h"

namespace mrv {

inline constexpr const char* kManagementFileName = "KVMFAF.MAF";
inline constexpr const char* kArchiveFileName = "KVMFAF.ARF";
// Archives of this many bytes or fewer hold no records.
inline constexpr int64_t kEmptyArchiveLimit = 10;
inline constexpr uint32_t kRecordHeaderSize = 8;
// Names longer than this are cut for display; the walk still uses N.
inline constexpr uint32_t kShownNameUnits = 1024;

struct ArchiveRecord {
  int64_t offset = 0;
  uint32_t length = 0;     // L
  uint32_t nameUnits = 0;  // N
  std::u16string name;
  // Bytes of the stored file: L - 8 - 2N.
  int64_t ContentSize() const {
    return int64_t{length} - kRecordHeaderSize - 2 * int64_t{nameUnits};
  }
};

enum class ArchiveTail {
  kClean,  // the records end exactly at the end of the file
  // The last record runs past the end of the file. An add that was cut off
  // leaves this, and so does a damaged length; only the add's note beside
  // the archive tells the two apart (sdcard/add_journal.h).
  kTorn,
  kDamaged,  // a record's lengths contradict each other (L < 8 + 2N)
};

struct ArchiveScan {
  int64_t size = 0;
  std::vector<ArchiveRecord> records;  // the complete records, in file order
  ArchiveTail tail = ArchiveTail::kClean;
  // For a torn or damaged tail: where that record starts (the end of the
  // last complete record), what it declared, and its name when the name lies
  // inside the file.
  ArchiveRecord tailRecord;
  bool tailNameKnown = false;
  // The torn or damaged tail is the unfinished record of an add of this tool,
  // as its note shows; set by ReadArchive, never by ScanArchive.
  bool interruptedAdd = false;

  bool empty() const { return size <= kEmptyArchiveLimit; }
  // The end of the last complete record.
  int64_t CompleteEnd() const { return tail == ArchiveTail::kClean ? size : tailRecord.offset; }
};

// Walks the archive by the record lengths. Reads only the headers and names,
// never outside the file, and always ends. Fails only on a read error.
Status ScanArchive(platform::ArchiveFile& file, ArchiveScan* out);

// The 8 header bytes and the name of the record that stores a file of
// contentSize bytes under name. False when L does not fit 32 bits.
bool BuildRecordHeader(const std::u16string& name, int64_t contentSize, std::string* out);

}  // namespace mrv
