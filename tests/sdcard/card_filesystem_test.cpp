// The card operations on the file systems of real cards, each an image
// mounted through FUSE: FAT (mkfs.vfat, mounted by fusefat) and exFAT, the
// file system of SDXC cards (mkfs.exfat, mounted by exfat-fuse on a loop
// device). A small image fills up, so a full card is a real failed write.
//
// fusefat is a fragile driver: a write through a handle that has read lands
// where the read ended instead of at its own offset, a write that begins
// inside a file's first cluster or on a later cluster boundary is refused or
// dropped, a file cut short and written again grows to its cluster's end, and
// a full volume is not always reported. The FAT runs therefore leave out
// adding after a cut-back and filling the card, and use 512-byte clusters
// with records sized so that no add begins on such an offset; the exFAT runs
// do everything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/card_files.h"
#include "platform/file_io.h"
#include "platform/message_sink.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/sdcard/temp_tree.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

namespace msg = card_messages;
using cardtest::ReadBytes;
using cardtest::Record;

constexpr long kFuseMagic = 0x65735546;

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

// Starts a program with its output going to logPath. With stopWithParent the
// program is told to stop (SIGTERM) when this process ends, however it ends.
pid_t Start(const std::vector<std::string>& argv, const std::string& logPath, bool stopWithParent) {
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (stopWithParent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
    }
    int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

int RunToEnd(const std::vector<std::string>& argv, const std::string& logPath) {
  pid_t pid = Start(argv, logPath, false);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsFuseMount(const std::string& path) {
  struct statfs fs {};
  return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
}

// A loop device over the image that goes away by itself once the last user
// (the FUSE driver) closes it.
class LoopDevice {
 public:
  bool Attach(const std::string& image, std::string* error) {
    // Tests running side by side may be handed the same free device; the
    // loser of the race asks again.
    for (int attempt = 0; attempt < 8; ++attempt) {
      int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
      if (control < 0) return Fail(error, "no /dev/loop-control");
      int n = ::ioctl(control, LOOP_CTL_GET_FREE);
      ::close(control);
      if (n < 0) return Fail(error, "no free loop device");
      path_ = "/dev/loop" + std::to_string(n);
      fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
      int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
      bool attached = fd_ >= 0 && backing >= 0 && ::ioctl(fd_, LOOP_SET_FD, backing) == 0;
      if (backing >= 0) ::close(backing);
      if (attached) {
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        ::ioctl(fd_, LOOP_SET_STATUS64, &info);
        return true;
      }
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      if (errno != EBUSY) break;
    }
    return Fail(error, "cannot attach " + path_);
  }
  // Our own hold; once the driver has the device, the last close detaches it.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  ~LoopDevice() {
    if (fd_ >= 0) {
      ::ioctl(fd_, LOOP_CLR_FD, 0);
      ::close(fd_);
    }
  }
  const std::string& path() const { return path_; }

 private:
  bool Fail(std::string* error, const std::string& why) {
    *error = why + " (" + std::strerror(errno) + ")";
    return false;
  }
  std::string path_;
  int fd_ = -1;
};

enum class CardFs { kFat, kExFat };

std::string Name(CardFs fs) { return fs == CardFs::kFat ? "FAT" : "exFAT"; }

// A message as the terminal shows it.
std::string OnTerminal(std::string s) {
  for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.replace(at, 2, "\n");
  return s;
}

// Byte strings compared by size and first difference, not printed whole.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected; first difference at byte " << at;
}

