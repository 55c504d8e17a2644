// Finding the viewer's management folders on the connected cards, and
// reading what they hold for display.
//
// The phone keeps its data under a top folder SD_BIND; each installed copy of
// the viewer has a management folder somewhere below it (SD_BIND itself
// included) holding the management file KVMFAF.MAF, written by the phone, and
// the archive KVMFAF.ARF, written by this tool. Folder paths returned here
// end with "/".
#pragma once

#include <string>
#include <vector>

#include "platform/card_files.h"
#include "sdcard/archive_format.h"

namespace mrv {

inline constexpr const char* kBindFolderName = "SD_BIND";

// Roots of the mounted removable volumes, in mount-point order.
std::vector<std::string> ListRemovableDrives();

// For each root in order, its SD_BIND folder (letter case ignored, hidden
// entries and links not seen) when there is one. Roots that cannot be read are skipped.
std::vector<std::string> ListBindFolders(const std::vector<std::string>& roots);
std::vector<std::string> ListBindFolders();

// Appends every folder in the tree at folder (itself included) that directly
// holds a file named fileName (letter case ignored): a folder before its
// subfolders, subfolders in listing order; hidden entries are not seen.
// Folders that cannot be listed are passed over.
void CollectFoldersContaining(std::vector<std::string>& result, const std::string& folder,
                              const std::string& fileName);

// The management folders below the bind folders of the given roots (or of
// the removable drives). Empty when no card with a management file is there.
std::vector<std::string> FindManagementFolders(const std::vector<std::string>& roots);
std::vector<std::string> FindManagementFolders();

// The text of the folder's KVMFAF.MAF from its third byte on, UTF-16LE (an
// odd last byte ignored), as UTF-8; "" when it cannot be read or is shorter
// than 3 bytes. Tabs separate install date, application name and address.
std::string ReadManagementText(const std::string& managementFolder);

// Names of the archive's records in file order, as UTF-8. A torn last record
// (one that runs past the end of the file) still gives its name, unless it is
// the unfinished record of an interrupted add. Empty when the archive is
// missing, unreadable or 10 bytes or less.
std::vector<std::string> ReadArchiveNames(const std::string& archivePath,
                                          platform::CardFiles& files = platform::SystemCardFiles());

// The names a walk found, as ReadArchiveNames gives them.
std::vector<std::string> ArchiveNames(const ArchiveScan& scan);

// The whole walk of an archive for listing, with interruptedAdd set from the
// add's note beside it; false when it cannot be opened or read (a missing
// archive is an empty one and gives true). Changes nothing on the card.
bool ReadArchive(const std::string& archivePath, ArchiveScan* scan,
                 platform::CardFiles& files = platform::SystemCardFiles());

// Upper case of a name for comparing stored names: full Unicode, one code
// point at a time, so that names differing only in case are the same name.
std::u16string UpperCaseName(const std::u16string& name);

}  // namespace mrv
