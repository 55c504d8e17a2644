// Whole conversions, judged by what the viewer will find in the dictionary
// file and by what the user is told; the file is read back with the tests'
// own reader.
#include "pipeline/conversion_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "importers/step1_operations.h"
#include "languages/ifelang.h"
#include "languages/reading_provider.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "tests/support/dictionary_file_check.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

using mrvtest::DictionaryFile;
using mrvtest::LoadCheckedDictionary;

// The exactness check makes a sample character that EUC-JP cannot carry fail here, before it could
// turn up as a puzzling difference in the dictionary.
std::string EucJp(std::u16string_view text) {
  auto r = platform::Encode(text, platform::kCodePageEucJp);
  EXPECT_TRUE(r.exact);
  return r.bytes;
}

// A small EDICT file: a header line, kanji with readings, kana-only words, a
// CR LF line, quotation marks, a repeated line, a kanji outside Shift_JIS.
const char16_t kEdictSample[] =
    u"？？？？ /EDICT test sample/made by hand/\n"
    u"漢字 [かんじ] /(n) kanji/Chinese characters/\n"
    u"感じ [かんじ] /(n) feeling/sense/impression/\n"
    u"日本 [にほん] /(n) Japan/\r\n"
    u"日本語 [にほんご] /(n) Japanese (language)/(P)/\n"
    u"カタカナ /(n) katakana/\n"
    u"ひらがな /(n) hiragana/\n"
    u"東京 [とうきょう] /(n) Tokyo/(P)/\n"
    u"食べる [たべる] /(v1,vt) to eat/\n"
    u"\"引用\" [いんよう] /(n) \"quotation\"/\n"
    u"ＡＢＣ /(n) ABC in full-width letters/\n"
    u"abc /(n) abc in small letters/\n"
    u"一 [いち] /(num) one/\n"
    u"一 [いち] /(num) one/\n"
    u"丂 [こう] /(n) a kanji of JIS X 0212 only/\n"
    u"no slash, no record\n";

// An expected headword and its meaning. The record is the source line up to its first "/", with
// the space before the slash kept; the meaning is what follows that slash.
struct Texts {
  std::u16string record;
  std::u16string meaning;
};

class ConversionRunTest : public ::testing::Test {
 protected:
  // The name has to begin with "source", because ExpectNoTemporaryFiles takes any other name
  // beside the destination for a leftover.
  std::string WriteSource(const std::string& name, std::string_view bytes) {
    std::string path = work_.File(name);
    mrvtest::WriteFileBytes(path, bytes);
    return path;
  }

  ConversionRequest Request(int mode, const std::string& in, int32_t wordLocale,
                            int32_t meaningLocale, bool makeYomi) {
    ConversionRequest request;
    request.mode = mode;
    request.step1 = FindStep1Operation(mode);
    request.inPath = in;
    request.outPath = dest_;
    request.wordLocale = wordLocale;
    request.meaningLocale = meaningLocale;
    request.makeYomi = makeYomi;
    return request;
  }

  // Uses the fixture's state and messages. CancelDuringStepTest calls RunConversion directly
  // instead, because it needs fresh ones for each attempt.
  RunOutcome Run(int mode, const std::string& in, int32_t wordLocale, int32_t meaningLocale,
                 bool makeYomi) {
    return RunConversion(Request(mode, in, wordLocale, meaningLocale, makeYomi), state_, messages_);
  }

