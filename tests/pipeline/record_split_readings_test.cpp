// IME readings in the split: the installed providers' reading records, and
// readings asked in batches on several threads, which must write the same
// files as one request after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>

#include "languages/reading_provider.h"
#include "pipeline/ime_readings.h"
#include "pipeline/reading_prefetch.h"
#include "pipeline/record_split.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

// Reads texts backwards ("" for texts starting with n, the text itself for
// texts starting with s); safe on many threads. Records how many requests
// each session served; creations after the first `workingCreations` fail.
class ConcurrentFake : public ReadingProvider {
 public:
  class Session : public ReadingSession {
   public:
    Session(ConcurrentFake* p, int number) : p_(p), number_(number) {}
    ~Session() override {
      std::lock_guard<std::mutex> lock(p_->mutex);
      p_->served.push_back(requests_);
    }
    std::u16string Reading(std::u16string_view text) override {
      if (requests_ == 0 && number_ == p_->slowSession)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ++requests_;
      size_t longest = p_->longestAsked.load();
      while (text.size() > longest &&
             !p_->longestAsked.compare_exchange_weak(longest, text.size())) {
      }
      if (!text.empty() && text[0] == u'n') return std::u16string();
      if (!text.empty() && text[0] == u's') return std::u16string(text);
      return std::u16string(text.rbegin(), text.rend());
    }

   private:
    ConcurrentFake* p_;
    int number_;
    int requests_ = 0;
  };
  std::unique_ptr<ReadingSession> OpenSession() override {
    int number = creations.fetch_add(1);
    if (number >= workingCreations) return nullptr;
    return std::make_unique<Session>(this, number);
  }
  bool SessionsRunConcurrently() const override { return true; }

  std::atomic<int> creations{0};
  int workingCreations = 1 << 30;
  // The session made as this one (from 0) takes its time over its first
  // reading, so that the instances after it finish first.
  int slowSession = -1;
  std::atomic<size_t> longestAsked{0};
  std::mutex mutex;
  std::vector<int> served;
};

struct Files {
  std::string headwords, meanings, readings;
  std::vector<int> served;  // requests per instance, sorted
  // The comparison covers served as well, so two equal runs also shared out their requests among
  // the sessions in the same way.
  bool operator==(const Files&) const = default;
};

Files Split(ConcurrentFake& fake, const std::string& csv, int threads, int32_t locale = 1041,
            int64_t* tooLong = nullptr, const PrefetchedReadings* prefetched = nullptr) {
  Files f;
  platform::StringWritableFile h(&f.headwords), m(&f.meanings), r(&f.readings);
  CancelFlag cancel;
  ProgressBar bar;
  Status s = SplitCsvBytes(0, csv, cancel, bar, {&h, &m, &r}, locale, threads, nullptr, tooLong,
                           prefetched);
  EXPECT_TRUE(s.ok()) << s.message();
  f.served = fake.served;
  std::sort(f.served.begin(), f.served.end());
  fake.served.clear();
  fake.creations = 0;
  return f;
}

// The count is of different words: the number in each makes it unique, and the four prefixes take
// turns, so "w", "n", "s" and "x" lead to all the kinds of answer the fake gives.
std::string Csv(size_t entries) {
  std::vector<CsvEntry> list;
  const char16_t* prefixes[] = {u"w", u"n", u"s", u"x"};
  for (size_t i = 0; i < entries; ++i) {
    std::u16string word = prefixes[i % 4] + platform::Utf8ToUtf16(std::to_string(i));
    list.push_back({word, u"m" + word, u"", u""});
    // Entry 0 is doubled as well, so even a list of one entry holds a duplicate.
    if (i % 97 == 0) list.push_back(list.back());  // a duplicate: written once, asked once
  }
  return testing::MakeCsv(list);
}

class SplitBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override { OverrideReadingProviderForTesting("MSIME.Japan", &fake_); }
  void TearDown() override { OverrideReadingProviderForTesting("MSIME.Japan", nullptr); }
  ConcurrentFake fake_;
};

