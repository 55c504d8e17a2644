#include "sdcard/archive_update.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"
#include "platform/translation.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_format.h"
#include "sdcard/card_messages.h"

namespace mrv {
namespace {

namespace msg = card_messages;

std::string Lines(const std::string& head, const std::string& detail) {
  return detail.empty() ? head : head + "\r\n" + detail;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a note's record header carries.
std::string NoteName(const AddJournal& note) {
  std::string_view header(note.header);
  header.remove_prefix(std::min(header.size(), size_t{kRecordHeaderSize}));
  return platform::Utf16ToUtf8(platform::Utf16LeText(header));
}

// Reads exactly n bytes, or fails: a source that ends early would leave the
// record shorter than its length says.
Status ReadChunk(platform::SourceFile& source, char* data, size_t n) {
  size_t have = 0;
  while (have < n) {
    size_t got = 0;
    Status s = source.Read(data + have, n - have, &got);
    if (!s.ok()) return s;
    if (got == 0) return Status::Error(StatusCode::kIo, Tr("ファイルが読み込み中に短くなりました"));
    have += got;
  }
  return Status::Ok();
}

}  // namespace

bool AppendFileToArchive(const std::string& inPath, const std::string& archivePath,
                         ProgressBar& bar, MessageSink& messages, platform::CardFiles& files) {
  ResetProgressBar(bar);

  std::unique_ptr<platform::SourceFile> source;
  Status s = files.OpenSource(inPath, &source);
  if (!s.ok()) {
    messages.Show(Lines(Tr(msg::kOpenSourceFailed), s.message()));
    return false;
  }
  const int64_t contentSize = source->Size();
  std::string header;
  if (!BuildRecordHeader(platform::Utf8ToUtf16(BaseName(inPath)), contentSize, &header)) {
    messages.Show(Tr(msg::kSourceTooLarge));
    return false;
  }
  const int64_t recordLength = static_cast<int64_t>(header.size()) + contentSize;

  std::unique_ptr<platform::ArchiveFile> archive;
  bool created = false;
  s = files.OpenArchive(archivePath, &archive, &created);
  if (!s.ok()) {
    messages.Show(Lines(Tr(msg::kOpenArchiveFailed), s.message()));
    return false;
  }

  ArchiveScan scan;
  s = ScanArchive(*archive, &scan);
  if (!s.ok()) {
    messages.Show(Lines(Tr(msg::kOpenArchiveFailed), s.message()));
    return false;
  }
  // Only the unfinished record of an add of ours is ever cut off; any other
  // tail may be the rest of a dictionary whose length was damaged.
  std::optional<AddJournal> note = ReadAddJournal(files, archivePath);
  if (MatchAddJournal(note, scan, *archive) == JournalMatch::kInterrupted) {
    if (note->recordStart == 0 && note->archiveCreated) {
      // Still the add's own file: this add may remove it again on failure.
      s = archive->Truncate(0);
      if (s.ok()) s = archive->Sync();
      created = true;
    } else {
      s = CutBackToJournal(*archive, *note, archivePath, files);
    }
    if (!s.ok()) {
      messages.Show(Lines(Tr(msg::kWriteFailed), s.message()));
      return false;
    }
    RemoveAddJournal(files, archivePath);
    messages.Show(msg::InterruptedAddRemoved(NoteName(*note)));
    s = ScanArchive(*archive, &scan);
    if (!s.ok()) {
      messages.Show(Lines(Tr(msg::kOpenArchiveFailed), s.message()));
      return false;
    }
  }
  if (!scan.empty() && scan.tail != ArchiveTail::kClean) {
    messages.Show(msg::ArchiveDamaged(scan));
    return false;
  }

  AddJournal journal;
  journal.recordLength = recordLength;
  journal.header = header;
  journal.archiveCreated = created;
  if (scan.empty()) {
    journal.recordStart = 0;
    journal.formerBytes.resize(static_cast<size_t>(scan.size));
    size_t got = 0;
    // Read through a handle of its own: some card drivers put a write that
    // follows a read on the same handle where the read ended.
    std::unique_ptr<platform::ArchiveFile> reader;
    if (!journal.formerBytes.empty()) s = files.OpenForReading(archivePath, &reader);
    if (s.ok() && reader)
      s = reader->ReadAt(0, journal.formerBytes.data(), journal.formerBytes.size(), &got);
    if (!s.ok() || got != journal.formerBytes.size()) {
      messages.Show(Lines(Tr(msg::kOpenArchiveFailed), s.message()));
      return false;
    }
  } else {
    journal.recordStart = scan.size;
  }

  // Page-aligned, so that the kernel copies whole pages to and from it.
  std::unique_ptr<char, decltype(&std::free)> chunk(
      static_cast<char*>(std::aligned_alloc(4096, kCopyChunkSize)), &std::free);
  if (!chunk) {
    messages.Show(Lines(Tr(msg::kWriteFailed), "out of memory"));
    return false;
  }

  // The note is on the card before the record's first byte, so that a run
  // stopped anywhere after this leaves a tail the next add recognises.
  s = WriteAddJournal(files, archivePath, journal);
  if (!s.ok()) {
    if (created) files.Remove(archivePath);
    messages.Show(Lines(Tr(msg::kWriteFailed), s.message()));
    return false;
  }

  // From here on every failure puts the archive back as it was.
  const char* failure = Tr(msg::kWriteFailed);
  int64_t at = journal.recordStart;
  s = archive->WriteAt(at, header.data(), header.size());
  at += static_cast<int64_t>(header.size());
  for (int64_t p = 1; s.ok() && p <= contentSize;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(contentSize - p + 1, kCopyChunkSize));
    s = ReadChunk(*source, chunk.get(), n);
    if (!s.ok()) {
      failure = Tr(msg::kReadSourceFailed);
      break;
    }
    s = archive->WriteAt(at, chunk.get(), n);
    at += static_cast<int64_t>(n);
    UpdateProgressBar(bar, p, contentSize);
    p += static_cast<int64_t>(n);
  }
  // An empty archive longer than the new record keeps no stray bytes.
  if (s.ok() && journal.recordStart == 0 &&
      static_cast<int64_t>(journal.formerBytes.size()) > recordLength)
    s = archive->Truncate(recordLength);
  if (s.ok()) s = archive->Sync();
  if (s.ok()) {
    // A note left behind now only says the record is whole, so its removal
    // need not be flushed before the add reports success.
    files.RemoveUnflushed(AddJournalPath(archivePath));
    return true;
  }

