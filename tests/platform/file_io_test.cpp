#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/linux/whole_file_read.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

std::string Pattern(size_t n) {
  std::string pattern(n, '\0');
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 + i / 4096);
  return pattern;
}

// Giving bytes back changes where they are held, never what they are: a map
// reads its pages from the file again, bytes in memory stay put.
TEST(FileBytesTest, ReleasedBytesReadTheSameAfterwards) {
  const std::string pattern = Pattern(300000);
  mrvtest::ScratchFolder folder;
  const std::string path = folder.File("bytes.bin");
  std::ofstream(path, std::ios::binary) << pattern;
  // A file without a name is the one kind that is mapped.
  int unnamed = ::open(folder.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(unnamed, 0);
  ASSERT_EQ(::write(unnamed, pattern.data(), pattern.size()), ssize_t(pattern.size()));
  const std::string unnamedPath = "/proc/self/fd/" + std::to_string(unnamed);

  const struct {
    int64_t offset, n;
  } ranges[] = {
      {0, 300000},    // the whole
      {1, 10},        // inside one page
      {100, 200000},  // pages inside, ragged ends
      {4096, 8192},   // whole pages
      {299999, 1},    // the last byte
      {0, 0},         // nothing
      {-5, 100},      // outside: ignored
      {299000, 5000},
  };
  for (const std::string& source : {unnamedPath, path, std::string()}) {
    SCOPED_TRACE(source.empty() ? "bytes in memory" : source);
    platform::FileBytes bytes;
    if (source.empty())
      bytes = platform::FileBytes(pattern);
    else
      ASSERT_TRUE(platform::ReadWholeFile(source, &bytes).ok());
    for (const auto& r : ranges) {
      SCOPED_TRACE(r.offset);
      ASSERT_TRUE(bytes.view() == pattern);  // every page touched before
      bytes.Release(r.offset, r.n);
      ASSERT_TRUE(bytes.view() == pattern);
    }
  }
  ::close(unnamed);
}

// A source that changes once it has been read (a download rewritten, a card
// pulled out) changes nothing the readers see, and a file cut short is no
// page past the end that kills the process when touched.
TEST(ReadWholeFileTest, BytesReadStayAsTheyWereWhateverHappensToTheFile) {
  namespace fs = std::filesystem;
  const std::string pattern = Pattern(3 << 20);
  const struct {
    const char* what;
    void (*change)(const std::string& path);
  } cases[] = {
      {"cut to nothing", [](const std::string& p) { fs::resize_file(p, 0); }},
      {"cut to half", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"cut to a ragged page", [](const std::string& p) { fs::resize_file(p, 4096 * 5 + 17); }},
      {"removed", [](const std::string& p) { fs::remove(p); }},
      {"rewritten in place",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f << std::string(1 << 20, 'x');
       }},
  };
  mrvtest::ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("source");
    std::ofstream(path, std::ios::binary) << pattern;
    platform::FileBytes bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, &bytes).ok());
    c.change(path);
    EXPECT_TRUE(bytes.view() == pattern);
  }
}

// Shrinking between taking the size and reading the bytes: the read says so,
// naming the file, instead of handing on a part of it.
TEST(ReadWholeFileTest, AFileShorterThanItsSizeIsAnErrorNamingIt) {
  mrvtest::ScratchFolder folder;
  const std::string path = folder.File("dictionary.txt");
  const std::string pattern = Pattern(100000);
  std::ofstream(path, std::ios::binary) << pattern;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<uint8_t> out(200000);
  const struct {
    int64_t size;
    std::string message;
  } cases[] = {
      {100000, ""},
      {100001, "ファイルが読めません: " + path + " (読み込み中にファイルが短くなりました)"},
      {200000, "ファイルが読めません: " + path + " (読み込み中にファイルが短くなりました)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Status s = platform::ReadFileExactly(fd, c.size, path, out.data());
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 100000), pattern);
  }
  ::close(fd);

  // A descriptor that cannot be read at all (a folder) gives the system's reason.
  int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  Status s = platform::ReadFileExactly(dir, 10, folder.path(), out.data());
  EXPECT_EQ(s.message(), "ファイルが読めません: " + folder.path() + " (Is a directory)");
  ::close(dir);
}

}  // namespace
}  // namespace mrv