TEST_F(SplitBatchesTest, SameFilesAndInstancesAsOneRequestAfterTheOther) {
  // The sizes lie on or beside the points where something changes: a full instance at 1,001 and
  // 2,002 requests, and the edges of a batch.
  for (size_t n : {size_t(0), size_t(1), size_t(1001), size_t(2002), size_t(2003),
                   kImeBatchSize - 3, kImeBatchSize + 5, 3 * kImeBatchSize + 1234}) {
    std::string csv = Csv(n);
    Files sequential = Split(fake_, csv, 1);
    Files batched = Split(fake_, csv, 4);
    // Makes sure that two empty reading files are not taken for agreement. Entry 0 is "w0", which
    // the fake reads as "0w", so one entry is enough for a record.
    ASSERT_EQ(sequential.readings.size() > 0, n > 0);
    EXPECT_TRUE(sequential == batched) << n << " entries";
    // Every instance but the last serves 1,001 requests.
    int total = 0;
    for (int r : batched.served) total += r;
    EXPECT_EQ(total, int(n)) << n;
    // A new instance is made as soon as one is full, even if nothing is left to ask: 1,001 entries
    // give 2 instances, the second with no requests, and 2,003 give 3, the last with one.
    EXPECT_EQ(batched.served.size(), n / 1001 + 1) << n;
  }
}

TEST_F(SplitBatchesTest, InstancesThatFinishOutOfOrderAreWrittenInOrder) {
  // This needs 41 instances, numbered 0 to 40, and the last one serves 17 requests.
  std::string csv = Csv(40 * 1001 + 17);
  Files sequential = Split(fake_, csv, 1);
  // By the order the instances are made: the first, one in the middle, the
  // last.
  for (int slow : {0, 13, 40}) {
    // The delay may change when results are ready but not a byte of the files, so the run made
    // without it stays the reference.
    fake_.slowSession = slow;
    EXPECT_TRUE(sequential == Split(fake_, csv, 4)) << "slow instance " << slow;
  }
}

TEST_F(SplitBatchesTest, AFailedCreationEndsTheReadingsAtTheSamePlace) {
  fake_.workingCreations = 1;  // only the first instance can be made
  // One instance serves 1,001 requests, so this list needs a second one, whose creation fails. The
  // split itself must still succeed, with headwords and meanings complete.
  std::string csv = Csv(kImeBatchSize + 2500);
  Files sequential = Split(fake_, csv, 1);
  Files batched = Split(fake_, csv, 4);
  EXPECT_TRUE(sequential == batched);
  // The readings must stop exactly where the first instance was full, so there are as many as for
  // a list of 1,001 words.
  EXPECT_EQ(testing::ParseHeadwordRecords(batched.readings).size(),
            testing::ParseHeadwordRecords(Split(fake_, Csv(1001), 1).readings).size());
}

// A text longer than any headword is never sent for a reading, so that one
// pathological entry cannot take the memory and time its analysis would;
// the entries left without a reading are counted.
TEST_F(SplitBatchesTest, TextsLongerThanTheCapGetNoReading) {
  const size_t cap = kMaxReadingTextLength;
  struct Case {
    size_t length;
    bool read;
  } cases[] = {{1, true}, {cap, true}, {cap + 1, false}, {20 * cap, false}};
  std::vector<CsvEntry> entries;
  // Enough entries for several segments, so that the batches see them too.
  for (size_t i = 0; i < 3 * 1001; ++i) {
    const Case& c = cases[i % 4];
    std::u16string word(c.length, u'a');
    word[0] = u'w';
    word += platform::Utf8ToUtf16(std::to_string(i));
    word.resize(c.length, u'z');  // the number is cut off the shortest ones
    entries.push_back({word, u"m", u"", u""});
  }
  std::string csv = testing::MakeCsv(entries);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    int64_t tooLong = -1;
    Files files = Split(fake_, csv, threads, 1041, &tooLong);
    EXPECT_EQ(tooLong, int64_t(entries.size() / 2));
    EXPECT_LE(fake_.longestAsked.load(), cap);
    size_t expected = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      // The one-character words read as themselves and have no record.
      if (cases[i % 4].read && cases[i % 4].length > 1) ++expected;
    }
    EXPECT_EQ(testing::ParseHeadwordRecords(files.readings).size(), expected);
    for (const auto& r : testing::ParseHeadwordRecords(files.readings))
      EXPECT_LE(r.text.size(), 2 * cap + 3);
    fake_.longestAsked = 0;
  }
}