// One image mounted for one test. The mount goes away with the test, and with
// the test process if it dies: the driver runs in the foreground as its child
// and is told to stop when the parent goes.
class CardFilesystem : public ::testing::TestWithParam<CardFs> {
 protected:
  void Mount(int megabytes) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no usable /dev/fuse here";
    const bool fat = GetParam() == CardFs::kFat;
    std::string mkfs = FindProgram(fat ? "mkfs.vfat" : "mkfs.exfat");
    std::string driver = FindProgram(fat ? "fusefat" : "mount.exfat-fuse");
    fusermount_ = FindProgram("fusermount");
    if (mkfs.empty() || driver.empty() || fusermount_.empty())
      GTEST_SKIP() << (fat ? "mkfs.vfat or fusefat" : "mkfs.exfat or mount.exfat-fuse")
                   << " or fusermount missing (Debian packages "
                   << (fat ? "dosfstools, fusefat" : "exfatprogs, exfat-fuse")
                   << "; scripts/setup.sh installs them)";
    image_ = tree_.Path("card.img");
    mountPoint_ = tree_.Folder("mnt");
    log_ = tree_.Path("driver.log");
    std::filesystem::resize_file(tree_.File("card.img", ""), int64_t{megabytes} << 20);
    std::vector<std::string> format =
        fat ? std::vector<std::string>{mkfs, "-s", "1", "-S", "512", "-n", "CARD", image_}
            : std::vector<std::string>{mkfs, "-L", "CARD", image_};
    ASSERT_EQ(RunToEnd(format, log_), 0) << ReadBytes(log_);

    std::vector<std::string> mount;
    if (fat) {
      mount = {driver, "-f", "-s", "-o", "rw+", image_, mountPoint_};
    } else {
      std::string error;
      if (!loop_.Attach(image_, &error)) GTEST_SKIP() << "exFAT needs a loop device: " << error;
      mount = {driver, "-d", loop_.path(), mountPoint_};
    }
    driver_ = Start(mount, log_, true);
    for (int i = 0; i < 100 && !IsFuseMount(mountPoint_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    loop_.Release();
    if (!IsFuseMount(mountPoint_)) {
      Unmount();
      GTEST_SKIP() << Name(GetParam()) << " image could not be mounted here: " << ReadBytes(log_);
    }
    mounted_ = true;
  }

  void TearDown() override { Unmount(); }

  void Unmount() {
    if (mounted_) RunToEnd({fusermount_, "-u", "-z", mountPoint_}, log_);
    mounted_ = false;
    if (driver_ <= 0) return;
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(driver_, nullptr, WNOHANG) == driver_) {
        driver_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(driver_, SIGKILL);
    ::waitpid(driver_, nullptr, 0);
    driver_ = -1;
  }

  bool Exfat() const { return GetParam() == CardFs::kExFat; }

  // A card with one management folder; its path, ending in "/".
  std::string ManagementFolder() {
    std::string folder = mountPoint_ + "SD_BIND/APP1/";
    std::filesystem::create_directories(folder);
    cardtest::WriteBytes(folder + "KVMFAF.MAF", std::string("\xFF\xFE"
                                                            "2\0"
                                                            "0\0"
                                                            "\t\0"
                                                            "V\0",
                                                            10));
    return folder;
  }

  struct ToolRun {
    int code;
    std::string output;
  };
  ToolRun Tool(const std::string& args) {
    std::string out = tree_.Path("tool.out");
    std::string command = std::string(MRV_TOOL_PATH) + " " + args + " --card " + mountPoint_ +
                          " </dev/null >" + out + " 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out)};
  }

  // A dictionary file, which an add takes, of size bytes.
  std::string Source(const std::string& name, size_t size, char seed) {
    return tree_.File("src/" + name, cardtest::DictionaryOfSize(size, seed));
  }

  cardtest::TempTree tree_;
  LoopDevice loop_;
  std::string image_, mountPoint_, log_, fusermount_;
  pid_t driver_ = -1;
  bool mounted_ = false;
};

#define MOUNT_OR_RETURN(megabytes) \
  Mount(megabytes);                \
  if (IsSkipped() || HasFatalFailure()) return

TEST_P(CardFilesystem, ListAddAndClearAsTheUserDoesThem) {
  MOUNT_OR_RETURN(16);
  std::string folder = ManagementFolder();
  std::string archive = folder + kArchiveFileName;
  std::string a = Source("a.mrv", 200000, 'a');
  std::string big = Source("big.mrv", 3 * 1048576 + 5, 'b');

  ToolRun list = Tool("card list");
  EXPECT_EQ(list.code, 0) << list.output;
  EXPECT_NE(list.output.find(folder), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("20\tV"), std::string::npos) << list.output;

  // The first add creates the archive with exactly its record.
  ToolRun add = Tool("card add " + a);
  ASSERT_EQ(add.code, 0) << add.output;
  EXPECT_NE(add.output.find(msg::Added(a)), std::string::npos);
  const std::string first = Record("a.mrv", ReadBytes(a));
  ASSERT_TRUE(SameBytes(ReadBytes(archive), first));

  // A second file follows it; the first stays byte for byte.
  ToolRun addBig = Tool("card add " + big);
  ASSERT_EQ(addBig.code, 0) << addBig.output;
  const std::string second = Record("big.mrv", ReadBytes(big));
  ASSERT_TRUE(SameBytes(ReadBytes(archive), first + second));

  // The same name again: refused without a terminal, stored again with --yes.
  ToolRun dup = Tool("card add " + a);
  EXPECT_EQ(dup.code, 130) << dup.output;
  EXPECT_NE(dup.output.find(msg::kCancelled), std::string::npos);
  ToolRun dupYes = Tool("card add " + a + " --yes");
  ASSERT_EQ(dupYes.code, 0) << dupYes.output;
  EXPECT_TRUE(SameBytes(ReadBytes(archive), first + second + first));
  EXPECT_EQ(ReadArchiveNames(archive), (std::vector<std::string>{"a.mrv", "big.mrv", "a.mrv"}));

  // Clearing asks; without a terminal or --yes nothing happens.
  ToolRun keep = Tool("card clear");
  EXPECT_EQ(keep.code, 130) << keep.output;
  EXPECT_TRUE(SameBytes(ReadBytes(archive), first + second + first));
  ToolRun clear = Tool("card clear --yes");
  ASSERT_EQ(clear.code, 0) << clear.output;
  EXPECT_NE(clear.output.find(msg::kCleared), std::string::npos);
  EXPECT_EQ(ReadBytes(archive), std::string(1, '\0'));
  ToolRun nothing = Tool("card clear --yes");
  EXPECT_NE(nothing.output.find(msg::kNothingToDelete), std::string::npos);

  // The first add after the clear writes over the zero byte.
  ToolRun again = Tool("card add " + a);
  ASSERT_EQ(again.code, 0) << again.output;
  EXPECT_TRUE(SameBytes(ReadBytes(archive), first));
}

// Counts and breaks the reads of the source while the card is real.
class SourceFaults : public platform::CardFiles {
 public:
  std::optional<int64_t> breakAfter;
  std::vector<size_t> reads;

