#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

namespace mrvtest {

ScratchFolder::ScratchFolder() {
  // Under the system's folder, never under a TMPDIR that a test replaced.
  std::string pattern = "/tmp/mrvtest-XXXXXX";
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(path_, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TempFolderOverride::TempFolderOverride() {
  if (const char* v = ::getenv("TMPDIR")) {
    hadValue_ = true;
    oldValue_ = v;
  }
  ::setenv("TMPDIR", folder_.path().c_str(), 1);
}

TempFolderOverride::~TempFolderOverride() {
  if (hadValue_)
    ::setenv("TMPDIR", oldValue_.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

std::string FixturePath(const std::string& name) {
  // This file's own path, absolute as the build gives it, locates the tree.
  return std::filesystem::path(__FILE__).parent_path().parent_path().string() + "/fixtures/" + name;
}

}  // namespace mrvtest
