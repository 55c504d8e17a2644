/*
 * Tests headword ordering on three levels. Short word lists fix the order rules through the comb
 * sort, and random words then check that the fast index sort gives the same texts in the same
 * places, with one thread or several. The last tests sort whole record files in memory, including
 * empty, cancelled and truncated ones. The sorts rearrange a list of indices and leave the words
 * where they are.
 */
#include "pipeline/headword_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

// The sort moves indices only, so order starts as 0, 1, 2 and so on, and the words are picked in
// its final order afterwards.
std::vector<std::u16string> Sorted(std::vector<std::u16string> words, int32_t lcid) {
  auto table = BuildCollationTable(lcid);
  std::vector<int32_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  CancelFlag cancel;
  ProgressBar bar;
  CombSortIndices(cancel, bar, order, words, *table);
  std::vector<std::u16string> out;
  for (int32_t i : order) out.push_back(words[i]);
  return out;
}

TEST(HeadwordSortTest, CountCombPasses) {
  // The counts match a gap that is divided by 1.3 and rounded down until it reaches 1: for 10 the
  // gaps are 10, 7, 5, 3, 2 and 1, six passes. Empty input still counts as one pass.
  std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {10, 6}, {13, 7}, {100, 14}};
  for (auto [n, passes] : cases) EXPECT_EQ(CountCombPasses(n), passes) << n;
}

