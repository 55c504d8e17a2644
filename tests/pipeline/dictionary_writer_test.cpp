/*
 * Pins down the byte layout of a dictionary file: a 36-byte header, a table of collation weights,
 * index entries, the headword records and then the meanings. The tests write small dictionaries
 * into a string and read numbers and text back at fixed offsets. Others check the size calculation
 * at the 32-bit limit and that a failing output is reported.
 */
#include "pipeline/dictionary_writer.h"

#include <gtest/gtest.h>

#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

using testing::BigEndian32;
using testing::HeadwordRecord;

std::string Write(const std::vector<HeadwordRecord>& records, const std::string& meanings,
                  int32_t word = 1041, int32_t meaning = 1033) {
  std::string out;
  platform::StringWritableFile file(&out);
  Status s = WriteDictionaryBytes(testing::MakeHeadwordRecords(records), meanings,
                                  *BuildCollationTable(word), word, meaning, &file);
  EXPECT_TRUE(s.ok()) << s.message();
  return out;
}

// Digits are added lowest first, so 12 becomes w21, and 0 is a bare w. The changing lengths make
// record offsets uneven, so an index that assumed a fixed record size would fail.
std::vector<HeadwordRecord> Numbered(int n) {
  std::vector<HeadwordRecord> records;
  for (int i = 0; i < n; ++i) {
    std::u16string text = u"w";
    for (int k = i; k > 0; k /= 10) text.push_back(static_cast<char16_t>(u'0' + k % 10));
    records.push_back({0, text});
  }
  return records;
}

TEST(DictionaryWriterTest, HeaderBytes) {
  std::string file = Write({{0, u"a"}}, std::string(12, '\0'));
  // Nine big-endian 32-bit numbers: 100, 1041, 1033, 932, 1252, 200, 24, 1 and 10. 932 and 1252
  // are the code pages of the two languages, 200 the records per index entry and 24 the entry
  // size. The last two are the record count and the headword bytes, 8 + 2 for the single letter.
  const unsigned char expected[] = {0, 0, 0, 0x64, 0, 0, 4, 0x11, 0, 0, 4, 0x09,
                                    0, 0, 3, 0xA4, 0, 0, 4, 0xE4, 0, 0, 0, 0xC8,
                                    0, 0, 0, 0x18, 0, 0, 0, 1,    0, 0, 0, 10};
  ASSERT_GE(file.size(), sizeof expected);
  EXPECT_EQ(file.substr(0, sizeof expected),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
  // The table: capital A weighs as small a, big-endian.
  EXPECT_EQ(file.substr(36 + 2 * 0x41, 2), std::string("\x00\x61", 2));
  EXPECT_EQ(file.substr(36 + 2 * 0x61, 2), std::string("\x00\x61", 2));
  // A language without a code page records 0.
  std::string armenian = Write({}, "", 1067, 9999);
  EXPECT_EQ(BigEndian32(armenian, 12), 0);
  EXPECT_EQ(BigEndian32(armenian, 16), 0);
}

TEST(DictionaryWriterTest, IndexEntriesAndLayout) {
  // Entries are the record count divided by 200, rounded up: 201 records need a second entry, and
  // 450 need three, for records 1, 201 and 401.
  struct Case {
    int records;
    int entries;
  } cases[] = {{0, 0}, {1, 1}, {200, 1}, {201, 2}, {450, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    auto records = Numbered(c.records);
    std::string headwords = testing::MakeHeadwordRecords(records);
    std::string meanings = "MEANINGS";
    std::string file = Write(records, meanings);
    // 131108 is the 36-byte header plus 65536 weights of two bytes; each index entry adds 24.
    const size_t headStart = 131108 + 24 * c.entries;
    EXPECT_EQ(BigEndian32(file, 28), c.records);
    EXPECT_EQ(BigEndian32(file, 32), static_cast<int32_t>(headwords.size()));
    EXPECT_EQ(file.size(), headStart + headwords.size() + meanings.size());
    EXPECT_EQ(file.substr(headStart, headwords.size()), headwords);
    EXPECT_EQ(file.substr(headStart + headwords.size()), meanings);
    // Entry k indexes record 200k+1: its offset in the block and text prefix.
    size_t offset = 0;
    for (int r = 0; r < c.records; ++r) {
      if (r % 200 == 0) {
        size_t entry = 131108 + 24 * (r / 200);
        EXPECT_EQ(BigEndian32(file, entry), static_cast<int32_t>(offset));
        std::string prefix = file.substr(entry + 4, 20);
        std::string text = headwords.substr(offset + 8, records[r].text.size() * 2);
        // Texts shorter than ten code units are filled with zero bytes: a bare w is 2 bytes of
        // text and 18 of padding.
        EXPECT_EQ(prefix, (text + std::string(20, '\0')).substr(0, 20));
      }
      offset += 8 + records[r].text.size() * 2;
    }
  }
  EXPECT_EQ(131108 + 24 * 3, 131180);
}

TEST(DictionaryWriterTest, IndexPrefixIsCutAtTenCodeUnits) {
  std::string file = Write({{0, u"abcdefghijklmno"}}, "");
  EXPECT_EQ(file.substr(131108 + 4, 20), std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20));
}

TEST(DictionaryWriterTest, FilesOver2GiBAreRefused) {
  EXPECT_EQ(DictionaryFileSize(450, 100, 50), 131180 + 150);
  // Exactly 2147483647 bytes still fits a signed 32-bit offset; one byte more, in the next line,
  // gives -1.
  EXPECT_EQ(DictionaryFileSize(0, 0, 2147483647 - 131108), 2147483647);
  EXPECT_EQ(DictionaryFileSize(0, 0, 2147483647 - 131107), -1);
  EXPECT_EQ(DictionaryFileSize(1, 2147483647, 0), -1);
}

TEST(DictionaryWriterTest, WriteErrorsAreReported) {
  std::string out;
  // The weight table alone runs far past 1000 bytes, so the output fails long before the headwords
  // are reached.
  platform::FailingWritableFile file(&out, 1000);
  Status s = WriteDictionaryBytes(testing::MakeHeadwordRecords({{0, u"a"}}), std::string(12, '\0'),
                                  *BuildCollationTable(1033), 1033, 1041, &file);
  EXPECT_FALSE(s.ok());
}

}  // namespace
}  // namespace mrv
