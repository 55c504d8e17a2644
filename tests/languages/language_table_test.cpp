/*
 * Pins the language table's row count, the order of its first seven rows and its code page
 * tallies, then spot-checks the lookups by locale number, display name and three-letter code.
 * Adding or removing a row means updating the expected counts here.
 */
#include "languages/language_table.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(LanguageTableTest, ShapeAndSubsets) {
  auto table = GetLanguageTable();
  // ASSERT, not EXPECT: a wrong size ends the test before the loop below indexes rows 0 to 6.
  ASSERT_EQ(table.size(), 87u);
  const int32_t firstSeven[] = {1033, 1041, 1040, 3082, 1031, 1036, 2070};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(table[i].lcid, firstSeven[i]);
  int western = 0, noCodePage = 0;
  for (const auto& row : table) {
    if (row.codePage == 1252 || row.codePage == 932) ++western;
    if (row.codePage == 0) ++noCodePage;
    EXPECT_EQ(GetLocaleByName(row.displayName), row.lcid);  // names are unique
  }
  EXPECT_EQ(western, 32);
  EXPECT_EQ(noCodePage, 17);
}

TEST(LanguageTableTest, Lookups) {
  std::pair<int32_t, int32_t> codePages[] = {{1041, 932}, {1033, 1252}, {1049, 1251},
                                             {2052, 936}, {1028, 950},  {1042, 949},
                                             {1054, 874}, {1067, 0},    {2057, 0}};
  for (auto [lcid, cp] : codePages) EXPECT_EQ(GetLocaleCodePage(lcid), cp) << lcid;
  EXPECT_EQ(GetLocaleByName("中国語 (繁体字)"), 1028);
  // Names match exactly: dropping the space, or using full-width parentheses, gives 0.
  EXPECT_EQ(GetLocaleByName("中国語(繁体字)"), 0);
  EXPECT_EQ(GetLocaleByName("中国語（繁体字）"), 0);
  EXPECT_EQ(GetLocaleName(2052), "中国語 (簡体字)");
  EXPECT_EQ(GetLocaleName(0), "");
  // Case is ignored, and only one spelling per language may match: "ger" finds 1031, "deu" gives
  // 0.
  std::pair<const char*, int32_t> codes[] = {
      {"ger", 1031}, {"GER", 1031}, {"gEr", 1031}, {"aze", 2092}, {"uzb", 2115},
      {"scc", 2074}, {"zho", 2052}, {"sme", 9275}, {"deu", 0},    {"fra", 0},
      {"nld", 0},    {"fre", 1036}, {"dut", 1043}, {"", 1111}};
  for (auto [code, lcid] : codes) EXPECT_EQ(GetLocaleByISO639(code), lcid) << code;
}

}  // namespace
}  // namespace mrv
