// One directory listing, as the card search needs it.
#pragma once

#include <string>
#include <vector>

namespace mrv::platform {

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a real folder; a link to one is not followed
  bool hidden = false;    // the name starts with "."
};

// The entries of folder in the order the file system returns them, without
// "." and "..". False when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries);

}  // namespace mrv::platform
