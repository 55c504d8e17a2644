/*
 * Sorts generated headword records and checks the order of the result. Small inputs are compared
 * with the comb sort, which serves as the reference; larger ones are checked pair by pair with
 * IsHeadwordGreater. Meaning offsets number the records, which shows whether identical texts keep
 * their input order. A second test demands the same index order for several thread counts.
 */
#include <gtest/gtest.h>

#include <random>

#include "pipeline/headword_sort.h"
#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

using testing::HeadwordRecord;

// Records whose texts tie in the ways the record sort shortcuts: equal
// weights over long prefixes, lengths either side of the packed key, NUL
// code units (weight 0, the padding weight), case pairs, exact repeats.
std::vector<HeadwordRecord> TrickyRecords(std::mt19937& rng, size_t n) {
  // The length is given because the last character is NUL, where a plain literal would be cut off.
  const std::u16string alphabet(u"aAｂbかカ漢\0", 8);
  // The prefixes are 0, 11, 12, 13 and 40 units long. Up to four random units follow, so many
  // texts differ only near or after the end of a long common start.
  const std::u16string prefixes[] = {u"", u"aaaaaaaaaaa", u"aaaaaaaaaaaa", u"aaaaaaaaaaaaa",
                                     std::u16string(40, u'A')};
  std::uniform_int_distribution<size_t> len(0, 4), pick(0, alphabet.size() - 1),
      prefix(0, std::size(prefixes) - 1);
  std::vector<HeadwordRecord> records;
  for (size_t i = 0; i < n; ++i) {
    std::u16string text;
    if (!records.empty() && rng() % 8 == 0) {
      text = records[rng() % records.size()].text;  // an exact repeat
    } else {
      text = prefixes[prefix(rng)];
      for (size_t k = len(rng); k > 0; --k) text.push_back(alphabet[pick(rng)]);
    }
    // The offset numbers the records, so the order of repeats can be seen.
    records.push_back({static_cast<int32_t>(i), text});
  }
  return records;
}

TEST(HeadwordRecordSortTest, AgreesWithCombSortAndKeepsRepeatsInFileOrder) {
  // A fixed seed gives the same records in every run with the same library, so a failure can be
  // repeated.
  std::mt19937 rng(3);
  for (int32_t lcid : {1041, 1033}) {
    for (size_t n : {2u, 50u, 5000u, 70000u}) {  // the last one sorts on threads
      SCOPED_TRACE(::testing::Message() << "lcid " << lcid << ", " << n << " records");
      auto records = TrickyRecords(rng, n);
      auto table = BuildCollationTable(lcid);

      std::vector<std::u16string> words;
      for (const auto& r : records) words.push_back(r.text);
      std::vector<int32_t> comb(n);
      for (size_t i = 0; i < n; ++i) comb[i] = static_cast<int32_t>(i);
      CancelFlag cancel;
      ProgressBar bar;
      // The comb sort runs only up to 5000 records; at 70000 the neighbour checks below have to
      // do.
      if (n <= 5000) CombSortIndices(cancel, bar, comb, words, *table);

      std::string sorted;
      platform::StringWritableFile out(&sorted);
      ASSERT_TRUE(
          SortHeadwordBytes(cancel, bar, testing::MakeHeadwordRecords(records), *table, &out).ok());
      auto got = testing::ParseHeadwordRecords(sorted);
      ASSERT_EQ(got.size(), n);
      for (size_t i = 0; i < n; ++i) {
        if (n <= 5000) {
          // Texts are compared, not indices, because the comb sort may leave identical texts in
          // another order.
          ASSERT_EQ(got[i].text, words[comb[i]]) << "position " << i;
        }
        if (i == 0) continue;
        ASSERT_FALSE(IsHeadwordGreater(got[i - 1].text, got[i].text, *table)) << i;
        if (got[i - 1].text == got[i].text) {
          // Identical texts must come out with rising offsets, that is, in the order they had in
          // the input.
          ASSERT_LT(got[i - 1].meaningOffset, got[i].meaningOffset) << i;
        }
      }
    }
  }
}

TEST(HeadwordRecordSortTest, SameBytesWhateverTheThreadCount) {
  std::mt19937 rng(5);
  auto records = TrickyRecords(rng, 100000);
  auto table = BuildCollationTable(1041);
  std::vector<std::u16string_view> views;
  // The views point into the strings of records, which must stay unchanged while the sorts run.
  for (const auto& r : records) views.push_back(r.text);
  std::vector<int32_t> reference;
  for (unsigned threads : {1u, 2u, 7u}) {
    std::vector<int32_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    CancelFlag cancel;
    ProgressBar bar;
    SortHeadwordIndices(cancel, bar, order, views, *table, threads);
    // The single-thread run comes first and sets the reference. Whole index lists are compared, so
    // even two identical texts that swapped places would show.
    if (reference.empty()) reference = order;
    EXPECT_EQ(order, reference) << threads << " threads";
  }
}

}  // namespace
}  // namespace mrv
