// The note an add keeps beside the archive while it writes, so that a later
// run can tell the tail an interrupted add left from a damaged record.
//
// Before the first byte of a record goes into the archive, the add writes
// the note to .KVMFAF.ARF.add in the management folder and flushes it; it
// removes the note once the record is flushed, or once a failed add has cut
// the archive back. A note found later means the add never finished: when
// the archive still ends inside the record the note describes, at the place
// it says, with the bytes it says, that tail is the add's own and may go.
// Any other tail that runs past the end of the file is damage.
//
// The phone only looks for KVMFAF.MAF and KVMFAF.ARF by name; a file of
// another name beside them is not read, and the leading dot keeps it out of
// the desktop's file listings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/card_files.h"
#include "platform/status.h"
#include "sdcard/archive_format.h"

namespace mrv {

inline constexpr const char* kAddJournalFileName = ".KVMFAF.ARF.add";

struct AddJournal {
  int64_t recordStart = 0;   // where the record begins in the archive
  int64_t recordLength = 0;  // L of the record
  // For a record written from offset 0: the bytes of the empty archive it
  // writes over (none when the archive did not exist).
  std::string formerBytes;
  bool archiveCreated = false;  // the add created the archive
  // The record's first bytes: L, N and the name.
  std::string header;
};

// The note's bytes and back; Decode refuses anything but a whole note.
std::string EncodeAddJournal(const AddJournal& journal);
bool DecodeAddJournal(std::string_view bytes, AddJournal* journal);

// The note's path for the archive at archivePath.
std::string AddJournalPath(const std::string& archivePath);

// Writes the note and flushes it and its folder.
Status WriteAddJournal(platform::CardFiles& files, const std::string& archivePath,
                       const AddJournal& journal);
// The note, when there is a whole one; a missing or unreadable note is none.
std::optional<AddJournal> ReadAddJournal(platform::CardFiles& files,
                                         const std::string& archivePath);
Status RemoveAddJournal(platform::CardFiles& files, const std::string& archivePath);

enum class JournalMatch {
  kNone,         // no note
  kInterrupted,  // the tail from recordStart on is the unfinished record
  kFinished,     // the record is all there: the add was stopped after it
  kStale,        // the note does not describe this archive; it proves nothing
};

// Compares the note with the archive as scanned (file is the same archive).
JournalMatch MatchAddJournal(const std::optional<AddJournal>& journal, const ArchiveScan& scan,
                             platform::ArchiveFile& file);

// Puts the archive back to what it was before the journal's add: cut back to
// recordStart, an empty archive's bytes written back, an archive the add
// created removed. Flushed.
Status CutBackToJournal(platform::ArchiveFile& file, const AddJournal& journal,
                        const std::string& archivePath, platform::CardFiles& files);

}  // namespace mrv