  Status OpenSource(const std::string& path, std::unique_ptr<platform::SourceFile>* out) override {
    std::unique_ptr<platform::SourceFile> real;
    Status s = real_.OpenSource(path, &real);
    if (s.ok()) *out = std::make_unique<Source>(this, std::move(real));
    return s;
  }
  Status OpenArchive(const std::string& p, std::unique_ptr<platform::ArchiveFile>* o,
                     bool* c) override {
    return real_.OpenArchive(p, o, c);
  }
  Status OpenForReading(const std::string& p, std::unique_ptr<platform::ArchiveFile>* o) override {
    return real_.OpenForReading(p, o);
  }
  platform::PathLookup LookUp(const std::string& p) override { return real_.LookUp(p); }
  Status CheckWritable(const std::string& p) override { return real_.CheckWritable(p); }
  Status ReplaceWhole(const std::string& p, std::string_view c) override {
    return real_.ReplaceWhole(p, c);
  }
  Status Remove(const std::string& p) override { return real_.Remove(p); }

 private:
  class Source : public platform::SourceFile {
   public:
    Source(SourceFaults* owner, std::unique_ptr<platform::SourceFile> real)
        : owner_(owner), real_(std::move(real)) {}
    int64_t Size() const override { return real_->Size(); }
    Status Read(void* data, size_t n, size_t* got) override {
      owner_->reads.push_back(n);
      if (owner_->breakAfter && done_ >= *owner_->breakAfter)
        return Status::Error(StatusCode::kIo, "Input/output error");
      Status s = real_->Read(data, n, got);
      done_ += static_cast<int64_t>(*got);
      return s;
    }

