// A scratch folder for tests that need real files, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mrv::cardtest {

// Each instance owns a folder of its own, which lives exactly as long as the object, so paths
// taken from it are of no use after the test's scope ends.
class TempTree {
 public:
  TempTree() {
    std::string pattern = ::testing::TempDir() + "mrvcard.XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards
    // and is what gets stored.
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    root_ = pattern;
  }
  ~TempTree() {
    // The error_code overloads keep the destructor from throwing. Each entry gets its permissions
    // back before the iterator steps into it, so a folder set to perms::none can still be listed
    // and emptied.
    std::error_code ec;
    // Undo permission changes a test made, so that removing works.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  // root + "/" + relative
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_ + "/" : root_ + "/" + relative;
  }
  // Creates the folder; its path ends with "/".
  std::string Folder(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
    return Path(relative) + "/";
  }
  // Creates missing parent folders itself. The temporary stream closes at the end of its
  // statement, so the bytes are on disk before the path is returned.
  std::string File(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = Path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

 private:
  std::string root_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace mrv::cardtest
