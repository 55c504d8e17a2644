/*
 * Lists a folder's entries except . and .. in the order readdir gives them, marking dot names as
 * hidden.
 */
#include <dirent.h>
#include <sys/stat.h>

#include "platform/folder_listing.h"

namespace mrv::platform {

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    entry.hidden = name[0] == '.';
    if (e->d_type == DT_DIR) {
      entry.isFolder = true;
    } else if (e->d_type == DT_UNKNOWN) {
      // Some file systems leave d_type unknown, so the entry itself is asked; lstat does not
      // follow links, so a link to a folder is no folder here either.
      struct stat st {};
      entry.isFolder = ::lstat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

}  // namespace mrv::platform