   private:
    SourceFaults* owner_;
    std::unique_ptr<platform::SourceFile> real_;
    int64_t done_ = 0;
  };
  platform::CardFiles& real_ = platform::SystemCardFiles();
};

TEST_P(CardFilesystem, LargeFileGoesInFourChunksAndFailuresLeaveTheArchiveAsItWas) {
  MOUNT_OR_RETURN(12);
  std::string folder = ManagementFolder();
  std::string archive = folder + kArchiveFileName;
  std::string a = Source("a.mrv", 200000, 'a');
  ProgressBar bar;
  RecordingMessageSink sink;
  ASSERT_TRUE(AppendFileToArchive(a, archive, bar, sink));
  const std::string before = ReadBytes(archive);

  // A source that breaks in its second chunk.
  std::string big = Source("big.mrv", 3 * 1048576 + 5, 'b');
  SourceFaults faults;
  faults.breakAfter = 1048576;
  EXPECT_FALSE(AppendFileToArchive(big, archive, bar, sink, faults));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].rfind(msg::kReadSourceFailed, 0), 0u) << sink.shown[0];
  EXPECT_TRUE(SameBytes(ReadBytes(archive), before));

  // A source that is gone before the add.
  std::string gone = Source("gone.mrv", 200000, 'g');
  std::filesystem::remove(gone);
  sink.shown.clear();
  EXPECT_FALSE(AppendFileToArchive(gone, archive, bar, sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].rfind(msg::kOpenSourceFailed, 0), 0u);
  EXPECT_TRUE(SameBytes(ReadBytes(archive), before));

  // The whole file: four chunks, and the record behind the first one.
  faults.breakAfter.reset();
  faults.reads.clear();
  ASSERT_TRUE(AppendFileToArchive(big, archive, bar, sink, faults));
  EXPECT_EQ(faults.reads, (std::vector<size_t>{1048576, 1048576, 1048576, 5}));
  EXPECT_TRUE(SameBytes(ReadBytes(archive), before + Record("big.mrv", ReadBytes(big))));
}

TEST_P(CardFilesystem, FullCardLeavesTheArchiveByteForByte) {
  if (!Exfat()) GTEST_SKIP() << "fusefat does not report a full volume reliably";
  MOUNT_OR_RETURN(4);
  std::string folder = ManagementFolder();
  std::string archive = folder + kArchiveFileName;
  ProgressBar bar;
  RecordingMessageSink sink;
  ASSERT_TRUE(AppendFileToArchive(Source("a.mrv", 200000, 'a'), archive, bar, sink));
  const std::string before = ReadBytes(archive);

  // More than the card has left.
  struct statvfs fs {};
  ASSERT_EQ(::statvfs(mountPoint_.c_str(), &fs), 0);
  const int64_t free = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
  ASSERT_LT(free, 8 << 20);
  std::string tooBig = Source("full.mrv", static_cast<size_t>(free + 200000), 'f');
  EXPECT_FALSE(AppendFileToArchive(tooBig, archive, bar, sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].rfind(msg::kWriteFailed, 0), 0u) << sink.shown[0];
  EXPECT_EQ(sink.shown[0].find(msg::kCutBackFailed), std::string::npos) << sink.shown[0];
  EXPECT_TRUE(SameBytes(ReadBytes(archive), before));

  // The card still takes a file that fits.
  std::string small = Source("small.mrv", 150000, 's');
  EXPECT_TRUE(AppendFileToArchive(small, archive, bar, sink));
  EXPECT_TRUE(SameBytes(ReadBytes(archive), before + Record("small.mrv", ReadBytes(small))));
}