// A headword that comes back later (under another meaning, not next to its
// first entry) is read once; its reading records are the same.
TEST_F(SplitBatchesTest, RepeatedHeadwordsAreReadOnce) {
  std::vector<CsvEntry> entries;
  for (size_t i = 0; i < 5000; ++i) {
    std::u16string word = u"w" + platform::Utf8ToUtf16(std::to_string(i % 50));
    entries.push_back({word, u"m" + platform::Utf8ToUtf16(std::to_string(i)), u"", u""});
  }
  std::string csv = testing::MakeCsv(entries);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Files files = Split(fake_, csv, threads);
    int asked = 0;
    for (int r : files.served) asked += r;
    // Of 100 entries of each word, few are asked.
    EXPECT_LT(asked, int(entries.size()) / 10);
    EXPECT_GE(asked, 50);
    EXPECT_EQ(testing::ParseHeadwordRecords(files.readings).size(), entries.size());
  }
}

// Readings made ahead are taken in place of the instance's: the files are
// the same, and only the other texts are asked.
TEST_F(SplitBatchesTest, ReadingsMadeAheadAreTakenAsTheInstanceWouldGiveThem) {
  std::vector<CsvEntry> entries;
  PrefetchedReadings ahead;
  for (int i = 0; i < 5 * 1001 + 3; ++i) {
    const std::u16string word = u"語" + platform::Utf8ToUtf16(std::to_string(i));
    entries.push_back({word, u"m", u"", u""});
    if (i % 2 == 0) ahead.Add(word, ConcurrentFake::Session(&fake_, -2).Reading(word));
  }
  const std::string csv = testing::MakeCsv(entries);
  fake_.served.clear();
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const Files without = Split(fake_, csv, threads);
    const Files with = Split(fake_, csv, threads, 1041, nullptr, &ahead);
    EXPECT_EQ(with.headwords, without.headwords);
    EXPECT_EQ(with.meanings, without.meanings);
    EXPECT_EQ(with.readings, without.readings);
    int asked = 0, askedWithout = 0;
    for (int r : with.served) asked += r;
    for (int r : without.served) askedWithout += r;
    EXPECT_EQ(askedWithout, 5 * 1001 + 3);
    EXPECT_LT(asked, askedWithout * 6 / 10);
  }
}

TEST(SplitReadingsRealTest, ReadingRecordsFromTheInstalledProviders) {
  struct Case {
    const char* progId;
    int32_t locale;
    std::vector<CsvEntry> entries;
    std::vector<std::pair<size_t, std::u16string>> records;  // headword index, text
  } cases[] = {
      {"MSIME.Japan",
       1041,
       {{u"漢字", u"kanji", u"", u""},
        {u"ひらがな", u"hiragana", u"", u""},
        {u"東京", u"Tokyo", u"ex", u"ph"}},
       {{0, u"かんじ - 漢字"}, {2, u"とうきょう - 東京"}}},
      {"MSIME.China",
       2052,
       {{u"中国", u"China", u"", u""},
        {u"abc", u"letters", u"", u""},
        {u"银行", u"bank", u"", u""}},
       {{0, u"zhong1 guo2 - 中国"}, {2, u"yin2 hang2 - 银行"}}},
  };
  for (const Case& c : cases) {
    if (!FindReadingProvider(c.progId)) continue;
    std::string h, m, r;
    platform::StringWritableFile fh(&h), fm(&m), fr(&r);
    CancelFlag cancel;
    ProgressBar bar;
    ASSERT_TRUE(
        SplitCsvBytes(0, testing::MakeCsv(c.entries), cancel, bar, {&fh, &fm, &fr}, c.locale).ok());
    auto headwords = testing::ParseHeadwordRecords(h);
    auto readings = testing::ParseHeadwordRecords(r);
    ASSERT_EQ(headwords.size(), c.entries.size());
    EXPECT_EQ(headwords[0].meaningOffset, 0);
    ASSERT_EQ(readings.size(), c.records.size()) << c.progId;
    for (size_t i = 0; i < readings.size(); ++i) {
      const auto& [index, text] = c.records[i];
      EXPECT_EQ(readings[i].text, text);
      EXPECT_EQ(readings[i].meaningOffset, headwords[index].meaningOffset);
      EXPECT_EQ(testing::MeaningAt(m, readings[i].meaningOffset).meaning, c.entries[index].meaning);
    }
  }
}

