// Readings made while Step 1 writes: the table they are kept in, and the
// prefetch that takes the headwords from a file as it grows. Whatever the
// file holds, a text kept is kept with its own reading.
#include "pipeline/reading_prefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "languages/ifelang.h"
#include "languages/reading_provider.h"
#include "platform/text_codec.h"
#include "tests/support/record_files.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

// Reads a text backwards and remembers every text it was asked; sessions
// run side by side when `concurrent`.
class Backwards : public ReadingProvider {
 public:
  explicit Backwards(bool concurrent) : concurrent_(concurrent) {}
  class Session : public ReadingSession {
   public:
    explicit Session(Backwards* p) : p_(p) {}
    std::u16string Reading(std::u16string_view text) override {
      std::lock_guard<std::mutex> lock(p_->mutex);
      p_->asked.emplace_back(text);
      return std::u16string(text.rbegin(), text.rend());
    }

   private:
    Backwards* p_;
  };
  std::unique_ptr<ReadingSession> OpenSession() override { return std::make_unique<Session>(this); }
  bool SessionsRunConcurrently() const override { return concurrent_; }

  std::mutex mutex;
  std::vector<std::u16string> asked;

 private:
  bool concurrent_;
};

std::u16string Backward(std::u16string_view text) {
  return std::u16string(text.rbegin(), text.rend());
}

TEST(PrefetchedReadingsTest, KeepsTheFirstReadingOfATextWhileThereIsRoom) {
  PrefetchedReadings table;
  std::u16string reading = u"untouched";
  EXPECT_FALSE(table.Find(u"漢字", &reading));
  EXPECT_EQ(reading, u"untouched");
  struct Case {
    std::u16string text, reading;
    bool added;
  } cases[] = {
      {u"漢字", u"かんじ", true},
      {u"漢", u"", true},                            // no reading is a reading too
      {u"漢字", u"かんじい", true},                  // kept already: the first stays
      {u"かな", u"かな", true},                      // kept, and never found: not worth it
      {std::u16string(65536, u'字'), u"じ", false},  // longer than an entry holds
  };
  for (const Case& c : cases) EXPECT_EQ(table.Add(c.text, c.reading), c.added);
  EXPECT_EQ(table.size(), 3u);
  for (auto [text, want] :
       {std::pair<std::u16string, std::u16string>{u"漢字", u"かんじ"}, {u"漢", u""}}) {
    ASSERT_TRUE(table.Find(text, &reading));
    EXPECT_EQ(reading, want);
  }
  EXPECT_FALSE(table.Find(u"字", &reading));
  EXPECT_FALSE(table.Find(u"かな", &reading));
  EXPECT_FALSE(table.Find(u"", &reading));
}

TEST(PrefetchedReadingsTest, TakesNoMoreThanItsRoom) {
  PrefetchedReadings entries;
  size_t added = 0;
  auto word = [](size_t i) { return u"語" + platform::Utf8ToUtf16(std::to_string(i)); };
  while (entries.Add(word(added), u"r")) ++added;
  EXPECT_EQ(added, PrefetchedReadings::kMaxEntries);
  std::u16string reading;
  ASSERT_TRUE(entries.Find(word(0), &reading));
  ASSERT_TRUE(entries.Find(word(added - 1), &reading));
  EXPECT_TRUE(entries.Add(word(0), u"other"));  // kept already
  EXPECT_FALSE(entries.Find(word(added), &reading));

  PrefetchedReadings units;
  const std::u16string longReading(1000, u'よ');
  size_t unitsAdded = 0;
  for (int i = 0; units.Add(platform::Utf8ToUtf16(std::to_string(i)), longReading); ++i)
    unitsAdded += std::to_string(i).size() + longReading.size();
  EXPECT_LE(unitsAdded, PrefetchedReadings::kMaxUnits);
  EXPECT_GT(unitsAdded + 2 * longReading.size(), PrefetchedReadings::kMaxUnits);
}

TEST(PrefetchedReadingsTest, FindsEachTextWithItsReadingAsTheTableGrowsAndInAnyOrder) {
  // Texts are found by the entry after the last one found, else by their
  // hash: asked in the order they were added, backwards, and with repeats
  // and texts never added in between, each gets its own reading.
  PrefetchedReadings table;
  constexpr int kTexts = 20000;  // past several doublings of the first slots
  auto text = [](int i) { return u"字" + platform::Utf8ToUtf16(std::to_string(i)); };
  auto reading = [](int i) { return u"よ" + platform::Utf8ToUtf16(std::to_string(3 * i)); };
  for (int i = 0; i < kTexts; ++i) ASSERT_TRUE(table.Add(text(i), reading(i)));
  std::u16string found;
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_TRUE(table.Find(text(i), &found));
    ASSERT_EQ(found, reading(i));
    if (i % 7 == 0) {
      EXPECT_FALSE(table.Find(text(kTexts + i), &found));
      ASSERT_TRUE(table.Find(text(i), &found));  // the same again
      ASSERT_EQ(found, reading(i));
    }
  }
  for (int i = kTexts - 1; i >= 0; --i) {
    ASSERT_TRUE(table.Find(text(i), &found));
    ASSERT_EQ(found, reading(i));
  }
}

