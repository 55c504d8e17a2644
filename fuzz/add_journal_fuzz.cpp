// libFuzzer target: the note an add leaves beside the card's archive, and
// its match against an archive. Both come from the card, so both are
// outside bytes. A note that decodes must encode to the same bytes; a match
// that lets the next add cut the archive back may only do so for a tail
// that starts where the complete records end and runs past the end of the
// file: never into a complete record of an archive that holds any.
//
// Input: two bytes (little-endian) giving the note's size, the note, then the
// archive.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/bytes_archive.h"
#include "fuzz/fuzz_seeds.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_format.h"

namespace {

std::string WithNoteSize(const std::string& note, const std::string& archive) {
  std::string out = {static_cast<char>(note.size() & 0xFF), static_cast<char>(note.size() >> 8)};
  return out + note + archive;
}

void WriteSeeds(const std::string& dir) {
  std::string first, second;
  if (!mrv::BuildRecordHeader(u"DICT.MRV", 10, &first) ||
      !mrv::BuildRecordHeader(u"FONT.MVF", 20, &second))
    std::abort();
  std::string complete = first + "0123456789";
  mrv::AddJournal note;
  note.recordStart = static_cast<int64_t>(complete.size());
  note.recordLength = static_cast<int64_t>(second.size() + 20);
  note.header = second;
  std::string torn = complete + second + "01234";
  mrv::fuzzing::WriteSeed(dir, "interrupted", WithNoteSize(mrv::EncodeAddJournal(note), torn));
  mrv::fuzzing::WriteSeed(
      dir, "finished",
      WithNoteSize(mrv::EncodeAddJournal(note), complete + second + std::string(20, 'x')));
  mrv::AddJournal created;
  created.recordLength = static_cast<int64_t>(first.size() + 10);
  created.archiveCreated = true;
  created.header = first;
  mrv::fuzzing::WriteSeed(dir, "created",
                          WithNoteSize(mrv::EncodeAddJournal(created), first + "01"));
  mrv::AddJournal overEmpty = created;
  overEmpty.archiveCreated = false;
  overEmpty.formerBytes = std::string(1, '\0');
  mrv::fuzzing::WriteSeed(dir, "over-empty", WithNoteSize(mrv::EncodeAddJournal(overEmpty), first));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t noteSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  std::string noteBytes(reinterpret_cast<const char*>(data) + 2, noteSize);
  const uint8_t* archive = data + 2 + noteSize;
  size_t archiveSize = size - 2 - noteSize;

  std::optional<mrv::AddJournal> note;
  mrv::AddJournal decoded;
  if (mrv::DecodeAddJournal(noteBytes, &decoded)) {
    if (mrv::EncodeAddJournal(decoded) != noteBytes) std::abort();
    note = decoded;
  }
  mrv::fuzzing::BytesArchive file(archive, archiveSize);
  mrv::ArchiveScan scan;
  if (!mrv::ScanArchive(file, &scan).ok()) std::abort();
  mrv::JournalMatch match = mrv::MatchAddJournal(note, scan, file);
  if (!note && match != mrv::JournalMatch::kNone) std::abort();
  if (match == mrv::JournalMatch::kInterrupted && !scan.empty()) {
    // The cut-back keeps every complete record whole. (An archive of ten
    // bytes or less holds nothing, whatever its bytes.)
    if (note->recordStart != scan.CompleteEnd()) std::abort();
    if (note->recordStart + note->recordLength <= scan.size) std::abort();
    if (scan.tail == mrv::ArchiveTail::kClean && note->recordStart != scan.size) std::abort();
  }
  return 0;
}
