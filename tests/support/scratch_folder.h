// Folders of one test: a fresh, private folder that is removed with all it
// holds when the test ends, and the user's temporary folder pointed at one
// of them, so that a test can tell which temporary files a run left behind.
#pragma once

#include <string>
#include <vector>

namespace mrvtest {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }  // no trailing "/"
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of every entry, hidden ones included, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// TMPDIR names a fresh folder while this lives; the previous value comes back
// afterwards.
class TempFolderOverride {
 public:
  TempFolderOverride();
  ~TempFolderOverride();
  const ScratchFolder& folder() const { return folder_; }
  std::vector<std::string> Names() const { return folder_.Names(); }

 private:
  ScratchFolder folder_;
  bool hadValue_ = false;
  std::string oldValue_;
};

// The fixture file of that name in tests/fixtures.
std::string FixturePath(const std::string& name);

}  // namespace mrvtest
