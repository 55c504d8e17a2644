#include "sdcard/archive_update.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/text_codec.h"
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

// Cuts a torn last record off. The cut archive is the empty archive when no
// complete record is left.
Status CutOffTornRecord(platform::ArchiveFile& file, const ArchiveScan& scan) {
  int64_t end = scan.CompleteEnd();
  Status s;
  if (end == 0) {
    const char empty = 0;
    s = file.WriteAt(0, &empty, 1);
    end = 1;
  }
  if (s.ok()) s = file.Truncate(end);
  if (s.ok()) s = file.Sync();
  return s;
}

std::string TornName(const ArchiveScan& scan) {
  return scan.tailNameKnown ? platform::Utf16ToUtf8(scan.tailRecord.name) : std::string();
}

// What the archive was before the record went in, so that it can be put back.
struct FormerState {
  bool created = false;  // the archive did not exist
  int64_t recordStart = 0;
  std::string emptyBytes;  // the bytes of an empty archive the record replaces
};

Status PutBack(platform::ArchiveFile& file, const FormerState& former,
               const std::string& archivePath, platform::CardFiles& files) {
  if (former.created) {
    // Whatever the file holds, removing it is the way back.
    Status cut = file.Truncate(0);
    Status removed = files.Remove(archivePath);
    return removed.ok() ? removed : cut;
  }
  Status s;
  if (former.recordStart == 0 && !former.emptyBytes.empty())
    s = file.WriteAt(0, former.emptyBytes.data(), former.emptyBytes.size());
  if (s.ok())
    s = file.Truncate(former.recordStart == 0 ? static_cast<int64_t>(former.emptyBytes.size())
                                              : former.recordStart);
  if (s.ok()) s = file.Sync();
  return s;
}

// Reads exactly n bytes, or fails: a source that ends early would leave the
// record shorter than its length says.
Status ReadChunk(platform::SourceFile& source, char* data, size_t n) {
  size_t have = 0;
  while (have < n) {
    size_t got = 0;
    Status s = source.Read(data + have, n - have, &got);
    if (!s.ok()) return s;
    if (got == 0) return Status::Error("ファイルが読み込み中に短くなりました");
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
    messages.Show(Lines(msg::kOpenSourceFailed, s.message()));
    return false;
  }
  const int64_t contentSize = source->Size();
  std::string header;
  if (!BuildRecordHeader(platform::Utf8ToUtf16(BaseName(inPath)), contentSize, &header)) {
    messages.Show(msg::kSourceTooLarge);
    return false;
  }
  const int64_t recordLength = static_cast<int64_t>(header.size()) + contentSize;

  std::unique_ptr<platform::ArchiveFile> archive;
  FormerState former;
  s = files.OpenArchive(archivePath, &archive, &former.created);
  if (!s.ok()) {
    messages.Show(Lines(msg::kOpenArchiveFailed, s.message()));
    return false;
  }

  ArchiveScan scan;
  s = ScanArchive(*archive, &scan);
  if (!s.ok()) {
    messages.Show(Lines(msg::kOpenArchiveFailed, s.message()));
    return false;
  }
  if (scan.tail == ArchiveTail::kDamaged) {
    messages.Show(msg::ArchiveDamaged(scan.tailRecord.offset));
    return false;
  }
  if (scan.tail == ArchiveTail::kTorn && !scan.empty()) {
    s = CutOffTornRecord(*archive, scan);
    if (!s.ok()) {
      messages.Show(Lines(msg::kWriteFailed, s.message()));
      return false;
    }
    messages.Show(msg::TornRecordRemoved(TornName(scan)));
    s = ScanArchive(*archive, &scan);
    if (!s.ok()) {
      messages.Show(Lines(msg::kOpenArchiveFailed, s.message()));
      return false;
    }
  }

  if (scan.empty()) {
    former.recordStart = 0;
    former.emptyBytes.resize(static_cast<size_t>(scan.size));
    size_t got = 0;
    // Read through a handle of its own: some card drivers put a write that
    // follows a read on the same handle where the read ended.
    std::unique_ptr<platform::ArchiveFile> reader;
    if (!former.emptyBytes.empty()) s = files.OpenForReading(archivePath, &reader);
    if (s.ok() && reader)
      s = reader->ReadAt(0, former.emptyBytes.data(), former.emptyBytes.size(), &got);
    if (!s.ok() || got != former.emptyBytes.size()) {
      messages.Show(Lines(msg::kOpenArchiveFailed, s.message()));
      return false;
    }
  } else {
    former.recordStart = scan.size;
  }

  // Page-aligned, so that the kernel copies whole pages to and from it.
  std::unique_ptr<char, decltype(&std::free)> chunk(
      static_cast<char*>(std::aligned_alloc(4096, kCopyChunkSize)), &std::free);
  if (!chunk) {
    messages.Show(Lines(msg::kWriteFailed, "out of memory"));
    return false;
  }

  // From here on every failure puts the archive back as it was.
  const char* failure = msg::kWriteFailed;
  int64_t at = former.recordStart;
  s = archive->WriteAt(at, header.data(), header.size());
  at += static_cast<int64_t>(header.size());
  for (int64_t p = 1; s.ok() && p <= contentSize;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(contentSize - p + 1, kCopyChunkSize));
    s = ReadChunk(*source, chunk.get(), n);
    if (!s.ok()) {
      failure = msg::kReadSourceFailed;
      break;
    }
    s = archive->WriteAt(at, chunk.get(), n);
    at += static_cast<int64_t>(n);
    UpdateProgressBar(bar, p, contentSize);
    p += static_cast<int64_t>(n);
  }
  // An empty archive longer than the new record keeps no stray bytes.
  if (s.ok() && former.recordStart == 0 &&
      static_cast<int64_t>(former.emptyBytes.size()) > recordLength)
    s = archive->Truncate(recordLength);
  if (s.ok()) s = archive->Sync();
  if (s.ok()) return true;

  std::string text = Lines(failure, s.message());
  if (!PutBack(*archive, former, archivePath, files).ok())
    text += "\r\n" + std::string(msg::kCutBackFailed);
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
    messages.Show(msg::kCardAccessFailed);
    return false;
  }
  if (found == platform::PathLookup::kFound) {
    if (!files.CheckWritable(archivePath).ok()) {
      messages.Show(msg::kArchiveAccessFailed);
      return false;
    }
    std::unique_ptr<platform::ArchiveFile> archive;
    bool created = false;
    ArchiveScan scan;
    if (!files.OpenArchive(archivePath, &archive, &created).ok() ||
        !ScanArchive(*archive, &scan).ok()) {
      messages.Show(msg::kArchiveAccessFailed);
      return false;
    }
    if (scan.tail == ArchiveTail::kTorn && !scan.empty()) {
      if (!CutOffTornRecord(*archive, scan).ok()) {
        messages.Show(msg::kArchiveAccessFailed);
        return false;
      }
      messages.Show(msg::TornRecordRemoved(TornName(scan)));
    }
  }
  if (!files.ReplaceWhole(archivePath, std::string(1, '\0')).ok()) {
    messages.Show(msg::kArchiveAccessFailed);
    return false;
  }
  messages.Show(msg::kCleared);
  return true;
}

}  // namespace mrv
