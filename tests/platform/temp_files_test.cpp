#include "platform/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/file_io.h"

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

// Where the path of a temporary file leads: "folder/#inode (deleted)" for
// an unnamed file.
std::string Target(const std::string& path) {
  std::error_code ec;
  return fs::read_symlink(path, ec).string();
}

// Makes the system behave as one whose file systems have no unnamed files,
// for the rest of this process: opening with O_TMPFILE fails as it does
// there.
void RefuseUnnamedFiles() {
  constexpr uint32_t kUnnamedBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    ::_exit(3);
}

// A copy of the program in the middle of a run: a child process that has
// made the temporary files of a conversion and written into them, and
// waits to be killed.
class RunningCopy {
 public:
  explicit RunningCopy(bool unnamedFiles) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (!unnamedFiles) RefuseUnnamedFiles();
      for (int i = 0; i < 5; ++i) {
        const std::string path = CreateTempFile();
        std::unique_ptr<platform::WritableFile> file;
        if (path.empty() ||
            !platform::OpenWritableFile(path, platform::CreateMode::kTruncate, &file).ok() ||
            !file->Append(std::string(100000, 'x').data(), 100000).ok() || !file->Close().ok())
          ::_exit(2);
      }
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the copy could not make its files";
    ::close(ready[0]);
  }
  ~RunningCopy() { Kill(); }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST_F(TempFilesTest, CreatedFilesAreNewEmptyPrivateUnnamedAndSwept) {
  std::string a = CreateTempFile(), b = CreateTempFile();
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  for (const auto& p : {a, b}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Target(p).rfind(dir_.string() + "/#", 0), 0u) << Target(p);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_TRUE(fs::is_empty(dir_));

  // The path opens the file again, for writing and for reading.
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_TRUE(platform::OpenWritableFile(a, platform::CreateMode::kTruncate, &file).ok());
  ASSERT_TRUE(file->Append("record", 6).ok());
  ASSERT_TRUE(file->Close().ok());
  platform::FileBytes bytes;
  ASSERT_TRUE(platform::ReadWholeFile(a, &bytes).ok());
  EXPECT_EQ(bytes.view(), "record");

  DeleteTempFiles();
  EXPECT_EQ(Target(a), "");
  EXPECT_EQ(Target(b), "");
}

// The path of a deleted file may still be in a caller's hands, which
// deletes it once more: it never names a later file of the operation.
TEST_F(TempFilesTest, ADeletedPathNamesNoLaterFile) {
  std::string first = CreateTempFile();
  DeleteFileQuietly(first);
  std::string second = CreateTempFile();
  EXPECT_NE(second, first);
  DeleteFileQuietly(first);
  EXPECT_EQ(Target(second).rfind(dir_.string() + "/#", 0), 0u) << Target(second);
  DeleteTempFiles();
}

// Nothing of a run killed at any moment stays in the temporary folder.
TEST_F(TempFilesTest, AKilledRunLeavesNothing) {
  RunningCopy run(true);
  run.Kill();
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Without unnamed files, a killed run's named files stay until the next
// sweep, which takes them and passes by the files of a run still going.
TEST_F(TempFilesTest, WithoutUnnamedFilesTheSweepTakesWhatDeadRunsLeft) {
  RunningCopy killed(false), living(false);
  std::vector<std::string> all;
  for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
  ASSERT_EQ(all.size(), 10u);
  killed.Kill();
  DeleteTempFiles();
  size_t kept = 0;
  for (const auto& name : all) kept += fs::exists(dir_ / name);
  EXPECT_EQ(kept, 5u);
  living.Kill();
  DeleteTempFiles();
  EXPECT_TRUE(fs::is_empty(dir_));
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
  EXPECT_EQ(Target(p).rfind("/tmp/#", 0), 0u) << Target(p);
  DeleteFileQuietly(p);
}

}  // namespace
}  // namespace mrv
