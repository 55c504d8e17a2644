// The table of the word rules, row by row: each row's example is read as
// the row says through the provider, and the table holds no row that could
// never read a word.
#include "languages/japanese_reading_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "languages/mecab_dictionaries.h"
#include "platform/text_codec.h"

namespace mrv::japanese {
namespace {

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::string Describe(size_t row, const ReadingRule& r) {
  return "row " + std::to_string(row) + ": " + Utf8(r.surface) + " " + Utf8(r.reading) + " (" +
         Utf8(r.why.text) + ")";
}

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

TEST(JapaneseReadingRulesTest, EachExampleIsAWordOfItsRow) {
  std::span<const ReadingRule> rules = ReadingRules();
  ASSERT_FALSE(rules.empty());
  for (size_t i = 0; i < rules.size(); ++i) {
    const ReadingRule& r = rules[i];
    if (r.context == RuleContext::kWordStart) {
      EXPECT_TRUE(r.why.text.starts_with(r.surface) && r.why.reading.starts_with(r.reading))
          << Describe(i, r);
    } else {
      EXPECT_TRUE(Contains(r.why.text, r.surface) && Contains(r.why.reading, r.reading))
          << Describe(i, r);
    }
  }
}

// A row that repeats an earlier one's text, given reading and context is
// never reached: the earlier row reads every word it would.
TEST(JapaneseReadingRulesTest, NoRowIsHiddenByAnEarlierOne) {
  std::set<std::tuple<std::u16string_view, std::optional<std::u16string_view>, RuleContext>> seen;
  std::span<const ReadingRule> rules = ReadingRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    const ReadingRule& r = rules[i];
    EXPECT_TRUE(seen.emplace(r.surface, r.given, r.context).second) << Describe(i, r);
  }
}

// The examples are NAIST-jdic's analyses, the dictionary the readings are
// made with here; other dictionaries cut some of them otherwise.
TEST(JapaneseReadingRulesTest, EveryExampleReadsAsItsRowSays) {
  std::optional<MecabDictionary> naist;
  for (const MecabDictionary& d :
       InstalledMecabDictionaries(KnownMecabDictionaries())) {
    if (!naist && d.kind == MecabDictionaryKind::kNaistJdic) naist = d;
  }
  if (!naist) GTEST_SKIP() << "NAIST-jdic (mecab-naist-jdic) is not installed";
  std::unique_ptr<ReadingProvider> provider = MakeMecabReadingProvider(*naist);
  ASSERT_TRUE(provider);
  std::unique_ptr<ReadingSession> session = provider->OpenSession();
  ASSERT_TRUE(session);
  std::span<const ReadingRule> rules = ReadingRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    const ReadingRule& r = rules[i];
    EXPECT_EQ(Utf8(session->Reading(r.why.text)), Utf8(r.why.reading)) << Describe(i, r);
  }
}

}  // namespace
}  // namespace mrv::japanese