  // Compares the whole message list, so an extra warning, or a message left over from an earlier
  // run, fails the check. Runs that are expected to warn therefore test their messages themselves.
  void ExpectCompleted(RunOutcome outcome, const std::string& in) {
    EXPECT_EQ(outcome, RunOutcome::kCompleted);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{CompletionMessage(in, dest_)});
    EXPECT_EQ(state_.Status(), "処理を終了");
    // Full bars show that progress was carried to the end, not just that the last status text was
    // set.
    for (const auto& bar : state_.bars) EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
    ExpectNoTemporaryFiles();
  }

  // A cancelled run has to tell the user once and leave neither a partial destination nor
  // temporary files.
  void ExpectCancelled(RunOutcome outcome) {
    EXPECT_EQ(outcome, RunOutcome::kCancelled);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{"処理を中止しました"});
    EXPECT_FALSE(platform::FileExists(dest_));
    ExpectNoTemporaryFiles();
  }

  // Nothing in the temporary folder, and nothing beside the destination but
  // the sources and the destination itself.
  void ExpectNoTemporaryFiles() {
    EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});
    // rfind with start 0 can match at the beginning alone, so it serves as a prefix test.
    for (const auto& name : work_.Names())
      EXPECT_TRUE(name == "out.mrv" || name.rfind("source", 0) == 0) << name;
  }

  // Looks up each headword and follows it to its meaning record. The sample and phonetic texts
  // must be empty, since these sources supply none.
  static void ExpectEntries(const DictionaryFile& f, const std::vector<Texts>& entries) {
    for (const auto& e : entries) {
      SCOPED_TRACE(platform::Utf16ToUtf8(e.record));
      const auto* r = f.FindOne(e.record);
      // Moves on to the next entry when there is no record to follow, so the remaining entries are
      // still examined.
      if (!r) continue;
      const auto* m = f.MeaningOf(*r);
      // A failed ASSERT leaves this helper but not the calling test, which goes on with its later
      // checks.
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->meaning, e.meaning);
      EXPECT_EQ(m->sample, u"");
      EXPECT_EQ(m->phonetic, u"");
    }
  }

  // Each reading record exists and leads to its headword's meaning record.
  static void ExpectReadings(const DictionaryFile& f,
                             const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    for (const auto& [reading, headword] : pairs) {
      SCOPED_TRACE(platform::Utf16ToUtf8(reading));
      const auto* r = f.FindOne(reading);
      const auto* h = f.FindOne(headword);
      if (r && h) {
        // Equal offsets mean that the reading shares the headword's meaning record and does not
        // carry a copy of it.
        EXPECT_EQ(r->meaningOffset, h->meaningOffset);
      }
    }
  }

  mrvtest::TempFolderOverride tmp_;
  mrvtest::ScratchFolder work_;
  // Initialized from work_, so it must stay declared after it: members are constructed in
  // declaration order.
  std::string dest_ = work_.File("out.mrv");
  RunState state_;
  RecordingMessageSink messages_;
};

TEST_F(ConversionRunTest, EdictWithReadings) {
  // The sample is plain UTF-16 in the test source and becomes EUC-JP bytes here, so the run has to
  // decode it.
  std::string in = WriteSource("source", EucJp(kEdictSample));
  ExpectCompleted(Run(3, in, 1041, 1033, true), in);
  DictionaryFile f = LoadCheckedDictionary(dest_);

  // 15 lines with a "/", one a repeat of the line before it: 14 headwords,
  // 9 of them with a bracketed reading.
  const int32_t expectedHeader[8] = {100, 1041, 1033, 932, 1252, 200, 24, 23};
  // The last value is the record count: 14 headwords and 9 readings make 23.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.header[i], expectedHeader[i]) << "header value " << i;
  // The sample has this line twice in a row, yet one record may come of it.
  EXPECT_EQ(f.Find(u"一 [いち] ").size(), 1u);

  // The final "/" stays in the meaning. For 日本 the CR before the line end survives as LF, hence
  // "/\n".
  ExpectEntries(f, {
                       {u"漢字 [かんじ] ", u"(n) kanji/Chinese characters/"},
                       {u"感じ [かんじ] ", u"(n) feeling/sense/impression/"},
                       {u"日本 [にほん] ", u"(n) Japan/\n"},
                       {u"カタカナ ", u"(n) katakana/"},
                       {u"\"引用\" [いんよう] ", u"(n) \"quotation\"/"},
                       {u"？？？？ ", u"EDICT test sample/made by hand/"},
                       {u"丂 [こう] ", u"(n) a kanji of JIS X 0212 only/"},
                   });
  // A reading record is the bracketed text, " - ", and the headword without its bracket but with
  // the trailing space.
  ExpectReadings(f, {
                        {u"かんじ - 漢字 ", u"漢字 [かんじ] "},
                        {u"かんじ - 感じ ", u"感じ [かんじ] "},
                        {u"にほんご - 日本語 ", u"日本語 [にほんご] "},
                        {u"たべる - 食べる ", u"食べる [たべる] "},
                        {u"いんよう - \"引用\" ", u"\"引用\" [いんよう] "},
                        {u"こう - 丂 ", u"丂 [こう] "},
                    });

  // The Japanese table: kana fold together, kanji by their Shift_JIS code
  // after the kana, a kanji without one last of all.
  EXPECT_EQ(f.weights[u'A'], 0x61);
  EXPECT_EQ(f.weights[u'ア'], u'あ');
  EXPECT_EQ(f.weights[u'漢'], 0x8ABF);
  ASSERT_FALSE(f.records.empty());
  EXPECT_EQ(f.records.back().text, u"丂 [こう] ");
  // Gives the index of the first match, or the record count if there is none. An absent text on
  // the left of EXPECT_LT therefore cannot pass, as no index exceeds the count.
  auto position = [&](std::u16string_view text) {
    for (size_t i = 0; i < f.records.size(); ++i)
      if (f.records[i].text == text) return i;
    return f.records.size();
  };
  // Both texts begin with the same kana, so the kanji after the dash decide the order.
  EXPECT_LT(position(u"かんじ - 感じ "), position(u"かんじ - 漢字 "));
  EXPECT_LT(position(u"ひらがな "), position(u"日本 [にほん] "));
}