class ReadingPrefetchTest : public ::testing::Test {
 protected:
  void TearDown() override { OverrideReadingProviderForTesting(kImeJapanese, nullptr); }

  // Writes bytes into the file piece by piece, as Step 1 would, with the
  // prefetch running; its table afterwards.
  std::unique_ptr<PrefetchedReadings> PrefetchWhileWriting(const std::string& bytes, size_t piece,
                                                           int workers) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    ReadingPrefetch prefetch(kImeJapanese, path_, workers);
    for (size_t at = 0; at < bytes.size(); at += piece) {
      std::fwrite(bytes.data() + at, 1, std::min(piece, bytes.size() - at), f);
      std::fflush(f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    std::fclose(f);
    // What was written last is read before the readings are taken.
    EXPECT_TRUE(prefetch.WaitUntilRead(bytes.size(), std::chrono::seconds(30)));
    return prefetch.Finish();
  }

  mrvtest::ScratchFolder folder_;
  const std::string path_ = folder_.File("entries.csv");
};

TEST_F(ReadingPrefetchTest, ReadsTheHeadwordsOfTheFileAsItGrows) {
  Backwards provider(true);
  OverrideReadingProviderForTesting(kImeJapanese, &provider);
  std::vector<CsvEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string n = platform::Utf8ToUtf16(std::to_string(i));
    entries.push_back({u"語" + n, u"a meaning, with \"quotes\"\nand a line", u"", u""});
  }
  struct Headword {
    std::u16string word;
    bool kept;
  } headwords[] = {
      {u"漢\"字\"", true},                                   // quotation marks in it
      {u"かなだけ", false},                                  // kana: read without analysis
      {u"Latin", false},                                     //
      {std::u16string(kMaxReadingTextLength, u'長'), true},  // the longest asked
      {std::u16string(kMaxReadingTextLength + 1, u'長'), false},
  };
  for (const Headword& h : headwords) entries.push_back({h.word, u"m", u"s", u"p"});
  const std::string csv = testing::MakeCsv(entries);

  // Pieces that end inside units, quoted fields and records.
  for (size_t piece : {size_t(4097), size_t(65537)}) {
    for (int workers : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << piece << " bytes a piece, " << workers << " workers");
      std::unique_ptr<PrefetchedReadings> table = PrefetchWhileWriting(csv, piece, workers);
      ASSERT_NE(table, nullptr);
      std::u16string reading;
      for (const CsvEntry& e : entries) {
        if (e.word.starts_with(u"語")) {
          ASSERT_TRUE(table->Find(e.word, &reading)) << platform::Utf16ToUtf8(e.word);
          EXPECT_EQ(reading, Backward(e.word));
        }
      }
      for (const Headword& h : headwords) {
        EXPECT_EQ(table->Find(h.word, &reading), h.kept) << platform::Utf16ToUtf8(h.word);
        if (h.kept) {
          EXPECT_EQ(reading, Backward(h.word));
        }
      }
    }
  }
}

// A file written otherwise than from its start on (cut and written again,
// bytes of no CSV at all) makes other readings ahead, but each one kept is
// the reading of its own text.
TEST_F(ReadingPrefetchTest, KeepsEveryTextWithItsOwnReadingWhateverTheFile) {
  Backwards provider(true);
  OverrideReadingProviderForTesting(kImeJapanese, &provider);
  std::vector<CsvEntry> first, second;
  for (int i = 0; i < 500; ++i) {
    const std::u16string n = platform::Utf8ToUtf16(std::to_string(i));
    first.push_back({u"甲" + n, u"m", u"", u""});
    second.push_back({u"乙" + n + u"\"", u"m", u"", u""});
  }
  std::string noise;
  for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
  const std::string rewritten =
      testing::MakeCsv(first).substr(0, 3001) + noise + testing::MakeCsv(second).substr(1);
  for (const std::string& bytes : {rewritten, noise}) {
    std::unique_ptr<PrefetchedReadings> table = PrefetchWhileWriting(bytes, 777, 2);
    ASSERT_NE(table, nullptr);
    std::lock_guard<std::mutex> lock(provider.mutex);
    std::u16string reading;
    for (const std::u16string& text : provider.asked) {
      if (table->Find(text, &reading)) {
        EXPECT_EQ(reading, Backward(text));
      }
    }
    provider.asked.clear();
  }
}

TEST_F(ReadingPrefetchTest, MakesNothingWhereReadingsMayDependOnTheInstance) {
  Backwards provider(false);
  OverrideReadingProviderForTesting(kImeJapanese, &provider);
  std::unique_ptr<PrefetchedReadings> table =
      PrefetchWhileWriting(testing::MakeCsv({{u"漢字", u"m", u"", u""}}), 100, 2);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size(), 0u);
  EXPECT_TRUE(provider.asked.empty());
}

TEST_F(ReadingPrefetchTest, FinishesAtOnceWithoutAFile) {
  Backwards provider(true);
  OverrideReadingProviderForTesting(kImeJapanese, &provider);
  ReadingPrefetch prefetch(kImeJapanese, folder_.File("never written"), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<PrefetchedReadings> table = prefetch.Finish();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size(), 0u);
  EXPECT_EQ(prefetch.Finish(), nullptr);
}

}  // namespace
}  // namespace mrv
