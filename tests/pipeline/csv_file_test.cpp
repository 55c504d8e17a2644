/*
 * Runs the CSV functions on strings held in memory. The reader tests put UTF-16LE text behind a
 * byte order mark and compare the entries handed to the callback. One test writes records through
 * the buffered output into a string and reads that string back, so writer and reader must agree on
 * the format.
 */
#include "pipeline/csv_file.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"
#include "tests/support/fake_files.h"

namespace mrv {
namespace {

std::string CsvBytes(std::u16string_view body) {
  return std::string("\xFF\xFE", 2) + platform::Utf16LeBytes(body);
}

std::vector<CsvEntry> ReadAll(std::u16string_view body) {
  std::vector<CsvEntry> out;
  std::string bytes = CsvBytes(body);
  ReadCsvRecords(bytes, nullptr, nullptr, [&](CsvEntry& e) { out.push_back(e); });
  return out;
}

TEST(QuoteCsvFieldTest, DoublesQuotesAndTurnsBreaksIntoLf) {
  EXPECT_EQ(QuoteCsvField(u""), u"\"\"");
  EXPECT_EQ(QuoteCsvField(u"a\"b"), u"\"a\"\"b\"");
  EXPECT_EQ(QuoteCsvField(u"a\r\nb\rc\nd"), u"\"a\nb\nc\nd\"");
}

TEST(ReadCsvRecordsTest, TokenizerRules) {
  // An entry has four fields, and those a line doesn't supply stay empty: "1","2" gives 1, 2 and
  // two empty strings. Text outside quotes is dropped without ending the field, so in the last
  // case a"b is collected, x is lost and c takes the field over.
  struct Case {
    const char* name;
    std::u16string body;
    std::vector<CsvEntry> expected;
  } cases[] = {
      {"escaped quote", u"\"a\"\"b\",\"m\",\"\",\"\"\r\n", {{u"a\"b", u"m", u"", u""}}},
      {"LF alone ends a record", u"\"w\",\"m\",\"s\",\"p\"\n", {{u"w", u"m", u"s", u"p"}}},
      {"unquoted text is lost", u"abc,\"x\"\r\n", {{u"", u"x", u"", u""}}},
      {"fifth field skipped", u"\"1\",\"2\",\"3\",\"4\",\"5\"\r\n", {{u"1", u"2", u"3", u"4"}}},
      {"two fields", u"\"1\",\"2\"\r\n", {{u"1", u"2", u"", u""}}},
      {"last line without LF dropped", u"\"a\",\"b\"\r\n\"c\",\"d\"", {{u"a", u"b", u"", u""}}},
      {"empty line is an empty record", u"\n", {{u"", u"", u"", u""}}},
      {"line break inside a field", u"\"a\nb\",\"c\r\nd\"\r\n", {{u"a\nb", u"c\r\nd", u"", u""}}},
      {"no closing quote", u"\"abc\n", {{u"\"", u"", u"", u""}}},
      {"later quoted field replaces", u"\"a\"\"b\"x\"c\"\n", {{u"c", u"", u"", u""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.body), c.expected);
  }
  EXPECT_TRUE(ReadAll(u"").empty());  // only FF FE
}

TEST(ReadCsvRecordsTest, WrittenRecordsReadBack) {
  std::string sink;
  platform::StringWritableFile file(&sink);
  {
    // Nothing flushes the output by hand; the block ends its life before sink is read.
    bufferedOutput out(&file);
    CsvWriter csv(out);
    csv.WriteByteOrderMark();
    csv.WriteRecord(u"he said \"hi\"", u"line1\r\nline2");
    // Unlike WriteRecord, which stores CR LF as a single LF, this writer keeps the break as given,
    // and it leaves out the third and fourth fields.
    WriteWordMeaningRecord(out, {u"w", u"m\r\nx", u"ignored", u"ignored"});
    WriteWordMeaningRecord(out, {u"", u"no word: nothing written", u"", u""});
  }
  std::vector<CsvEntry> got;
  ReadCsvRecords(sink, nullptr, nullptr, [&](CsvEntry& e) { got.push_back(e); });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (CsvEntry{u"he said \"hi\"", u"line1\nline2", u"", u""}));
  EXPECT_EQ(got[1], (CsvEntry{u"w", u"m\r\nx", u"", u""}));
}

TEST(ReadCsvRecordsTest, CancelStopsAndDropsTheOpenRecord) {
  std::string bytes = CsvBytes(u"\"a\",\"b\"\n\"c\",\"d\"\n");
  CancelFlag cancel;
  // The flag is set before reading starts, so the reader stops in its first step, which still
  // counts.
  cancel.Set();
  int records = 0;
  CsvReadStats stats = ReadCsvRecords(bytes, &cancel, nullptr, [&](CsvEntry&) { ++records; });
  EXPECT_TRUE(stats.cancelled);
  EXPECT_EQ(records, 0);
  EXPECT_EQ(stats.steps, 1);
}

}  // namespace
}  // namespace mrv