TEST_F(ConversionRunTest, EdictWithoutReadingsHasOnlyHeadwords) {
  std::string in = WriteSource("source", EucJp(kEdictSample));
  ExpectCompleted(Run(3, in, 1041, 1033, false), in);
  DictionaryFile f = LoadCheckedDictionary(dest_);
  // The same 14 headwords as in the run with readings, now without the 9 extra records.
  EXPECT_EQ(f.header[7], 14);
  // Reading records are recognized by the " - " in their text, which no headword of the sample
  // contains.
  for (const auto& r : f.records) EXPECT_EQ(r.text.find(u" - "), std::u16string::npos);
}

// A Chinese word locale and the code page that the file header must name for it.
struct ChineseCase {
  int32_t wordLocale;
  int32_t codePage;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// output; without it the struct would be printed as raw bytes.
void PrintTo(const ChineseCase& c, std::ostream* os) { *os << c.wordLocale; }

// Adds the locale parameter to the fixture, so the whole sample is converted once per Chinese
// locale.
class CedictRunTest : public ConversionRunTest,
                      public ::testing::WithParamInterface<ChineseCase> {};

TEST_P(CedictRunTest, SampleWithPinyinReadings) {
  const ChineseCase c = GetParam();
  std::string in = mrvtest::FixturePath("cedict_sample.u8");
  // The fixture file is read where it lies, outside work_, so it does not count as a leftover
  // there.
  ExpectCompleted(Run(4, in, c.wordLocale, 1033, true), in);
  DictionaryFile f = LoadCheckedDictionary(dest_);

  // 299 entries and 3 comment lines with a "/"; every entry and the two
  // comment lines with a bracket also give a reading record.
  const int32_t expectedHeader[8] = {100, c.wordLocale, 1033, c.codePage, 1252, 200, 24, 603};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.header[i], expectedHeader[i]) << "header value " << i;
  EXPECT_EQ(f.index.size(), 4u);
  // 299 entries and 3 comment lines give 302 headwords, each with a meaning. Adding 299 + 2
  // readings gives the 603 records in the header.
  EXPECT_EQ(f.meanings.size(), 302u);

