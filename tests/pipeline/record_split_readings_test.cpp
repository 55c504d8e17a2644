// IME readings in the split: the installed providers' reading records, and
// readings asked in batches on several threads, which must write the same
// files as one request after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "languages/reading_provider.h"
#include "pipeline/ime_readings.h"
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
  std::mutex mutex;
  std::vector<int> served;
};

struct Files {
  std::string headwords, meanings, readings;
  std::vector<int> served;  // requests per instance, sorted
  bool operator==(const Files&) const = default;
};

Files Split(ConcurrentFake& fake, const std::string& csv, int threads, int32_t locale = 1041) {
  Files f;
  platform::StringWritableFile h(&f.headwords), m(&f.meanings), r(&f.readings);
  CancelFlag cancel;
  ProgressBar bar;
  Status s = SplitCsvBytes(0, csv, cancel, bar, {&h, &m, &r}, locale, threads);
  EXPECT_TRUE(s.ok()) << s.message();
  f.served = fake.served;
  std::sort(f.served.begin(), f.served.end());
  fake.served.clear();
  fake.creations = 0;
  return f;
}

std::string Csv(size_t entries) {
  std::vector<CsvEntry> list;
  const char16_t* prefixes[] = {u"w", u"n", u"s", u"x"};
  for (size_t i = 0; i < entries; ++i) {
    std::u16string word = prefixes[i % 4] + platform::Utf8ToUtf16(std::to_string(i));
    list.push_back({word, u"m" + word, u"", u""});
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
  for (size_t n : {size_t(0), size_t(1), size_t(1001), size_t(2002), size_t(2003),
                   kImeBatchSize - 3, kImeBatchSize + 5, 3 * kImeBatchSize + 1234}) {
    std::string csv = Csv(n);
    Files sequential = Split(fake_, csv, 1);
    Files batched = Split(fake_, csv, 4);
    ASSERT_EQ(sequential.readings.size() > 0, n > 0);
    EXPECT_TRUE(sequential == batched) << n << " entries";
    // Every instance but the last serves 1,001 requests.
    int total = 0;
    for (int r : batched.served) total += r;
    EXPECT_EQ(total, int(n)) << n;
    EXPECT_EQ(batched.served.size(), n / 1001 + 1) << n;
  }
}

TEST_F(SplitBatchesTest, InstancesThatFinishOutOfOrderAreWrittenInOrder) {
  std::string csv = Csv(40 * 1001 + 17);
  Files sequential = Split(fake_, csv, 1);
  // By the order the instances are made: the first, one in the middle, the
  // last.
  for (int slow : {0, 13, 40}) {
    fake_.slowSession = slow;
    EXPECT_TRUE(sequential == Split(fake_, csv, 4)) << "slow instance " << slow;
  }
}

TEST_F(SplitBatchesTest, AFailedCreationEndsTheReadingsAtTheSamePlace) {
  fake_.workingCreations = 1;  // only the first instance can be made
  std::string csv = Csv(kImeBatchSize + 2500);
  Files sequential = Split(fake_, csv, 1);
  Files batched = Split(fake_, csv, 4);
  EXPECT_TRUE(sequential == batched);
  EXPECT_EQ(testing::ParseHeadwordRecords(batched.readings).size(),
            testing::ParseHeadwordRecords(Split(fake_, Csv(1001), 1).readings).size());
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
