#include "languages/language_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace mrv {
namespace {

TEST(LanguageCodesTest, EveryKindOfNameInAnyCase) {
  struct Case {
    const char* text;
    int32_t lcid;
  };
  for (const Case& c : std::vector<Case>{
           {"1041", 1041},
           {"ja", 1041},
           {"JA", 1041},
           {"jpn", 1041},
           {"Japanese", 1041},
           {"日本語", 1041},
           {"fre", 1036},
           {"fra", 1036},
           {"fr", 1036},
           {"ger", 1031},
           {"DEU", 1031},
           {"chi", 2052},
           {"zho", 2052},
           {"zh", 2052},
           {"Chinese", 2052},
           {"per", 1065},
           {"fas", 1065},
           {"wel", 1106},
           {"cym", 1106},
           {"scc", 2074},
           {"srp", 2074},
           {"scr", 1050},
           {"hrv", 1050},
           {"kok", 1111},
           {"english", 1033},
           {"ENGLISH (UNITED STATES)", 1033},
           {"chinese (traditional, taiwan)", 1028},
           {"NORWEGIAN BOKMÅL", 1044},  // case folded beyond ASCII
           {"マケドニア語 (fyrom)", 1071},
           // The Sami rows share "se" and the table's "sme": the first row has
           // them; ICU's own codes tell the others apart.
           {"se", 9275},
           {"sme", 9275},
           {"smn", 9275},
           {"sma", 6203},
           {"smj", 4155},
           {"sms", 8251},
           // Nothing else, and no trimming or partial names.
           {"", 0},
           {"xx", 0},
           {"2057", 0},
           {"99999999999", 0},
           {" ja", 0},
           {"Japan", 0},
           {"jp", 0},
       }) {
    EXPECT_EQ(FindLanguage(c.text), c.lcid) << c.text;
  }
}

// Each row is found again by its Japanese and its full English name, and
// no two rows share those; every row has its codes.
TEST(LanguageCodesTest, EveryRowByItsOwnNames) {
  std::set<std::string> english;
  for (const LanguageRow& row : GetLanguageTable()) {
    const LanguageCodes c = CodesOf(row);
    EXPECT_EQ(FindLanguage(row.displayName), row.lcid) << row.displayName;
    EXPECT_EQ(FindLanguage(c.englishName), row.lcid) << c.englishName;
    EXPECT_TRUE(english.insert(c.englishName).second) << c.englishName;
    EXPECT_EQ(c.iso639_2b.size(), 3u) << row.lcid;
    EXPECT_EQ(c.iso639_2t.size(), 3u) << row.lcid;
    EXPECT_NE(FindLanguage(c.iso639_1), 0) << row.lcid;
  }
}

}  // namespace
}  // namespace mrv
