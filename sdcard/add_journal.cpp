/*
 * Keeps and judges the note that lets an unfinished add be undone. The note is written with a
 * checksum before the record; a later add reads it back, and anything short of a whole note counts
 * as none. MatchAddJournal compares it with a fresh scan of the archive, and only kInterrupted
 * lets the caller cut the tail. CutBackToJournal serves both such a leftover and an add that fails
 * while running. The note may go only after the cut has succeeded, or the tail could no longer be
 * recognised.
 */
#include "sdcard/add_journal.h"

#include <algorithm>
#include <memory>

#include "sdcard/byte_order.h"

namespace mrv {
namespace {

// The length is given because the text holds a zero byte; without it the view would end after six
// characters.
constexpr std::string_view kMagic("MRVADD\0\1", 8);
// Far above any note: a name is at most a few hundred code units.
constexpr int64_t kLargestNote = 1 << 16;

// FNV-1a: a note cut short or overwritten by chance does not pass as whole.
uint32_t Checksum(std::string_view bytes) {
  uint32_t h = 2166136261u;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
  // change the sum.
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

bool PrefixOrZeros(std::string_view tail, std::string_view header) {
  if (header.substr(0, tail.size()) == tail) return true;
  // A file system may grow the file before the data reaches the card; what
  // it then holds past the old end reads as zeros.
  return std::all_of(tail.begin(), tail.end(), [](char c) { return c == 0; });
}

}  // namespace

// The fixed fields take 37 bytes, checksum included. Over a cleared archive of 1 byte, a five-unit
// name has an 18-byte header, so the note is 37 + 1 + 18 = 56 bytes.
std::string EncodeAddJournal(const AddJournal& j) {
  std::string out(kMagic);
  PutBigEndian(&out, static_cast<uint64_t>(j.recordStart), 8);
  PutBigEndian(&out, static_cast<uint64_t>(j.recordLength), 8);
  out.push_back(j.archiveCreated ? 1 : 0);
  PutBigEndian(&out, j.formerBytes.size(), 4);
  out += j.formerBytes;
  PutBigEndian(&out, j.header.size(), 4);
  out += j.header;
  PutBigEndian(&out, Checksum(out), 4);
  return out;
}

bool DecodeAddJournal(std::string_view bytes, AddJournal* j) {
  constexpr size_t kFixed = 8 + 8 + 8 + 1 + 4 + 4 + 4;
  if (bytes.size() < kFixed || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const size_t body = bytes.size() - 4;
  if (GetBigEndian(bytes, body, 4) != Checksum(bytes.substr(0, body))) return false;
  size_t at = kMagic.size();
  AddJournal r;
  r.recordStart = static_cast<int64_t>(GetBigEndian(bytes, at, 8));
  r.recordLength = static_cast<int64_t>(GetBigEndian(bytes, at + 8, 8));
  r.archiveCreated = bytes[at + 16] != 0;
  at += 17;
  const uint64_t former = GetBigEndian(bytes, at, 4);
  at += 4;
  // The limit is tested first, which keeps the sum small; the extra 4 leaves room for the header's
  // length field before the checksum.
  if (former > kEmptyArchiveLimit || at + former + 4 > body) return false;
  r.formerBytes = std::string(bytes.substr(at, former));
  at += former;
  const uint64_t header = GetBigEndian(bytes, at, 4);
  at += 4;
  if (at + header != body) return false;
  r.header = std::string(bytes.substr(at, header));
  // MatchAddJournal relies on the record being at least as long as its header: an archive that
  // reaches the record's end then holds the whole header to compare.
  if (r.recordStart < 0 || r.header.size() < kRecordHeaderSize ||
      r.recordLength < static_cast<int64_t>(r.header.size()) ||
      r.recordLength > int64_t{UINT32_MAX})
    return false;
  *j = std::move(r);
  return true;
}

std::string AddJournalPath(const std::string& archivePath) {
  size_t slash = archivePath.find_last_of('/');
  return (slash == std::string::npos ? std::string() : archivePath.substr(0, slash + 1)) +
         kAddJournalFileName;
}

Status WriteAddJournal(platform::CardFiles& files, const std::string& archivePath,
                       const AddJournal& journal) {
  return files.ReplaceWhole(AddJournalPath(archivePath), EncodeAddJournal(journal));
}

std::optional<AddJournal> ReadAddJournal(platform::CardFiles& files,
                                         const std::string& archivePath) {
  std::unique_ptr<platform::ArchiveFile> file;
  if (!files.OpenForReading(AddJournalPath(archivePath), &file).ok()) return std::nullopt;
  int64_t size = 0;
  // The size is limited before it decides how much memory is taken.
  if (!file->Size(&size).ok() || size > kLargestNote) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  AddJournal j;
  if (!file->ReadAt(0, bytes.data(), bytes.size(), &got).ok() || got != bytes.size() ||
      !DecodeAddJournal(bytes, &j))
    return std::nullopt;
  return j;
}

Status RemoveAddJournal(platform::CardFiles& files, const std::string& archivePath) {
  return files.Remove(AddJournalPath(archivePath));
}

JournalMatch MatchAddJournal(const std::optional<AddJournal>& journal, const ArchiveScan& scan,
                             platform::ArchiveFile& file) {
  if (!journal) return JournalMatch::kNone;
  const AddJournal& j = *journal;
  const int64_t start = j.recordStart;
  const int64_t end = start + j.recordLength;
  if (scan.size <= start) return JournalMatch::kStale;

  const int64_t readEnd =
      std::min<int64_t>(scan.size, start + std::max(j.header.size(), j.formerBytes.size()));
  std::string tail(static_cast<size_t>(readEnd - start), '\0');
  size_t got = 0;
  if (!file.ReadAt(start, tail.data(), tail.size(), &got).ok() || got != tail.size())
    return JournalMatch::kStale;

  // With start 100 and length 50, an archive of 150 bytes or more is judged by the header alone;
  // one of 120 goes on to the tests for an interrupted add.
  if (scan.size >= end)
    return tail.substr(0, j.header.size()) == j.header ? JournalMatch::kFinished
                                                       : JournalMatch::kStale;
  // An empty archive the add never got to write over.
  if (start == 0 && !j.formerBytes.empty() && tail == j.formerBytes) return JournalMatch::kStale;
  // The former bytes can outnumber the header's, so the surplus goes; min keeps a shorter tail
  // from being padded with zeros.
  tail.resize(std::min(tail.size(), j.header.size()));

  // The records before the note's place must end exactly there: the add
  // wrote after the last complete record, and nothing before it is touched.
  const bool placed =
      start == 0 ? scan.empty() || (scan.tail != ArchiveTail::kClean && scan.tailRecord.offset == 0)
                 : scan.tail != ArchiveTail::kClean && scan.tailRecord.offset == start;
  // A tail of zeros scans as L = 0, which is kDamaged and not kTorn, so both kinds count as
  // placed. At start 0 an archive of 10 bytes or fewer is accepted without a tail, because the
  // scan returns before it sets one.
  if (!placed || !PrefixOrZeros(tail, j.header)) return JournalMatch::kStale;
  return JournalMatch::kInterrupted;
}

Status CutBackToJournal(platform::ArchiveFile& file, const AddJournal& journal,
                        const std::string& archivePath, platform::CardFiles& files) {
  if (journal.recordStart == 0 && journal.archiveCreated) {
    // Whatever the file holds, removing it is the way back.
    Status cut = file.Truncate(0);
    // If the removal fails, a file cut to nothing will do, as it holds no records; an error comes
    // back only when both steps fail.
    Status removed = files.Remove(archivePath);
    return removed.ok() ? removed : cut;
  }
  Status s;
  int64_t end = journal.recordStart;
  if (end == 0) {
    if (!journal.formerBytes.empty())
      s = file.WriteAt(0, journal.formerBytes.data(), journal.formerBytes.size());
    end = static_cast<int64_t>(journal.formerBytes.size());
  }
  // Runs after the former bytes are back, so a cleared archive ends at 1 byte again. A failed
  // write skips the cut and is what the caller gets.
  if (s.ok()) s = file.Truncate(end);
  if (s.ok()) s = file.Sync();
  return s;
}

}  // namespace mrv