// A record that runs past the end of the file is damage unless the add's
// note beside the archive says an add of ours stopped there.
TEST_P(CardFilesystem, ShortLastRecordIsCutOnlyWithTheAddsNote) {
  MOUNT_OR_RETURN(8);
  std::string folder = ManagementFolder();
  std::string archive = folder + kArchiveFileName;
  std::string a = Source("a.mrv", 200000, 'a');
  std::string b = Source("b.mrv", 300000, 'b');
  ASSERT_EQ(Tool("card add " + a).code, 0);
  ASSERT_EQ(Tool("card add " + b).code, 0);
  const std::string first = Record("a.mrv", ReadBytes(a));
  const std::string second = Record("b.mrv", ReadBytes(b));
  std::filesystem::resize_file(archive, first.size() + 4000);
  const std::string shortened = ReadBytes(archive);

  ToolRun list = Tool("card list");
  EXPECT_EQ(list.code, 0);
  const std::string start = std::to_string(first.size());
  const std::string length = std::to_string(second.size());
  EXPECT_NE(list.output.find(start + " バイト目から壊れています: 2 番目の記録 (b.mrv) は " + length +
                             " バイトと宣言していますが"),
            std::string::npos)
      << list.output;
  ToolRun refused = Tool("card add " + a + " --yes");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.output.find("2 番目の記録(b.mrv)(" + start + " バイト目から)"),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(SameBytes(ReadBytes(archive), shortened));

  // The note an add of b.mrv leaves until its record is flushed.
  AddJournal note;
  note.recordStart = static_cast<int64_t>(first.size());
  note.recordLength = static_cast<int64_t>(second.size());
  note.header = second.substr(0, 18);
  ASSERT_TRUE(WriteAddJournal(platform::SystemCardFiles(), archive, note).ok());
  list = Tool("card list");
  EXPECT_NE(list.output.find(start + " バイト目からの b.mrv の追加が途中です: " + length +
                             " バイトのうち 4000 バイトがカードにあります"),
            std::string::npos)
      << list.output;

  if (!Exfat()) return;  // fusefat grows a file cut short when it is written again
  ToolRun add = Tool("card add " + a + " --yes");
  ASSERT_EQ(add.code, 0) << add.output;
  EXPECT_NE(add.output.find(OnTerminal(msg::InterruptedAddRemoved("b.mrv"))), std::string::npos)
      << add.output;
  EXPECT_TRUE(SameBytes(ReadBytes(archive), first + first));
  EXPECT_FALSE(std::filesystem::exists(AddJournalPath(archive)));
}

// A dictionary converted straight onto the card: these file systems have no
// unnamed files, so the result goes under a hidden name first, which the
// commit renames and an abandoned write removes.
TEST_P(CardFilesystem, ResultFilesWithoutUnnamedFiles) {
  MOUNT_OR_RETURN(8);
  const std::string folder = mountPoint_ + "dicts";
  std::filesystem::create_directories(folder);
  auto names = [&] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      n.push_back(e.path().filename().string());
    return n;
  };
  {
    platform::NewFileTransaction t;
    ASSERT_TRUE(t.Begin(folder + "/dict.mrv").ok());
    ASSERT_TRUE(t.file()->Append("whole", 5).ok());
    Status committed = t.Commit();
    ASSERT_TRUE(committed.ok()) << committed.message();
  }
  EXPECT_EQ(names(), std::vector<std::string>{"dict.mrv"});
  EXPECT_EQ(ReadBytes(folder + "/dict.mrv"), "whole");
  {
    platform::NewFileTransaction t;
    ASSERT_TRUE(t.Begin(folder + "/dict.mrv").ok());
    ASSERT_TRUE(t.file()->Append("other", 5).ok());
    EXPECT_FALSE(t.Commit().ok());
    platform::NewFileTransaction abandoned;
    ASSERT_TRUE(abandoned.Begin(folder + "/gone.mrv").ok());
  }
  EXPECT_EQ(names(), std::vector<std::string>{"dict.mrv"});
  EXPECT_EQ(ReadBytes(folder + "/dict.mrv"), "whole");
}

INSTANTIATE_TEST_SUITE_P(Cards, CardFilesystem, ::testing::Values(CardFs::kFat, CardFs::kExFat),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace mrv