  ExpectEntries(f, {
                       {u"中國 中国 [Zhong1 guo2] ", u"China/"},
                       {u"人 人 [ren2] ", u"person/people/CL:個|个[ge4],位[wei4]/"},
                       {u"女 女 [nu:3] ", u"female/woman/daughter/"},
                       {u"東西 东西 [dong1 xi5] ", u"thing/stuff/person/CL:個|个[ge4],件[jian4]/"},
                       {u"說一不二 说一不二 [shuo1 yi1 bu4 er4] ",
                        u"to say \"one\" and mean \"one\", never \"two\" (idiom)/to stand by one's "
                        u"word/"},
                       {u"AA制 AA制 [A A zhi4] ", u"to split the bill/to go Dutch/"},
                       {u"𠮷 𠮷 [ji2] ",  // beyond the BMP: a surrogate pair
                        u"variant of 吉[ji2], lucky (written with a longer bottom stroke)/"},
                       {u"#! license=https:", u"/creativecommons.org/licenses/by-sa/4.0/"},
                   });
  // Capitals, tone digits and "u:" are kept as the source has them. 東西 occurs with two readings,
  // and each must lead to its own entry.
  ExpectReadings(f, {
                        {u"Zhong1 guo2 - 中國 中国 ", u"中國 中国 [Zhong1 guo2] "},
                        {u"nu:3 - 女 女 ", u"女 女 [nu:3] "},
                        {u"lu:4 - 綠 绿 ", u"綠 绿 [lu:4] "},
                        {u"dong1 xi1 - 東西 东西 ", u"東西 东西 [dong1 xi1] "},
                        {u"dong1 xi5 - 東西 东西 ", u"東西 东西 [dong1 xi5] "},
                        {u"Ma3 - 馬 马 ", u"馬 马 [Ma3] "},
                        {u"ji2 - 𠮷 𠮷 ", u"𠮷 𠮷 [ji2] "},
                        {u"pin1 yin1 - #   Traditional Simplified ",
                         u"#   Traditional Simplified [pin1 yin1] "},
                    });
  // Every meaning has its headword and its reading, but the license line's.
  std::map<int32_t, int> uses;
  // Counts how many records point at each meaning offset, which would also reveal two headwords
  // sharing a meaning by mistake.
  for (const auto& r : f.records) ++uses[r.meaningOffset];
  const int32_t license = f.FindOne(u"#! license=https:")->meaningOffset;
  for (const auto& [offset, count] : uses) EXPECT_EQ(count, offset == license ? 1 : 2) << offset;

  // Kanji by code point; capitals with small letters.
  EXPECT_EQ(f.weights[u'漢'], 0x6F22);
  EXPECT_EQ(f.weights[u'Z'], u'z');
}

// The test names end in the locale number, which keeps the two instances distinct and easy to
// select.
INSTANTIATE_TEST_SUITE_P(Chinese, CedictRunTest,
                         ::testing::Values(ChineseCase{2052, 936}, ChineseCase{1028, 950}),
                         [](const auto& info) { return std::to_string(info.param.wordLocale); });

// Still written as asked, but with a warning before the completion message;
// a source with lines but none of the format is asked about first.
TEST_F(ConversionRunTest, NoHeadwordGivesAnEmptyButValidFile) {
  for (std::string source : {std::string(), std::string("no slash\n\n/leading slash/\n")}) {
    SCOPED_TRACE(source);
    std::string in = WriteSource("source", source);
    messages_.answers = {Answer::kYes};
    EXPECT_EQ(Run(3, in, 1041, 1033, true), RunOutcome::kCompleted);
    EXPECT_EQ(messages_.askedDefaultNo.size(), source.empty() ? 0u : 1u);
    EXPECT_EQ(messages_.shown,
              (std::vector<std::string>{run_texts::kNoEntries, CompletionMessage(in, dest_)}));
    ExpectNoTemporaryFiles();
    DictionaryFile f = LoadCheckedDictionary(dest_);
    EXPECT_EQ(f.header[7], 0);
    EXPECT_EQ(f.header[8], 0);
    EXPECT_EQ(f.fileSize, 131108);
    platform::RemoveFileQuietly(dest_);
    messages_.shown.clear();
    messages_.askedDefaultNo.clear();
  }
}

// No to the question (or no answer at all) ends the run after Step 1 with
// nothing written and nothing more said: no completion, no result file.
TEST_F(ConversionRunTest, NoToADoubtfulSourceWritesNothing) {
  const std::string in =
      WriteSource("source.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  for (Answer answer : {Answer::kNo, Answer::kCancel}) {
    messages_.answers = {answer};
    messages_.askedDefaultNo.clear();
    EXPECT_EQ(Run(3, in, 1041, 1033, false), RunOutcome::kFailed);
    ASSERT_EQ(messages_.askedDefaultNo.size(), 1u);
    EXPECT_NE(messages_.askedDefaultNo[0].find("PNG画像"), std::string::npos);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{});
    EXPECT_FALSE(platform::FileExists(dest_));
    ExpectNoTemporaryFiles();
  }
}