// One headword of 100,000 kanji took the analysis 600 MB and more than a
// second; capped, it is not analysed at all.
TEST(SplitReadingsRealTest, APathologicalHeadwordIsNotAnalysed) {
  for (auto [progId, locale, kanji] :
       {std::tuple{"MSIME.Japan", 1041, u'漢'}, std::tuple{"MSIME.China", 2052, u'汉'}}) {
    if (!FindReadingProvider(progId)) continue;
    SCOPED_TRACE(progId);
    std::string csv = testing::MakeCsv({{std::u16string(100000, kanji), u"long", u"", u""},
                                        {std::u16string(1, kanji), u"x", u"", u""}});
    std::string h, m, r;
    platform::StringWritableFile fh(&h), fm(&m), fr(&r);
    CancelFlag cancel;
    ProgressBar bar;
    int64_t tooLong = 0;
    ASSERT_TRUE(
        SplitCsvBytes(0, csv, cancel, bar, {&fh, &fm, &fr}, locale, 0, nullptr, &tooLong).ok());
    EXPECT_EQ(tooLong, 1);
    auto readings = testing::ParseHeadwordRecords(r);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].text.substr(readings[0].text.size() - 4), std::u16string(u" - ") + kanji);
  }
}

TEST(SplitReadingsRealTest, InstalledProvidersWriteTheSameFilesInBatches) {
  struct Case {
    const char* progId;
    int32_t locale;
    std::vector<std::u16string> words;
  } cases[] = {
      {"MSIME.Japan", 1041, {u"漢字", u"ひらがな", u"東京都", u"三百本", u"カタカナ", u"日本語"}},
      {"MSIME.China", 2052, {u"中国", u"银行", u"自行车", u"长大", u"abc", u"绿色"}},
  };
  for (const Case& c : cases) {
    if (!FindReadingProvider(c.progId)) continue;
    std::vector<CsvEntry> entries;
    for (size_t i = 0; i < 3 * kImeBatchSize / 2; ++i) {
      std::u16string word = c.words[i % c.words.size()];
      if (i % 3) word += c.words[(i / 7) % c.words.size()];
      entries.push_back({word, platform::Utf8ToUtf16(std::to_string(i)), u"", u""});
    }
    std::string csv = testing::MakeCsv(entries);
    std::string h1, m1, r1, h2, m2, r2;
    platform::StringWritableFile fh1(&h1), fm1(&m1), fr1(&r1), fh2(&h2), fm2(&m2), fr2(&r2);
    CancelFlag cancel;
    ProgressBar bar;
    ASSERT_TRUE(SplitCsvBytes(0, csv, cancel, bar, {&fh1, &fm1, &fr1}, c.locale, 1).ok());
    ASSERT_TRUE(SplitCsvBytes(0, csv, cancel, bar, {&fh2, &fm2, &fr2}, c.locale, 0).ok());
    EXPECT_FALSE(r1.empty()) << c.progId;
    EXPECT_TRUE(h1 == h2 && m1 == m2 && r1 == r2) << c.progId;
  }
}

}  // namespace
}  // namespace mrv
