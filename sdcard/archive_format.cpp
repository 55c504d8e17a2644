/*
 * Reads and builds the record layout of the card archive: a big-endian total length and name
 * length, the UTF-16LE name, then the content. ScanArchive hops from record to record by length
 * and sorts an incomplete end into torn or damaged; BuildRecordHeader makes the bytes that precede
 * the content.
 */
#include "sdcard/archive_format.h"

#include <algorithm>

#include "platform/text_codec.h"
#include "sdcard/byte_order.h"

namespace mrv {
namespace {

// units counts UTF-16 code units, two bytes each; a short read gives a shorter name, not an error.
Status ReadName(platform::ArchiveFile& file, int64_t at, uint32_t units, std::u16string* name) {
  std::string bytes(2 * static_cast<size_t>(units), '\0');
  size_t got = 0;
  Status s = file.ReadAt(at, bytes.data(), bytes.size(), &got);
  if (!s.ok()) return s;
  *name = platform::Utf16LeText(std::string_view(bytes.data(), got));
  return Status::Ok();
}

}  // namespace

Status ScanArchive(platform::ArchiveFile& file, ArchiveScan* out) {
  *out = ArchiveScan();
  Status s = file.Size(&out->size);
  if (!s.ok() || out->empty()) return s;

  const int64_t size = out->size;
  int64_t pos = 0;
  while (pos < size) {
    ArchiveRecord r;
    r.offset = pos;
    const int64_t left = size - pos;
    if (left < kRecordHeaderSize) {
      // Not even the lengths made it to the card.
      out->tail = ArchiveTail::kTorn;
      out->tailRecord = r;
      return Status::Ok();
    }
    unsigned char header[kRecordHeaderSize];
    size_t got = 0;
    s = file.ReadAt(pos, header, sizeof header, &got);
    if (!s.ok()) return s;
    // Size promised these bytes, so a short read is an error and not a torn tail.
    if (got < sizeof header) return Status::Error(StatusCode::kCorrupt, "unexpected end of file");
    r.length = static_cast<uint32_t>(GetBigEndian(header, 4));
    r.nameUnits = static_cast<uint32_t>(GetBigEndian(header + 4, 4));

    const int64_t nameBytes = 2 * int64_t{r.nameUnits};
    // Worked out in 64 bits, since twice a 32-bit count may not fit in 32.
    const bool nameInFile = nameBytes <= left - kRecordHeaderSize;
    const uint32_t shown = std::min(r.nameUnits, kShownNameUnits);
    if (nameInFile) {
      s = ReadName(file, pos + kRecordHeaderSize, shown, &r.name);
      if (!s.ok()) return s;
    }
    // Three name units need a length of at least 8 + 6 = 14. This is tested before the torn case,
    // so a length that contradicts itself counts as damage wherever the file ends.
    if (int64_t{r.length} < kRecordHeaderSize + nameBytes) {
      out->tail = ArchiveTail::kDamaged;
      out->tailRecord = r;
      out->tailNameKnown = false;
      return Status::Ok();
    }
    if (int64_t{r.length} > left) {
      out->tail = ArchiveTail::kTorn;
      out->tailRecord = r;
      out->tailNameKnown = nameInFile;
      return Status::Ok();
    }
    out->records.push_back(std::move(r));
    pos += out->records.back().length;  // at least 8, so the walk moves on
  }
  return Status::Ok();
}

bool BuildRecordHeader(const std::u16string& name, int64_t contentSize, std::string* out) {
  const int64_t length =
      int64_t{kRecordHeaderSize} + 2 * static_cast<int64_t>(name.size()) + contentSize;
  // Checked before out is cleared, so a refusal leaves it unchanged. A five-unit name with 100
  // content bytes gives 8 + 10 + 100 = 118.
  if (contentSize < 0 || length > int64_t{UINT32_MAX}) return false;
  out->clear();
  PutBigEndian(out, static_cast<uint64_t>(length), 4);
  PutBigEndian(out, name.size(), 4);
  out->append(platform::Utf16LeBytes(name));
  return true;
}

}  // namespace mrv