// A headword too long for a reading is written without one, and the user
// is told how many there were.
TEST_F(ConversionRunTest, HeadwordsTooLongForAReadingAreCounted) {
  class Reversed : public ReadingProvider, public ReadingSession {
   public:
    std::unique_ptr<ReadingSession> OpenSession() override { return std::make_unique<Reversed>(); }
    std::u16string Reading(std::u16string_view text) override {
      return std::u16string(text.rbegin(), text.rend());
    }
  } provider;
  OverrideReadingProviderForTesting(kImeJapanese, &provider);
  const std::string longWord(kMaxReadingTextLength + 1, 'a');
  std::string in = WriteSource(
      "source", "ab /// x\r\n" + longWord + " /// y\r\n" + longWord + "b /// z\r\nba /// w\r\n");
  EXPECT_EQ(Run(kOpPdic1Line, in, 1041, 1033, true), RunOutcome::kCompleted);
  OverrideReadingProviderForTesting(kImeJapanese, nullptr);
  EXPECT_EQ(messages_.shown,
            (std::vector<std::string>{TooLongForReadingMessage(2), CompletionMessage(in, dest_)}));
  EXPECT_NE(messages_.shown[0].find("2件"), std::string::npos);
  DictionaryFile f = LoadCheckedDictionary(dest_);
  EXPECT_EQ(f.records.size(), 6u);  // four headwords, the readings of ab and ba
  EXPECT_NE(f.FindOne(u"ba - ab"), nullptr);
  EXPECT_NE(f.FindOne(u"ab - ba"), nullptr);
}

TEST_F(ConversionRunTest, OneHeadword) {
  // The first source has no line end, so its last line must count even without one. The second
  // gives a reading and a headword from one line, with the kana sorted before the kanji.
  struct Case {
    const char* source;
    bool makeYomi;
    std::vector<std::u16string> records;  // in sorted order
  } cases[] = {
      {"abcdefghijklmno/x/", false, {u"abcdefghijklmno"}},
      {"漢 [かん] /x/\n", true, {u"かん - 漢 ", u"漢 [かん] "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string in = WriteSource("source", c.source);
    ExpectCompleted(Run(4, in, 1041, 1033, c.makeYomi), in);
    DictionaryFile f = LoadCheckedDictionary(dest_);
    ASSERT_EQ(f.records.size(), c.records.size());
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(f.records[i].text, c.records[i]);
      // Offset 0 is the first and sole meaning, which the reading and the headword share.
      EXPECT_EQ(f.records[i].meaningOffset, 0);
    }
    // Even one record needs an index entry, and two still fit under a single one.
    ASSERT_EQ(f.index.size(), 1u);
    EXPECT_EQ(f.index[0].offset, 0);
    EXPECT_EQ(f.meanings.at(0).meaning, u"x/");
    platform::RemoveFileQuietly(dest_);
    messages_.shown.clear();
  }
  // The 20-byte prefix holds the first ten code units only.
  std::string in = WriteSource("source", "abcdefghijklmno/x/");
  // Fifteen letters take 30 bytes in UTF-16, so the headword is longer than the prefix and has to
  // be cut.
  Run(4, in, 1033, 1041, false);
  DictionaryFile f = LoadCheckedDictionary(dest_);
  ASSERT_EQ(f.index.size(), 1u);
  EXPECT_EQ(f.index[0].prefix, platform::Utf16LeBytes(u"abcdefghij"));
}

TEST_F(ConversionRunTest, CancelBeforeTheRunStarts) {
  std::string in = WriteSource("source", EucJp(kEdictSample));
  // The flag is set before RunConversion is entered, so the run must honor a request that is
  // already there and not clear it at the start.
  state_.cancel.Set();
  ExpectCancelled(Run(3, in, 1041, 1033, true));
}

// A source big enough that each step takes a while: many distinct headwords
// in scrambled order.
std::string LargeEdictSource() {
  std::u16string text;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    // 7919 shares no factor with 200000, so the products modulo n hit each number from 0 to 199999
    // once: 0, 7919, 15838 and so on. The headwords are thus distinct but unsorted.
    std::string k = std::to_string((static_cast<int64_t>(i) * 7919) % n);
    // Digits are ASCII, so widening them one by one gives valid UTF-16.
    std::u16string k16(k.begin(), k.end());
    text += u"語" + k16 + u" [ご" + k16 + u"] /word " + k16 + u"/sense/\n";
  }
  return EucJp(text);
}

