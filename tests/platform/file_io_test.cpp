#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

// Giving bytes back changes where they are held, never what they are: a map
// reads its pages from the file again, bytes in memory stay put.
TEST(FileBytesTest, ReleasedBytesReadTheSameAfterwards) {
  std::string pattern(300000, '\0');
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 + i / 4096);
  mrvtest::ScratchFolder folder;
  const std::string path = folder.File("bytes.bin");
  std::ofstream(path, std::ios::binary) << pattern;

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
  for (bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped file" : "bytes in memory");
    platform::FileBytes bytes;
    if (mapped)
      ASSERT_TRUE(platform::ReadWholeFile(path, &bytes).ok());
    else
      bytes = platform::FileBytes(pattern);
    for (const auto& r : ranges) {
      SCOPED_TRACE(r.offset);
      ASSERT_TRUE(bytes.view() == pattern);  // every page touched before
      bytes.Release(r.offset, r.n);
      ASSERT_TRUE(bytes.view() == pattern);
    }
  }
}

}  // namespace
}  // namespace mrv
