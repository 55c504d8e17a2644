/*
 * Builds small dictionaries in memory, opens their bytes with MrvFile and checks what lookups
 * return. MakeDictionary sorts the words, writes their meanings to one string and passes both to
 * WriteDictionaryBytes; Heads then reduces a lookup to its headwords. One test covers prefix
 * searches and a full read, the other an empty dictionary and damaged bytes.
 */
#include "pipeline/mrv_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pipeline/dictionary_writer.h"
#include "pipeline/headword_sort.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

using testing::HeadwordRecord;

// A dictionary whose every headword's meaning is the headword in capitals.
std::string MakeDictionary(std::vector<std::u16string> words, int32_t lcid = 1033) {
  auto table = BuildCollationTable(lcid);
  // Swapping the arguments turns "greater" into "less", so the words ascend by the same table the
  // writer is given.
  std::sort(words.begin(), words.end(),
            [&](const auto& a, const auto& b) { return IsHeadwordGreater(b, a, *table); });
  std::vector<HeadwordRecord> records;
  std::string meanings;
  platform::StringWritableFile mf(&meanings);
  {
    // The scope ends the buffered writer before meanings is read below.
    bufferedOutput m(&mf);
    for (const auto& w : words) {
      // The offset is taken before the three strings are written, so it points at the start of
      // this word's meaning.
      records.push_back({static_cast<int32_t>(m.LOC()), w});
      std::u16string upper = w;
      for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      PutStringRecord(m, upper);
      PutStringRecord(m, u"");
      PutStringRecord(m, u"ph");
    }
  }
  std::string file;
  platform::StringWritableFile out(&file);
  EXPECT_TRUE(WriteDictionaryBytes(testing::MakeHeadwordRecords(records), meanings, *table, lcid,
                                   1041, &out)
                  .ok());
  return file;
}

std::vector<std::u16string> Heads(const MrvFile& f, const std::u16string& word, size_t limit = 50) {
  std::vector<MrvEntry> found;
  EXPECT_TRUE(f.Lookup(word, limit, &found).ok());
  std::vector<std::u16string> out;
  for (const auto& e : found) out.push_back(e.headword);
  return out;
}

TEST(MrvReaderTest, LooksUpAcrossIndexGroups) {
  std::vector<std::u16string> words;
  for (int i = 0; i < 1000; ++i) {
    std::u16string w = u"w";
    // Digits go in last first: i = 0 gives 1000 and so "w0001", the word looked up below.
    for (int k = 1000 + i; k > 0; k /= 10) w.push_back(static_cast<char16_t>(u'0' + k % 10));
    words.push_back(w);
  }
  // "abc..." entries straddle the boundary of groups 1 and 2 (records 200/201).
  for (int i = 0; i < 12; ++i) words.push_back(u"abcdefghijk" + std::u16string(1, u'a' + i));
  // These sort ahead of the twelve "abc..." words, which therefore take records 195 to 206,
  // counted from 0. Only 26 are distinct, yet the expected count of 1207 includes the repeats.
  for (int i = 0; i < 195; ++i) words.push_back(u"aaa" + std::u16string(1, u'a' + i % 26) + u"x");
  MrvFile f;
  ASSERT_TRUE(f.OpenBytes(MakeDictionary(words)).ok());
  EXPECT_EQ(f.header().recordCount, 1207);
  EXPECT_EQ(Heads(f, u"ABCDEFGHIJK").size(), 12u);  // weights fold case
  EXPECT_EQ(Heads(f, u"abcdefghijkc"), std::vector<std::u16string>{u"abcdefghijkc"});
  EXPECT_TRUE(Heads(f, u"zzz").empty());
  // Sorts between the "abc..." and "w..." words, so the search ends inside the list, not past its
  // end as with "zzz".
  EXPECT_TRUE(Heads(f, u"abd").empty());
  EXPECT_EQ(Heads(f, u"w", 3).size(), 3u);
  std::vector<MrvEntry> found;
  ASSERT_TRUE(f.Lookup(u"w0001", 5, &found).ok());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].meaning, u"W0001");
  EXPECT_EQ(found[0].phonetic, u"ph");
  // An empty prefix matches every headword, so the default limit of 50 decides the count.
  EXPECT_EQ(Heads(f, u"").size(), 50u);
  std::vector<MrvEntry> all;
  ASSERT_TRUE(f.ReadAllEntries(&all).ok());
  ASSERT_EQ(all.size(), 1207u);
  EXPECT_EQ(all.front().meaning, u"AAAAX");
}

TEST(MrvReaderTest, EmptyAndDamagedFiles) {
  MrvFile empty;
  ASSERT_TRUE(empty.OpenBytes(MakeDictionary({})).ok());
  EXPECT_TRUE(Heads(empty, u"a").empty());

  std::string good = MakeDictionary({u"a", u"b"});
  // The signature case gives its length, 4, because the literal begins with a zero byte and would
  // otherwise make an empty string.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short", good.substr(0, 1000)},
      {"signature", std::string("\0\0\0\x65", 4) + good.substr(4)},
      {"block past the end", good.substr(0, good.size() - 40)},
  };
  for (const auto& c : cases) {
    MrvFile f;
    EXPECT_FALSE(f.OpenBytes(c.bytes).ok()) << c.name;
  }
  // A record length running out of its block is found by the walk.
  std::string bad = good;
  size_t head = 131108 + 24;
  bad[head + 4] = '\x7F';
  MrvFile f;
  // Opening still succeeds with the damaged length; the error surfaces only in Lookup.
  ASSERT_TRUE(f.OpenBytes(bad).ok());
  std::vector<MrvEntry> found;
  EXPECT_FALSE(f.Lookup(u"a", 5, &found).ok());
}

}  // namespace
}  // namespace mrv
