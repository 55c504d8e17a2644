/*
 * Splits short lists of CSV entries into headword, meaning and reading records held in strings,
 * and checks what comes out. A helper turns the entries into CSV bytes, runs the splitter and
 * parses the headwords and readings back. Mode 3 takes readings from brackets in the word, while
 * mode 0 asks a provider, which a fixture replaces with a fake that counts sessions and requests.
 * Meaning offsets tie headwords and readings to the meanings text.
 */
#include "pipeline/record_split.h"

#include <gtest/gtest.h>

#include "languages/reading_provider.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/record_files.h"

namespace mrv {
namespace {

using testing::HeadwordRecord;
using testing::MakeCsv;
using testing::MeaningAt;
using testing::ParseHeadwordRecords;

struct SplitResult {
  std::vector<HeadwordRecord> headwords, readings;
  std::string meanings;
};

// With readings off, the splitter gets a null readings file. A failed split is recorded as a test
// failure, but the caller goes on with whatever was written.
SplitResult Split(int mode, const std::vector<CsvEntry>& entries, bool readings,
                  int32_t wordLocale = 1041) {
  std::string h, m, r;
  platform::StringWritableFile hf(&h), mf(&m), rf(&r);
  CancelFlag cancel;
  ProgressBar bar;
  Status s = SplitCsvBytes(mode, MakeCsv(entries), cancel, bar,
                           {&hf, &mf, readings ? &rf : nullptr}, wordLocale);
  EXPECT_TRUE(s.ok()) << s.message();
  return {ParseHeadwordRecords(h), ParseHeadwordRecords(r), m};
}

TEST(RecordSplitTest, ConsecutiveDuplicatesAreWrittenOnce) {
  CsvEntry a{u"a", u"1", u"", u""}, b{u"b", u"2", u"", u""};
  EXPECT_EQ(Split(3, {a, a}, false).headwords.size(), 1u);
  // An entry is compared with the one just before it, not with the whole list: a, b, a keeps three
  // records where a, a keeps one.
  EXPECT_EQ(Split(3, {a, b, a}, false).headwords.size(), 3u);
  CsvEntry aPhonetic = a;
  aPhonetic.phonetic = u"x";
  EXPECT_EQ(Split(3, {a, aPhonetic}, false).headwords.size(), 2u);
  // An empty first entry equals the empty previous entry; later an empty word
  // with a meaning is written.
  auto r = Split(3, {{}, a, {u"", u"m", u"", u""}}, false);
  ASSERT_EQ(r.headwords.size(), 2u);
  EXPECT_EQ(r.headwords[1].text, u"");
}

// The bytes behind each position told are never read again: spoiling them
// as soon as they are told changes nothing written, and the positions only
// go forward through the whole file.
TEST(RecordSplitTest, BytesBehindEachPositionToldAreNotReadAgain) {
  std::vector<CsvEntry> entries;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string n = platform::Utf8ToUtf16(std::to_string(i));
    // A quotation mark, a line break and a record cut by the position told.
    entries.push_back({u"w\"" + n, u"meaning\n" + n, i % 3 ? u"" : u"sample", u""});
  }
  const std::string csv = MakeCsv(entries);
  CancelFlag cancel;
  ProgressBar bar;
  std::string h1, m1, h2, m2;
  platform::StringWritableFile hf1(&h1), mf1(&m1), hf2(&h2), mf2(&m2);
  ASSERT_TRUE(SplitCsvBytes(0, csv, cancel, bar, {&hf1, &mf1, nullptr}, 1033).ok());

  std::string spoilt = csv;
  std::vector<int64_t> told;
  ASSERT_TRUE(SplitCsvBytes(0, spoilt, cancel, bar, {&hf2, &mf2, nullptr}, 1033, 0, nullptr,
                            nullptr, nullptr,
                            [&](int64_t position) {
                              ASSERT_TRUE(told.empty() || position >= told.back());
                              ASSERT_LE(position, static_cast<int64_t>(spoilt.size()));
                              // A quotation mark has a meaning in CSV, so a late read of a spoilt
                              // byte would be likely to change the records. The byte at the
                              // position itself stays intact.
                              std::fill(spoilt.begin(), spoilt.begin() + position, '\x22');
                              told.push_back(position);
                            })
                  .ok());
  // With few positions told, little would have been spoilt and equal output would prove little.
  EXPECT_GT(told.size(), 10u);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(m1, m2);
}

TEST(RecordSplitTest, MeaningOffsetsPointAtTheirRecords) {
  auto r = Split(0, {{u"w1", u"mean", u"sam", u"ph"}, {u"w2", u"x", u"", u""}}, false);
  ASSERT_EQ(r.headwords.size(), 2u);
  EXPECT_EQ(r.headwords[0].meaningOffset, 0);
  // The first record takes 30 bytes: 4, 3 and 2 UTF-16 units make 8, 6 and 4 bytes of text, and 12
  // more belong to the record besides.
  EXPECT_EQ(r.headwords[1].meaningOffset, 12 + 8 + 6 + 4);
  EXPECT_EQ(MeaningAt(r.meanings, 0), (testing::MeaningRecord{u"mean", u"sam", u"ph"}));
  EXPECT_EQ(MeaningAt(r.meanings, r.headwords[1].meaningOffset).meaning, u"x");
}

// The record is the text of the last bracket pair, then " - ", then the word up to that bracket
// with its space: "[a] [b] " gives "b - [a] ". A bracket left open gives no record, even if a
// closing one stands before it.
TEST(RecordSplitTest, BracketReadings) {
  struct Case {
    std::u16string word;
    std::u16string reading;  // "" for none
  } cases[] = {
      {u"漢字 [かんじ] ", u"かんじ - 漢字 "},
      {u"中國 中国 [Zhong1 guo2] ", u"Zhong1 guo2 - 中國 中国 "},
      {u"漢字", u""},
      {u"漢字 [かんじ", u""},
      {u"a]b [c", u""},
      {u"x[x]", u""},  // reading equals the text in front
      {u"[a] [b] ", u"b - [a] "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.word));
    EXPECT_EQ(BracketReadingRecordText(c.word), c.reading);
  }
  auto r = Split(3, {{u"漢字 [かんじ] ", u"(n) kanji/", u"", u""}}, true);
  ASSERT_EQ(r.readings.size(), 1u);
  EXPECT_EQ(r.readings[0], (HeadwordRecord{0, u"かんじ - 漢字 "}));
  EXPECT_EQ(r.headwords[0].meaningOffset, 0);
}

