/*
 * Finds management folders and reads what they hold. The search goes from volume roots to their
 * bind folders and then down each tree, comparing names through UpperCaseName so that letter case
 * does not matter. For an archive, ReadArchive walks the records and marks an interrupted add, and
 * ArchiveNames turns that scan into display names, so the marking has to come first. Failures show
 * up as skipped folders, empty texts or a false result.
 */
#include "sdcard/sd_bind.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "platform/file_io.h"
#include "platform/folder_listing.h"
#include "platform/removable_volumes.h"
#include "platform/text_codec.h"
#include "sdcard/add_journal.h"

namespace mrv {
namespace {

std::string WithSlash(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return UpperCaseName(platform::Utf8ToUtf16(a)) == UpperCaseName(platform::Utf8ToUtf16(b));
}

}  // namespace

// The mapping is one code point to one code point and independent of the locale, so a letter whose
// upper case needs two letters, such as ß, stays as it is. Characters outside the BMP are written
// back as a surrogate pair: U+10428 becomes U+10400, stored as D801 DC00. An unpaired surrogate
// passes through unchanged.
std::u16string UpperCaseName(const std::u16string& name) {
  std::u16string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    UChar32 c;
    U16_NEXT(name.data(), i, name.size(), c);
    UChar32 upper = u_toupper(c);
    if (U_IS_BMP(upper)) {
      out.push_back(static_cast<char16_t>(upper));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(upper)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(upper)));
    }
  }
  return out;
}

std::vector<std::string> ListRemovableDrives() { return platform::ListRemovableVolumes(); }

std::vector<std::string> ListBindFolders(const std::vector<std::string>& roots) {
  std::vector<std::string> folders;
  std::vector<platform::FolderEntry> entries;
  for (const std::string& root : roots) {
    if (!platform::ListFolder(root, &entries)) continue;  // a reader without a card
    for (const auto& e : entries) {
      // A link is not followed: one named SD_BIND could lead the search, and
      // the add after it, anywhere on the machine.
      if (!e.hidden && e.isFolder && SameNameIgnoringCase(e.name, kBindFolderName)) {
        folders.push_back(WithSlash(root) + e.name);
        // One bind folder per root is enough. Where a file system allows several spellings side by
        // side, the first one listed wins.
        break;
      }
    }
  }
  return folders;
}

std::vector<std::string> ListBindFolders() { return ListBindFolders(ListRemovableDrives()); }

void CollectFoldersContaining(std::vector<std::string>& result, const std::string& folder,
                              const std::string& fileName) {
  const std::string path = WithSlash(folder);
  std::vector<std::string> subfolders;
  // Keeps a folder from being reported twice when it holds the file name in more than one
  // spelling.
  bool matched = false;
  {
    // The listing is done before going down, so only one is open at a time.
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(path, &entries)) return;
    for (const auto& e : entries) {
      if (e.hidden) continue;
      if (e.isFolder) {
        subfolders.push_back(path + e.name);
      } else if (!matched && SameNameIgnoringCase(e.name, fileName)) {
        matched = true;
      }
    }
  }
  // Added before the recursion, which is what puts a folder ahead of its subfolders in the result.
  if (matched) result.push_back(path);
  for (const std::string& sub : subfolders) CollectFoldersContaining(result, sub, fileName);
}

std::vector<std::string> FindManagementFolders(const std::vector<std::string>& roots) {
  std::vector<std::string> folders;
  for (const std::string& bind : ListBindFolders(roots))
    CollectFoldersContaining(folders, bind, kManagementFileName);
  return folders;
}

std::vector<std::string> FindManagementFolders() {
  return FindManagementFolders(ListRemovableDrives());
}

std::string ReadManagementText(const std::string& managementFolder) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(WithSlash(managementFolder) + kManagementFileName, &bytes).ok())
    return std::string();
  if (bytes.size() < 3) return std::string();
  std::u16string text;
  // Starts after the first two bytes, which are skipped without being checked, and joins each pair
  // low byte first. The i + 1 bound drops an unpaired last byte: a file of 7 bytes gives two
  // units, from bytes 2-3 and 4-5, and byte 6 is ignored.
  for (int64_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes.data()[i] | (bytes.data()[i + 1] << 8)));
  return platform::Utf16ToUtf8(text);
}

bool ReadArchive(const std::string& archivePath, ArchiveScan* scan, platform::CardFiles& files) {
  *scan = ArchiveScan();
  std::unique_ptr<platform::ArchiveFile> file;
  // A failed open is looked up afterwards to tell a missing archive, which counts as empty and
  // succeeds, from one that is there but cannot be opened.
  if (!files.OpenForReading(archivePath, &file).ok())
    return files.LookUp(archivePath) == platform::PathLookup::kNotFound;
  if (!ScanArchive(*file, scan).ok()) return false;
  // The journal is read only when the tail is not clean, so a note left beside an intact archive
  // has no effect on the listing.
  scan->interruptedAdd = scan->tail != ArchiveTail::kClean &&
                         MatchAddJournal(ReadAddJournal(files, archivePath), *scan, *file) ==
                             JournalMatch::kInterrupted;
  return true;
}

std::vector<std::string> ReadArchiveNames(const std::string& archivePath,
                                          platform::CardFiles& files) {
  ArchiveScan scan;
  ReadArchive(archivePath, &scan, files);
  return ArchiveNames(scan);
}

std::vector<std::string> ArchiveNames(const ArchiveScan& scan) {
  std::vector<std::string> names;
  for (const auto& r : scan.records) names.push_back(platform::Utf16ToUtf8(r.name));
  // Only a torn tail can add a name; a record whose lengths contradict each other adds none. Two
  // whole records and a torn one with a known name give three names, or two when ReadArchive has
  // marked the tail as an interrupted add.
  if (scan.tail == ArchiveTail::kTorn && scan.tailNameKnown && !scan.interruptedAdd)
    names.push_back(platform::Utf16ToUtf8(scan.tailRecord.name));
  return names;
}

}  // namespace mrv