TEST(HeadwordSortTest, OrderRules) {
  // Weights decide first, and raw code units break ties. The three spellings of apple weigh the
  // same, so capitals come first because A is 0x41 and a is 0x61. Full-width ａｂ ties with ab,
  // which puts it after ab but still before the longer abc. The character 丂 has the lowest code
  // point of the three kanji, so it is first under 2052, yet last under 1041.
  struct Case {
    const char* name;
    int32_t lcid;
    std::vector<std::u16string> in, out;
  } cases[] = {
      {"case-equal words by raw code units",
       1033,
       {u"apple", u"APPLE", u"Apple"},
       {u"APPLE", u"Apple", u"apple"}},
      {"shorter first; full-width after ASCII",
       1033,
       {u"ａｂ", u"abc", u"ab"},
       {u"ab", u"ａｂ", u"abc"}},
      {"hiragana before the same katakana", 1041, {u"カナ", u"かな"}, {u"かな", u"カナ"}},
      {"kanji after kana and Latin; no code last",
       1041,
       {u"丂", u"漢", u"zz", u"かな", u"亜"},
       {u"zz", u"かな", u"亜", u"漢", u"丂"}},
      {"kanji by code point elsewhere", 2052, {u"漢", u"亜", u"丂"}, {u"丂", u"亜", u"漢"}},
      {"reading records among headwords",
       1041,
       {u"漢字 [かんじ] ", u"かんじ - 漢字 ", u"かな"},
       {u"かな", u"かんじ - 漢字 ", u"漢字 [かんじ] "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sorted(c.in, c.lcid), c.out);
  }
}

// The fast sort must order exactly as the comb sort (identical texts may
// swap, which cannot be seen in the texts).
std::vector<std::u16string> RandomWords(std::mt19937& rng, size_t n, std::u16string alphabet,
                                        size_t maxLen) {
  std::vector<std::u16string> words;
  // Both bounds are inclusive, so empty words occur. With a maximum length of 1 and four letters
  // there are just five possible words, which makes 3000 of them mostly repeats.
  std::uniform_int_distribution<size_t> len(0, maxLen), pick(0, alphabet.size() - 1);
  for (size_t i = 0; i < n; ++i) {
    std::u16string w;
    for (size_t k = len(rng); k > 0; --k) w.push_back(alphabet[pick(rng)]);
    words.push_back(w);
  }
  return words;
}

TEST(HeadwordSortTest, FastSortAgreesWithCombSort) {
  std::mt19937 rng(7);
  const std::u16string alphabets[] = {
      u"aAbB",                        // case ties everywhere
      u"aAｂＢかカｶ漢亜丂 \u3000\0",  // width, kana, kanji, NUL, blanks
      std::u16string(u"ab") + u"\uFE8E\u0627\u3131\u1100\u0E31^\uFFFF",
  };
  for (int32_t lcid : {1041, 1033}) {
    for (const auto& alphabet : alphabets) {
      for (size_t maxLen : {1u, 6u, 12u}) {
        auto words = RandomWords(rng, 3000, alphabet, maxLen);
        // Adversarial shapes: long shared prefixes, sorted and reversed runs.
        for (int i = 0; i < 200; ++i) words.push_back(std::u16string(30, u'a') + words[i]);
        std::vector<std::u16string> sortedRun(words.begin(), words.begin() + 300);
        // This orders by raw code units, not by the table, so the runs are only roughly in order
        // for the sort under test.
        std::sort(sortedRun.begin(), sortedRun.end());
        words.insert(words.end(), sortedRun.rbegin(), sortedRun.rend());

        auto table = BuildCollationTable(lcid);
        std::vector<int32_t> comb(words.size()), fast(words.size());
        for (size_t i = 0; i < words.size(); ++i) comb[i] = fast[i] = static_cast<int32_t>(i);
        CancelFlag cancel;
        ProgressBar bar;
        CombSortIndices(cancel, bar, comb, words, *table);
        // The views are taken after the last insertion, because growing the vector may move the
        // strings and leave earlier views dangling.
        std::vector<std::u16string_view> views(words.begin(), words.end());
        for (unsigned threads : {1u, 4u}) {
          // Each thread count starts from a fresh copy, as the sort works in place and would
          // otherwise be given sorted input.
          std::vector<int32_t> order = fast;
          SortHeadwordIndices(cancel, bar, order, views, *table, threads);
          ASSERT_EQ(order.size(), comb.size());
          for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(words[order[i]], words[comb[i]]) << "position " << i;
        }
      }
    }
  }
}

TEST(HeadwordSortTest, LargeInputUsesThreadsAndStaysOrdered) {
  std::mt19937 rng(11);
  auto words = RandomWords(rng, 300000, u"abcdeABCDE", 8);
  auto table = BuildCollationTable(1033);
  std::vector<std::u16string_view> views(words.begin(), words.end());
  std::vector<int32_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  CancelFlag cancel;
  ProgressBar bar;
  SortHeadwordIndices(cancel, bar, order, views, *table, 4);
  // No reference sort is run at this size; it is enough that no word is greater than the one after
  // it.
  for (size_t i = 1; i < order.size(); ++i)
    ASSERT_FALSE(IsHeadwordGreater(words[order[i - 1]], words[order[i]], *table)) << i;
  // Ordered neighbours alone would not reveal an index that was lost or doubled. Sorted again, the
  // indices must be exactly 0 to 299999.
  std::vector<int32_t> sortedIds = order;
  std::sort(sortedIds.begin(), sortedIds.end());
  for (size_t i = 0; i < sortedIds.size(); ++i) ASSERT_EQ(sortedIds[i], static_cast<int32_t>(i));
}

TEST(HeadwordSortTest, SortsRecordFilesAndKeepsMeaningOffsets) {
  using testing::HeadwordRecord;
  // A and a have equal weight, so the raw code puts A first, and the empty text sorts before
  // everything. Each offset has to travel with its own text.
  std::vector<HeadwordRecord> records = {{40, u"b"}, {0, u"A"}, {12, u"a"}, {99, u""}};
  std::string sorted;
  platform::StringWritableFile out(&sorted);
  CancelFlag cancel;
  ProgressBar bar;
  auto table = BuildCollationTable(1033);
  ASSERT_TRUE(
      SortHeadwordBytes(cancel, bar, testing::MakeHeadwordRecords(records), *table, &out).ok());
  EXPECT_EQ(testing::ParseHeadwordRecords(sorted),
            (std::vector<HeadwordRecord>{{99, u""}, {0, u"A"}, {12, u"a"}, {40, u"b"}}));

  // With no record or a single one there is nothing to compare, but the output must still hold
  // what came in.
  for (size_t n : {0u, 1u}) {
    std::string one;
    platform::StringWritableFile f(&one);
    std::vector<HeadwordRecord> few(records.begin(), records.begin() + n);
    ASSERT_TRUE(SortHeadwordBytes(cancel, bar, testing::MakeHeadwordRecords(few), *table, &f).ok());
    EXPECT_EQ(testing::ParseHeadwordRecords(one), few);
  }
}

TEST(HeadwordSortTest, CancelWritesNothing) {
  std::string sorted;
  platform::StringWritableFile out(&sorted);
  CancelFlag cancel;
  cancel.Set();
  ProgressBar bar;
  auto table = BuildCollationTable(1033);
  auto bytes = testing::MakeHeadwordRecords({{0, u"b"}, {1, u"a"}});
  // Cancelling is not an error: the status is ok although nothing was written, so a caller has to
  // look at the flag to tell the two apart.
  ASSERT_TRUE(SortHeadwordBytes(cancel, bar, bytes, *table, &out).ok());
  EXPECT_TRUE(sorted.empty());
}

TEST(HeadwordSortTest, TruncatedRecordFileIsAnError) {
  std::string sorted;
  platform::StringWritableFile out(&sorted);
  CancelFlag cancel;
  ProgressBar bar;
  auto bytes = testing::MakeHeadwordRecords({{0, u"abc"}});
  // The record is 8 bytes plus 6 of text; without the last byte its text would run past the end of
  // the data.
  bytes.pop_back();
  EXPECT_FALSE(SortHeadwordBytes(cancel, bar, bytes, *BuildCollationTable(1033), &out).ok());
}

}  // namespace
}  // namespace mrv
