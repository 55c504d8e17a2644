/*
 * Checks ClearArchive and AppendFileToArchive by the bytes they leave in the archive and the
 * messages they send. Tests that depend on permissions, file flags, locks or renames use real
 * files in a temporary tree; those that need a pulled card or a full disk pass a fake card as the
 * last argument. Both functions work on the same archive, so several tests run one after the
 * other: an add after a clear must replace the zero byte, and a clear after a broken add must also
 * remove the add's note.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/message_sink.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/sdcard/temp_tree.h"
#include "tests/support/fake_card_files.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

namespace msg = card_messages;
using cardtest::ReadBytes;
using cardtest::Record;
using cardtest::TempTree;

// What a cleared archive holds. The count is needed because a string built from the plain literal
// would stop at the zero byte and be empty.
const std::string kEmpty(1, '\0');

TEST(ClearTest, LeavesTheSingleZeroByteWhateverWasThere) {
  const std::string records = Record("a.mrv", "first") + Record("b.mvf", "second");
  struct Case {
    const char* what;
    std::optional<std::string> archive;
    std::vector<std::string> shown;
  };
  // The cut record is 8 header bytes, 10 name bytes and 5 content bytes long, 23 in all. Only 20
  // are kept, so its length field points 3 bytes past the end, and the clear must not depend on
  // reading the records through.
  const std::vector<Case> cases = {
      {"records", records, {msg::kCleared}},
      {"no archive yet", std::nullopt, {msg::kCleared}},
      {"last record past the end of the file",
       records + Record("c.mrv", "third").substr(0, 20),
       {msg::kCleared}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    std::string folder = tree.Folder("SD_BIND/app");
    // Without an archive the folder stays empty, so the clear has to create the file itself.
    if (c.archive) tree.File("SD_BIND/app/KVMFAF.ARF", *c.archive);
    RecordingMessageSink sink;
    EXPECT_TRUE(ClearArchive(folder, sink));
    EXPECT_EQ(sink.shown, c.shown);
    EXPECT_EQ(ReadBytes(folder + "KVMFAF.ARF"), kEmpty);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
}

// Returns false when the file system or the user's rights do not allow the flag, which lets the
// caller skip its test instead of failing.
bool SetImmutable(const std::string& path, bool on) {
  // Read-only access is enough for the flag calls, and an immutable file could not be opened for
  // writing to take the flag off again.
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // Only this one bit changes; the file's other flags are written back as they were read.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// The folder is writable, so a rename would replace the file anyway: the
// archive's own protection has to be asked.
TEST(ClearTest, ReadOnlyArchiveStaysAsItWas) {
  TempTree tree;
  std::string folder = tree.Folder("SD_BIND/app");
  const std::string records = Record("a.mrv", "first");
  std::string archive = tree.File("SD_BIND/app/KVMFAF.ARF", records);
  // This replaces the whole mode, so no write permission is left for anyone.
  std::filesystem::permissions(archive, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  RecordingMessageSink sink;
  EXPECT_FALSE(ClearArchive(folder, sink));
  // The message names the archive itself, not the phone's management file.
  EXPECT_EQ(sink.shown, std::vector<std::string>{std::string(msg::kArchiveAccessFailed) + "\r\n" +
                                                 archive + ": Permission denied"});
  EXPECT_EQ(ReadBytes(archive), records);

  // An add is refused the same way, before anything is written.
  std::string source = tree.File("dict.mrv", "new");
  ProgressBar bar;
  RecordingMessageSink addSink;
  EXPECT_FALSE(AppendFileToArchive(source, archive, bar, addSink));
  ASSERT_EQ(addSink.shown.size(), 1u);
  // A search limited to position 0 tests for a prefix, so the text after the fixed message is left
  // open.
  EXPECT_EQ(addSink.shown[0].rfind(msg::kOpenArchiveFailed, 0), 0u);
  EXPECT_EQ(ReadBytes(archive), records);
}

TEST(ClearTest, ImmutableArchiveStaysAsItWas) {
  TempTree tree;
  std::string folder = tree.Folder("SD_BIND/app");
  const std::string records = Record("a.mrv", "first");
  std::string archive = tree.File("SD_BIND/app/KVMFAF.ARF", records);
  if (!SetImmutable(archive, true))
    GTEST_SKIP() << "this file system or user cannot set the immutable flag";
  RecordingMessageSink sink;
  // The result and the bytes are kept, and the flag is taken off, before anything is checked. A
  // failing ASSERT leaves the test at once, and a file that is still immutable could not be
  // deleted.
  bool cleared = ClearArchive(folder, sink);
  std::string after = ReadBytes(archive);
  SetImmutable(archive, false);
  EXPECT_FALSE(cleared);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].rfind(std::string(msg::kArchiveAccessFailed) + "\r\n" + archive, 0), 0u);
  EXPECT_EQ(after, records);
}

// A clear after an interrupted add takes the add's note with the records, so
// that nothing later reads it against the new archive.
TEST(ClearTest, InterruptedAddIsClearedWithItsNote) {
  fakes::FakeCardFiles card;
  card.files["/c/KVMFAF.ARF"] = Record("a.mrv", "first");
  card.files["/h/big.mrv"] = std::string(5000, 'b');
  // Makes the card vanish during the add, so that the 5000-byte source is not stored completely
  // and the add's note stays behind.
  card.pulledAfter = 100;
  RecordingMessageSink addSink;
  ProgressBar bar;
  ASSERT_FALSE(AppendFileToArchive("/h/big.mrv", "/c/KVMFAF.ARF", bar, addSink, card));
  // The card is back and the fault is switched off, so the clear meets only what the broken add
  // left.
  card.folderReachable = true;
  card.pulledAfter.reset();
  // The note has to exist here, or its absence at the end would prove nothing.
  ASSERT_TRUE(card.Exists(AddJournalPath("/c/KVMFAF.ARF")));

  RecordingMessageSink sink;
  EXPECT_TRUE(ClearArchive("/c/", sink, card));
  EXPECT_EQ(sink.shown, std::vector<std::string>{msg::kCleared});
  EXPECT_EQ(card.files["/c/KVMFAF.ARF"], kEmpty);
  EXPECT_FALSE(card.Exists(AddJournalPath("/c/KVMFAF.ARF")));
}

TEST(ClearTest, PulledCardOrFailedReplaceChangesNothing) {
  const std::string records = Record("a.mrv", "first");
  for (bool pulled : {true, false}) {
    SCOPED_TRACE(pulled ? "card pulled" : "replace fails");
    fakes::FakeCardFiles card;
    card.files["/c/KVMFAF.ARF"] = records;
    // Each pass has a single cause of failure: either the folder is out of reach or the replace
    // fails. The first is reported as a card error without a path, the second names the archive
    // and the system's reason.
    card.folderReachable = !pulled;
    card.failReplace = !pulled;
    RecordingMessageSink sink;
    EXPECT_FALSE(ClearArchive("/c/", sink, card));
    EXPECT_EQ(sink.shown,
              std::vector<std::string>{pulled ? std::string(msg::kCardAccessFailed)
                                              : std::string(msg::kArchiveAccessFailed) +
                                                    "\r\n/c/KVMFAF.ARF: No space left on device"});
    EXPECT_EQ(card.files["/c/KVMFAF.ARF"], records);
  }
}

TEST(ClearTest, MissingManagementFolderIsACardThatCannotBeReached) {
  TempTree tree;
  RecordingMessageSink sink;
  // Path only builds the name, so the folder does not exist, and the clear must not create it.
  EXPECT_FALSE(ClearArchive(tree.Path("gone/"), sink));
  EXPECT_EQ(sink.shown, std::vector<std::string>{msg::kCardAccessFailed});
  EXPECT_FALSE(std::filesystem::exists(tree.Path("gone")));
}

// The real files on a plain folder: first add creates, later ones append,
// an add after a clear overwrites the zero byte.
TEST(LocalFolderAddTest, CreatesAppendsAndOverwritesTheClearedArchive) {
  TempTree tree;
  std::string folder = tree.Folder("SD_BIND/app");
  std::string archive = folder + "KVMFAF.ARF";
  std::string a = tree.File("src/a.mrv", "alpha");
  std::string b = tree.File("src/B.MVF", std::string(3000, 'b'));
  ProgressBar bar;
  RecordingMessageSink sink;
  ASSERT_TRUE(AppendFileToArchive(a, archive, bar, sink));
  EXPECT_EQ(ReadBytes(archive), Record("a.mrv", "alpha"));
  ASSERT_TRUE(AppendFileToArchive(b, archive, bar, sink));
  ASSERT_TRUE(AppendFileToArchive(a, archive, bar, sink));
  // Adding a.mrv a second time appends another record; the earlier one is neither replaced nor
  // merged.
  EXPECT_EQ(ReadBytes(archive), Record("a.mrv", "alpha") + Record("B.MVF", std::string(3000, 'b')) +
                                    Record("a.mrv", "alpha"));
  ASSERT_TRUE(ClearArchive(folder, sink));
  ASSERT_TRUE(AppendFileToArchive(b, archive, bar, sink));
  // The archive starts directly with the record: had the add appended after the clear, the zero
  // byte would still be in front.
  EXPECT_EQ(ReadBytes(archive), Record("B.MVF", std::string(3000, 'b')));
  // Successful adds send no message of their own, so the clear's is the only one.
  EXPECT_EQ(sink.shown, std::vector<std::string>{msg::kCleared});

  // A source that is gone never creates an archive.
  std::string other = tree.Folder("SD_BIND/other") + "KVMFAF.ARF";
  EXPECT_FALSE(AppendFileToArchive(tree.Path("src/gone.mrv"), other, bar, sink));
  EXPECT_FALSE(std::filesystem::exists(other));
}

// A clear renames the empty archive over the old one while holding the old
// one's lock; an add that was waiting for that lock must store its record in
// the archive that is there now, not in the file that was replaced.
TEST(LocalFolderAddTest, AnAddWaitingForAClearStoresIntoTheNewArchive) {
  TempTree tree;
  std::string folder = tree.Folder("SD_BIND/app");
  std::string archive = tree.File("SD_BIND/app/KVMFAF.ARF", Record("old.mrv", "x"));
  std::string a = tree.File("src/a.mrv", "alpha");
  int held = ::open(archive.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  // The lock belongs to this open file, not to the process, so the adder's own open of the archive
  // has to wait even though it runs in the same program.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  bool added = false;
  RecordingMessageSink sink;
  std::thread adder([&] {
    ProgressBar bar;
    added = AppendFileToArchive(a, archive, bar, sink);
  });
  // Gives the adder time to open the old archive and block on its lock. One that starts later
  // simply finds the new archive, with the same result expected.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The replacement comes before the unlock, so the adder wakes up with the lock on a file that
  // the path no longer names.
  ASSERT_TRUE(platform::SystemCardFiles().ReplaceWhole(archive, kEmpty).ok());
  ::flock(held, LOCK_UN);
  ::close(held);
  // The join must come before added is read, as it is a plain bool written by the other thread.
  adder.join();

  EXPECT_TRUE(added);
  // The old record went with the replaced file, and the new one took the place of the zero byte.
  EXPECT_EQ(ReadBytes(archive), Record("a.mrv", "alpha"));
}

}  // namespace
}  // namespace mrv
