/*
 * Checks the table that maps a UTF-16 code unit to its sorting weight, built per locale. Most of
 * the folding is common to the locales compared here, while kanji weights differ between Japanese
 * and Chinese.
 */
#include "pipeline/collation_table.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

// Japanese and English tables must agree on these units. Case, full-width and half-width forms,
// and katakana and hiragana fold together: 0xFF71 and 0x30A2 both weigh 0x3042.
TEST(CollationTableTest, WeightsOfEachRange) {
  auto ja = BuildCollationTable(1041);
  auto en = BuildCollationTable(1033);
  struct Case {
    char16_t unit;
    uint16_t weight;
  } cases[] = {
      {0x0000, 0x0000}, {0x0020, 0x0020}, {u'A', 0x61},     {u'a', 0x61},     {0x00C0, 0x00E0},
      {0x0410, 0x0430}, {0x24B6, 0x24D0}, {0x24D0, 0x24D0}, {0xFF21, 0x61},   {0xFF41, 0x61},
      {0xFF01, 0x21},   {0xFF5E, 0x7E},   {0x3000, 0x20},   {0x30A2, 0x3042}, {0x30F6, 0x3096},
      {0x30F7, 0x30F7}, {0xFF71, 0x3042}, {0xFF66, 0x3092}, {0xFF61, 0x3002}, {0xFF70, 0x30FC},
      {0xFF9E, 0x309B}, {0xFF9F, 0x309C}, {0x3131, 0x1100}, {0x3133, 0x11AA}, {0x3164, 0x1160},
      {0xFE80, 0x0621}, {0xFE8E, 0x0627}, {0xFBE8, 0x0649}, {0xFBDD, 0x0677}, {0x0E31, 0x5E},
      {0x0E4E, 0x5E},   {0x0E32, 0x0E32}, {0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    // Names the failing unit in hex, since the loop shares its two checks among the rows.
    SCOPED_TRACE(::testing::Message() << std::hex << static_cast<int>(c.unit));
    EXPECT_EQ((*ja)[c.unit], c.weight);
    EXPECT_EQ((*en)[c.unit], c.weight);
  }
}

TEST(CollationTableTest, KanjiByShiftJisForJapaneseOnly) {
  auto ja = BuildCollationTable(1041);
  auto zh = BuildCollationTable(2052);
  EXPECT_EQ((*ja)[u'亜'], 0x889F);
  EXPECT_EQ((*ja)[u'漢'], 0x8ABF);
  // 丂 (U+4E02) has no Shift_JIS code; it sorts after every kanji that has one.
  EXPECT_EQ((*ja)[0x4E02], 0xFFFF);
  // A kanji with two codes weighs by the one the converter gives (FA-FC).
  EXPECT_EQ((*ja)[0x7E8A], 0xFA5C);  // not ED40
  // In the Chinese table a kanji weighs its own code point, so 0x4E02 needs no fallback weight.
  EXPECT_EQ((*zh)[u'漢'], u'漢');
  EXPECT_EQ((*zh)[0x4E02], 0x4E02);
}

TEST(CollationTableTest, ArabicPresentationFormsAllFold) {
  auto t = BuildCollationTable(1025);
  int folded = 0;
  for (auto [from, to] :
       {std::pair{0xFB50, 0xFBB1}, {0xFBD3, 0xFBE9}, {0xFBFC, 0xFBFF}, {0xFE80, 0xFEF4}})
    for (int c = from; c <= to; ++c)
      if ((*t)[static_cast<char16_t>(c)] != c) ++folded;
  // The ranges hold 98, 23, 4 and 117 code points, together 242, so a single unfolded form lowers
  // the count.
  EXPECT_EQ(folded, 242);
}

}  // namespace
}  // namespace mrv
