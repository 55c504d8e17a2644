/*
 * Checks the two tables that map presentation forms and conjoining jamo to the letters they can
 * borrow a bitmap from, and then the fills that use them. The table tests pin counts, ranges and
 * sample pairs, so an accidental edit of a row shows up. The fill tests store a few letters in a
 * GlyphTable, run one fill and look at both the bitmaps and the width counts.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fonts/fallback_fill.h"
#include "fonts/fallback_pairs.h"

namespace mrv {
namespace {

// Bitmaps are hexadecimal digits: 32 for a half-width glyph, 64 for a full-width one. The
// differing letters show which glyph a copy came from.
const std::string kHalfA(32, 'A');
const std::string kHalfB(32, 'B');
const std::string kFullC(64, 'C');

TEST(FallbackPairs, ArabicTableHasTheFormsOfTheCharacterDatabase) {
  std::map<ArabicForm, int> forms;
  std::set<uint16_t> inLow, inHigh, sources;
  for (const auto& p : kArabicPresentationFormPairs) {
    forms[p.form]++;
    (p.target <= 0xFDFF ? inLow : inHigh).insert(p.target);
    sources.insert(p.source);
    EXPECT_TRUE((p.target >= 0xFB50 && p.target <= 0xFDFF) ||
                (p.target >= 0xFE70 && p.target <= 0xFEFF));
    EXPECT_GE(p.source, 0x0621);
    EXPECT_LE(p.source, 0x06D3);
  }
  EXPECT_EQ(forms[ArabicForm::kIsolated], 76);
  EXPECT_EQ(forms[ArabicForm::kFinal], 74);
  EXPECT_EQ(forms[ArabicForm::kInitial], 46);
  EXPECT_EQ(forms[ArabicForm::kMedial], 46);
  // 125 + 117 = 242 distinct targets, as many as the 76 + 74 + 46 + 46 rows counted by form, so no
  // row repeats a target.
  EXPECT_EQ(inLow.size(), 125u);
  EXPECT_EQ(inHigh.size(), 117u);
  EXPECT_EQ(sources.size(), 76u);
  EXPECT_EQ(kArabicPresentationFormPairs[0].target, 0xFB50);
  EXPECT_EQ(kArabicPresentationFormPairs[241].target, 0xFEF4);
}

TEST(FallbackPairs, ExamplesAndNoTargetIsASource) {
  std::map<uint16_t, uint16_t> sourceOf;
  for (const auto& p : kArabicPresentationFormPairs) sourceOf[p.target] = p.source;
  for (const auto& p : kHangulJamoPairs) sourceOf[p.target] = p.source;
  EXPECT_EQ(sourceOf.size(), 242u + 94u);  // no target twice
  const std::pair<uint16_t, uint16_t> examples[] = {
      {0xFE80, 0x0621}, {0xFE81, 0x0622}, {0xFE82, 0x0622}, {0xFE8D, 0x0627},
      {0xFE8E, 0x0627}, {0xFBE8, 0x0649}, {0xFBE9, 0x0649}, {0xFEEF, 0x0649},
      {0xFEF0, 0x0649}, {0xFEF1, 0x064A}, {0xFEF2, 0x064A}, {0xFEF3, 0x064A},
      {0xFEF4, 0x064A}, {0x1100, 0x3131}, {0x1161, 0x314F}, {0x11A1, 0x318E}};
  for (auto [target, source] : examples) EXPECT_EQ(sourceOf[target], source) << std::hex << target;
  // Ligatures and lam-alef forms decompose to two code points: not filled.
  for (uint16_t ligature : {0xFEF5, 0xFEFB, 0xFDF2, 0xFC5E})
    EXPECT_EQ(sourceOf.count(ligature), 0u);
  // As no target serves as a source, a fill never copies a bitmap that was itself filled in, and
  // the order of the rows does not matter.
  for (const auto& [target, source] : sourceOf) EXPECT_EQ(sourceOf.count(source), 0u);
}

TEST(FallbackPairs, HangulTableCoversEveryCompatibilityJamo) {
  int expectedSource = 0x3131;
  for (const auto& p : kHangulJamoPairs) {
    EXPECT_EQ(p.source, expectedSource++);
    EXPECT_GE(p.target, 0x1100);
    EXPECT_LE(p.target, 0x11F2);
  }
  // One row for each code point from 3131 to 318E, in order: 0x318F - 0x3131 = 94 rows.
  EXPECT_EQ(expectedSource, 0x318F);
}

TEST(FallbackFill, FillsOnlyEmptyTargetsWithTheSourcesOwnBitmap) {
  GlyphTable table;
  table.Store(0x0627, kHalfA);  // alef: isolated and final forms
  table.Store(0xFE8D, kHalfB);  // the font's own isolated form stays
  table.Store(0x064A, kFullC);  // yeh drawn full-width: its forms are full-width too
  FillArabicPresentationForms(table);
  EXPECT_EQ(table.Find(0xFE8D)->BITMAP, kHalfB);
  EXPECT_EQ(table.Find(0xFE8E)->BITMAP, kHalfA);
  for (int cp = 0xFEF1; cp <= 0xFEF4; ++cp) EXPECT_EQ(table.Find(cp)->BITMAP, kFullC);
  EXPECT_EQ(table.Find(0xFE80), nullptr);  // hamza absent: nothing to copy
  // Half-width are 0627, FE8D and FE8E; full-width are 064A and its four forms. Filled glyphs
  // count like stored ones.
  EXPECT_EQ(table.HalfWidthCount(), 3);
  EXPECT_EQ(table.FullWidthCount(), 5);
}

TEST(FallbackFill, HangulJamoFromCompatibilityJamo) {
  GlyphTable table;
  table.Store(0x3131, kFullC);
  table.Store(0x314F, kFullC);
  table.Store(0x1161, std::string(64, 'D'));
  FillHangulJamo(table);
  EXPECT_EQ(table.Find(0x1100)->BITMAP, kFullC);
  EXPECT_EQ(table.Find(0x1161)->BITMAP, std::string(64, 'D'));
  // Three stored glyphs and the filled 1100. The jamo 1161 has a source in 314F but was already
  // taken, so it adds nothing.
  EXPECT_EQ(table.FullWidthCount(), 4);
}

}  // namespace
}  // namespace mrv
