#include "platform/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mrv {
namespace {

namespace fs = std::filesystem;

class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mrv-temp-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (old_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", old_.c_str(), 1);
    fs::remove_all(dir_);
  }
  void Touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  fs::path dir_;
  std::string old_;
};

TEST_F(TempFilesTest, CreatedFilesAreNewEmptyPrivateAndSwept) {
  std::string a = CreateTempFile(), b = CreateTempFile();
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  for (const auto& p : {a, b}) {
    EXPECT_EQ(fs::path(p).parent_path(), dir_);
    std::string name = fs::path(p).filename();
    EXPECT_EQ(name.substr(0, 3), "MVE");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_EQ(fs::file_size(p), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  DeleteTempFiles();
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
}

TEST_F(TempFilesTest, SweepTakesExactlyTheNamesWeMake) {
  const struct {
    const char* name;
    bool swept;
  } cases[] = {
      {"MVE1.tmp", true},
      {"MVE1A2.tmp", true},
      {"MVEBEEF.tmp", true},
      {"MVEFFFF.tmp", true},
      {"MVE.tmp", false},
      {"MVE12345.tmp", false},
      {"MVE1A2.TMP", false},
      {"mve1.tmp", false},
      {"MVEbeef.tmp", false},
      {"Mvemail.tmp", false},
      {"mveXport-notes.tmp", false},
      {"MVEG.tmp", false},
      {".MVE1.tmp", false},
      {"MVEnotes.txt", false},
      {"MVE1.tmp.bak", false},
  };
  for (const auto& c : cases) Touch(c.name);
  DeleteTempFiles();
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.swept) << c.name;
}

TEST_F(TempFilesTest, SweepLeavesWhatIsNoPlainFileOfOurs) {
  fs::create_directory(dir_ / "MVE2.tmp");
  Touch("target");
  fs::create_symlink(dir_ / "target", dir_ / "MVE3.tmp");
  DeleteTempFiles();
  EXPECT_TRUE(fs::exists(dir_ / "MVE2.tmp"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "MVE3.tmp"));
  EXPECT_TRUE(fs::exists(dir_ / "target"));
}

TEST_F(TempFilesTest, FilesHeldByAnotherLiveRunAreKept) {
  Touch("MVEBEEF.tmp");
  // Another copy of the program holds its file locked for the file's life.
  int fd = ::open((dir_ / "MVEBEEF.tmp").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  DeleteTempFiles();
  EXPECT_TRUE(fs::exists(dir_ / "MVEBEEF.tmp"));
  ::close(fd);
  DeleteTempFiles();
  EXPECT_FALSE(fs::exists(dir_ / "MVEBEEF.tmp"));
}

TEST_F(TempFilesTest, QuietDeleteIgnoresEveryError) {
  DeleteFileQuietly("");
  DeleteFileQuietly((dir_ / "missing").string());
  DeleteFileQuietly("/proc/self/status");
  std::string p = CreateTempFile();
  DeleteFileQuietly(p);
  EXPECT_FALSE(fs::exists(p));
}

TEST_F(TempFilesTest, NoFolderNoFile) {
  ::setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
  // $TMPDIR that is no folder falls back to /tmp, which works.
  std::string p = CreateTempFile();
  EXPECT_EQ(fs::path(p).parent_path(), "/tmp");
  DeleteFileQuietly(p);
}

}  // namespace
}  // namespace mrv