  std::string text = Lines(failure, s.message());
  if (CutBackToJournal(*archive, journal, archivePath, files).ok())
    RemoveAddJournal(files, archivePath);
  else
    text += "\r\n" + std::string(Tr(msg::kCutBackFailed));
  messages.Show(text);
  return false;
}

bool ClearArchive(const std::string& managementFolder, MessageSink& messages,
                  platform::CardFiles& files) {
  std::string folder = managementFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string archivePath = folder + kArchiveFileName;

  platform::PathLookup found = files.LookUp(archivePath);
  if (found == platform::PathLookup::kFailed) {
    messages.Show(Tr(msg::kCardAccessFailed));
    return false;
  }
  if (found == platform::PathLookup::kFound) {
    Status writable = files.CheckWritable(archivePath);
    if (!writable.ok()) {
      messages.Show(Lines(Tr(msg::kArchiveAccessFailed), archivePath + ": " + writable.message()));
      return false;
    }
    // Held open for its lock: an add on another run finishes first.
    std::unique_ptr<platform::ArchiveFile> archive;
    bool created = false;
    Status opened = files.OpenArchive(archivePath, &archive, &created);
    if (!opened.ok()) {
      messages.Show(Lines(Tr(msg::kArchiveAccessFailed), archivePath + ": " + opened.message()));
      return false;
    }
  }
  Status replaced = files.ReplaceWhole(archivePath, std::string(1, '\0'));
  if (!replaced.ok()) {
    messages.Show(Lines(Tr(msg::kArchiveAccessFailed), archivePath + ": " + replaced.message()));
    return false;
  }
  // Whatever an interrupted add noted is gone with the records.
  RemoveAddJournal(files, archivePath);
  messages.Show(Tr(msg::kCleared));
  return true;
}

}  // namespace mrv
