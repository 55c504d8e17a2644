/*
 * Tests the writer that builds a dictionary file on disk in two steps: the begin call takes the
 * destination, counts and meanings, and the finish call adds the sorted headwords. The result must
 * equal, byte for byte, what WriteDictionaryBytes makes from the same data. The second test ends
 * the sequence early or with wrong numbers and checks that the folder holds just the input files.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pipeline/dictionary_writer.h"
#include "pipeline/record_split.h"
#include "tests/support/dictionary_file_check.h"
#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

using mrvtest::ReadFileBytes;
using mrvtest::WriteFileBytes;

// Enough records for several index entries, and meaning bytes of any kind.
struct Sources {
  std::string sorted, unsorted, meanings;
  int64_t records = 0;
};

Sources MakeSources(size_t n) {
  std::vector<testing::HeadwordRecord> records;
  for (size_t i = 0; i < n; ++i)
    records.push_back({static_cast<int32_t>(12 * i), u"w" + std::u16string(i % 7, u'x')});
  Sources s;
  s.unsorted = testing::MakeHeadwordRecords(records);
  // This is not collation order. It only has to differ from the unsorted order, as these tests
  // compare bytes, counts and sizes.
  std::reverse(records.begin(), records.end());  // same count and size
  s.sorted = testing::MakeHeadwordRecords(records);
  // Twelve bytes per record match the offsets of 12 * i above. The cast wraps after 255, so 450
  // records cover every byte value.
  for (size_t i = 0; i < n; ++i) s.meanings += std::string(12, static_cast<char>(i));
  s.records = static_cast<int64_t>(n);
  return s;
}

TEST(DictionaryFileWriterTest, TwoPartsMakeTheFileTheOneStepWriterMakes) {
  mrvtest::ScratchFolder folder;
  auto table = BuildCollationTable(1041);
  // With one index entry per 200 records, these counts give 0, 1 and 3 entries.
  for (size_t n : {0u, 1u, 450u}) {
    SCOPED_TRACE(n);
    Sources src = MakeSources(n);
    std::string expected;
    platform::StringWritableFile sink(&expected);
    ASSERT_TRUE(WriteDictionaryBytes(src.sorted, src.meanings, *table, 1041, 1033, &sink).ok());

    const std::string sorted = folder.File("sorted"), meanings = folder.File("meanings");
    const std::string dest = folder.File("out" + std::to_string(n) + ".mrv");
    WriteFileBytes(sorted, src.sorted);
    WriteFileBytes(meanings, src.meanings);
    DictionaryFileWriter writer;
    // The size comes from the unsorted records because sorting moves records without changing
    // their total length, so the file can be begun before the sorted one exists.
    ASSERT_TRUE(writer
                    .BeginWithMeanings(dest, src.records, static_cast<int64_t>(src.unsorted.size()),
                                       meanings)
                    .ok());
    EXPECT_FALSE(platform::FileExists(dest));  // only when finished
    ASSERT_TRUE(writer.Finish(sorted, *table, 1041, 1033).ok());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files of over 131,000
    // bytes.
    EXPECT_TRUE(ReadFileBytes(dest) == expected);
  }
}

TEST(DictionaryFileWriterTest, NothingAppearsUnlessFinished) {
  mrvtest::ScratchFolder folder;
  auto table = BuildCollationTable(1033);
  Sources src = MakeSources(10);
  const std::string sorted = folder.File("sorted"), meanings = folder.File("meanings");
  WriteFileBytes(sorted, src.sorted);
  WriteFileBytes(meanings, src.meanings);
  const int64_t size = static_cast<int64_t>(src.sorted.size());

  {  // abandoned (a cancelled sort): no result and no part file left
    DictionaryFileWriter writer;
    ASSERT_TRUE(writer.BeginWithMeanings(folder.File("a.mrv"), src.records, size, meanings).ok());
  }
  // Too large for the format's 32-bit offsets: refused before any file.
  {
    DictionaryFileWriter writer;
    EXPECT_FALSE(
        writer.BeginWithMeanings(folder.File("b.mrv"), src.records, kMaxFileOffset, meanings).ok());
    // After a refused begin, finishing must fail too and not create the file.
    EXPECT_FALSE(writer.Finish(sorted, *table, 1033, 1041).ok());
  }
  // A sorted file that lost a record does not pass for the counted one.
  {
    DictionaryFileWriter writer;
    // The byte size is right and only the count is off, 11 against 10, so the count itself has to
    // be checked.
    ASSERT_TRUE(
        writer.BeginWithMeanings(folder.File("c.mrv"), src.records + 1, size, meanings).ok());
    EXPECT_FALSE(writer.Finish(sorted, *table, 1033, 1041).ok());
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"meanings", "sorted"}));
}

}  // namespace
}  // namespace mrv