// Reads every text backwards; counts sessions and requests.
class FakeProvider : public ReadingProvider {
 public:
  class Session : public ReadingSession {
   public:
    explicit Session(FakeProvider* p) : p_(p) {}
    std::u16string Reading(std::u16string_view text) override {
      ++p_->requests;
      // Counts against the newest session, whichever one is asked, so the counts hold only while
      // sessions are used one after another. OpenSession has pushed an entry by then, so back() is
      // valid.
      p_->requestsPerSession.back()++;
      if (text == u"same") return std::u16string(text);
      return std::u16string(text.rbegin(), text.rend());
    }

   private:
    FakeProvider* p_;
  };
  std::unique_ptr<ReadingSession> OpenSession() override {
    requestsPerSession.push_back(0);
    return std::make_unique<Session>(this);
  }
  int requests = 0;
  std::vector<int> requestsPerSession;
};

class ImeSplitTest : public ::testing::Test {
 protected:
  // The override holds a bare pointer to fake_, so TearDown takes it back before the member is
  // destroyed. Googletest builds a new fixture for each test, so the counts start at zero.
  void SetUp() override { OverrideReadingProviderForTesting("MSIME.Japan", &fake_); }
  void TearDown() override { OverrideReadingProviderForTesting("MSIME.Japan", nullptr); }
  FakeProvider fake_;
};

TEST_F(ImeSplitTest, ReadingRecordsForImeModes) {
  auto r =
      Split(0, {{u"ab", u"1", u"", u""}, {u"same", u"2", u"", u""}, {u"cd", u"3", u"", u""}}, true);
  ASSERT_EQ(r.readings.size(), 2u);
  EXPECT_EQ(r.readings[0], (HeadwordRecord{r.headwords[0].meaningOffset, u"ba - ab"}));
  // "same" reads as itself and gets no record, so the second reading belongs to the third headword
  // and has to carry that one's offset.
  EXPECT_EQ(r.readings[1], (HeadwordRecord{r.headwords[2].meaningOffset, u"dc - cd"}));
}

TEST_F(ImeSplitTest, EveryInstanceServes1001Requests) {
  std::vector<CsvEntry> entries;
  for (int i = 0; i < 2003; ++i)
    entries.push_back({u"w" + platform::Utf8ToUtf16(std::to_string(i)), u"m", u"", u""});
  Split(0, entries, true);
  EXPECT_EQ(fake_.requests, 2003);
  // A session is replaced after 1001 requests: 2003 words take 1001, 1001 and the 1 left over.
  EXPECT_EQ(fake_.requestsPerSession, (std::vector<int>{1001, 1001, 1}));
}

TEST_F(ImeSplitTest, ReadingsOffAndBracketModesAskNothing) {
  Split(0, {{u"ab", u"1", u"", u""}}, false);
  Split(3, {{u"ab", u"1", u"", u""}}, true);
  EXPECT_TRUE(fake_.requestsPerSession.empty());
}

TEST_F(ImeSplitTest, NoProviderMeansNoReadings) {
  OverrideReadingProviderForTesting("MSIME.China", nullptr);
  // The fake is still registered for Japanese, so an empty result also shows that locale 2052 does
  // not fall back to it.
  auto r = Split(0, {{u"ab", u"1", u"", u""}}, true, 2052);
  EXPECT_TRUE(r.readings.empty());
}

TEST(RecordSplitTest, WriteFailureIsReported) {
  std::string h, m;
  platform::StringWritableFile hf(&h);
  // Only the meanings file is a failing one. The Split helper is no use here, since it expects
  // success.
  platform::FailingWritableFile mf(&m, 5);
  CancelFlag cancel;
  ProgressBar bar;
  Status s = SplitCsvBytes(3, MakeCsv({{u"a", u"meaning", u"", u""}}), cancel, bar,
                           {&hf, &mf, nullptr}, 1041);
  EXPECT_FALSE(s.ok());
}

}  // namespace
}  // namespace mrv