// The parameter is the number of the step during which Cancel is pressed.
class CancelDuringStepTest : public ConversionRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(CancelDuringStepTest, NothingIsLeftBehind) {
  const int step = GetParam();
  std::string in = WriteSource("source", LargeEdictSource());
  // On a busy machine Cancel may come only after a short step is over; then
  // the run is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Fresh for each attempt, because the cancel flag of an earlier attempt stays set and would
    // stop the next run at once.
    RunState state;
    RecordingMessageSink messages;
    std::atomic<bool> running{true};
    std::atomic<int> seen{0};
    // Press Cancel as soon as the step has begun.
    std::thread canceller([&] {
      while (running && state.Step() < step) std::this_thread::yield();
      // Recorded before the flag is set, so it tells where the run stood when Cancel was about to
      // be pressed.
      seen = state.Step();
      state.cancel.Set();
    });
    RunOutcome outcome = RunConversion(Request(3, in, 1041, 1033, true), state, messages);
    // This must come before join, since the canceller may still be waiting for the step. Once join
    // returns, seen has its final value.
    running = false;
    canceller.join();
    // The step was missed, so this attempt proves nothing. The run may have finished, and its file
    // would make the next attempt fail as an existing destination.
    if (seen != step) {
      platform::RemoveFileQuietly(dest_);
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::kCancelled);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"処理を中止しました"});
    EXPECT_FALSE(platform::FileExists(dest_));
    ExpectNoTemporaryFiles();
    // One attempt caught in the right step is enough; the failure below is reached after three
    // misses.
    return;
  }
  FAIL() << "the run always left step " << step << " before Cancel came";
}

// Each step gets its own test, so a leftover can be traced to the step that made it.
INSTANTIATE_TEST_SUITE_P(Steps, CancelDuringStepTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Step" + std::to_string(info.param); });

TEST_F(ConversionRunTest, LargeSourceCompletes) {
  std::string in = WriteSource("source", LargeEdictSource());
  ExpectCompleted(Run(3, in, 1041, 1033, true), in);
  DictionaryFile f = LoadCheckedDictionary(dest_);
  // Each of the 200000 source lines gives a headword and a reading.
  EXPECT_EQ(f.header[7], 400000);
  // That is one index entry per 200 records. The 603 records of the CEDICT sample give 4, as the
  // last three need an entry too.
  EXPECT_EQ(f.index.size(), 2000u);
  // 123 and 199999 are spot checks; the scrambled source puts them far from their sorted places.
  ExpectEntries(f, {{u"語123 [ご123] ", u"word 123/sense/"}});
  ExpectReadings(f, {{u"ご199999 - 語199999 ", u"語199999 [ご199999] "}});
}

TEST_F(ConversionRunTest, MissingSourceFailsWithAMessage) {
  RunOutcome outcome = Run(3, work_.File("source-missing"), 1041, 1033, true);
  EXPECT_EQ(outcome, RunOutcome::kFailed);
  // The wording is left open here: one message with the stop icon is what counts. The ASSERT
  // guards the icon access below.
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.icons[0], MessageIcon::kStop);
  EXPECT_FALSE(platform::FileExists(dest_));
  ExpectNoTemporaryFiles();
}

TEST_F(ConversionRunTest, ExistingDestinationIsNeverReplaced) {
  // The checks before the run refuse it; a file that appears during the run
  // must survive as well.
  std::string in = WriteSource("source", EucJp(kEdictSample));
  mrvtest::WriteFileBytes(dest_, "someone else's file");
  EXPECT_EQ(Run(3, in, 1041, 1033, true), RunOutcome::kFailed);
  // Comparing the bytes, not mere existence, would reveal a file that was truncated or rewritten.
  EXPECT_EQ(mrvtest::ReadFileBytes(dest_), "someone else's file");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0],
            "指定されたファイルは既に存在します。存在しないファイルを指定してください。");
  ExpectNoTemporaryFiles();
}

TEST_F(ConversionRunTest, NoTemporaryFolderFailsWithAMessage) {
  // The source goes into work_ before TMPDIR changes, so the run can still read it and fails for
  // want of a temporary file.
  std::string in = WriteSource("source", EucJp(kEdictSample));
  ::setenv("TMPDIR", "/proc", 1);  // a folder in which no file can be made
  EXPECT_EQ(Run(3, in, 1041, 1033, true), RunOutcome::kFailed);
  EXPECT_EQ(messages_.shown, std::vector<std::string>{run_texts::kNoTempFile});
  EXPECT_FALSE(platform::FileExists(dest_));
}

}  // namespace
}  // namespace mrv
