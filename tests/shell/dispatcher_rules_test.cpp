/*
 * Checks the rules that turn a source's name and contents into defaults for a conversion: the
 * suggested result name, the preset language numbers and whether a text format must be chosen.
 * Tables of input and expected output cover the pure name rules, while the XDXF rules read small
 * files written to a test folder. The mode decides whether a file's contents count at all, so the
 * same file is also tried under another mode.
 */
#include "shell/dispatcher_rules.h"

#include <gtest/gtest.h>

#include "pipeline/step1.h"
#include "shell/conversion_options.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

// Both slash kinds end a folder. The cut is at the last dot of what remains, so "My Dict 1.5"
// gives "My Dict 1" and ".hidden" gives nothing.
TEST(DispatcherRulesTest, DefaultNameDropsFolderAndLastExtension) {
  struct Case {
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {"C:\\dic\\sample.old.dic", "sample.old"},
      {"/home/u/dic/sample.old.dic", "sample.old"},
      {"My Dict 1.5", "My Dict 1"},
      {"EDICT", "EDICT"},
      {"dir.v2/EDICT", "EDICT"},
      {"English/Russian", "Russian"},
      {".hidden", ""},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultNameFrom(c.name), c.result) << c.name;
}

TEST(DispatcherRulesTest, XdxfDefaultNameComesFromTheFullName) {
  testing::TestFolder folder;
  std::string named = folder.Write("dict.xdxf", "<xdxf><full_name>My Dict 1.5</full_name>");
  std::string unnamed = folder.Write("other.xdxf", "<xdxf><ar><k>a</k>b</ar></xdxf>");
  EXPECT_EQ(DefaultResultName(kOpXdxf, named), "My Dict 1");
  // Without a full name the result is empty; the file name is not used instead, as it is for the
  // PDIC mode below.
  EXPECT_EQ(DefaultResultName(kOpXdxf, unnamed), "");
  EXPECT_EQ(DefaultResultName(kOpPdic2Line, named), "dict");
}

TEST(DispatcherRulesTest, TextSourcesNeedAFormat) {
  EXPECT_TRUE(NeedsTextFormatChoice("dict.txt"));
  EXPECT_TRUE(NeedsTextFormatChoice("/x/GENE.TXT"));
  EXPECT_FALSE(NeedsTextFormatChoice("dict.xdxf"));
  EXPECT_FALSE(NeedsTextFormatChoice("txt"));
  EXPECT_FALSE(GuessModeFromSourceName("dict.txt").has_value());
}

TEST(DispatcherRulesTest, XdxfLanguagesPresetTheConversion) {
  testing::TestFolder folder;
  std::string ruEn = folder.Write("dict.xdxf", "<xdxf lang_from=\"RUS\" lang_to=\"ENG\">");
  std::string bare = folder.Write("bare.xdxf", "<xdxf><ar><k>a</k>b</ar></xdxf>");
  int32_t word = 0, meaning = 0;
  PresetLocales(kOpXdxf, ruEn, word, meaning);
  EXPECT_EQ(word, 1049);
  EXPECT_EQ(meaning, 1033);
  // Without language attributes both codes are empty and find 1111.
  PresetLocales(kOpXdxf, bare, word, meaning);
  EXPECT_EQ(word, 1111);
  EXPECT_EQ(meaning, 1111);
  // This mode ignores the declared RUS and ENG and sets its own fixed pair, overwriting the 1111
  // left from the call before.
  PresetLocales(kOpPdic1Line, ruEn, word, meaning);
  EXPECT_EQ(word, 1033);
  EXPECT_EQ(meaning, 1041);
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Unlike the default name, a title keeps what follows its last dot, as "1.9-fd1" shows. In UTF-8
// the 150 letters and 15 characters make 195 bytes and stay whole; 199 letters and one more
// character would make 202, so the cut falls before it.
TEST(DispatcherRulesTest, DictionaryNamesBecomeSafeFileNames) {
  struct Case {
    std::string name, file;
  };
  const Case cases[] = {
      {"German - English Ding/FreeDict dictionary ver. 1.9-fd1",
       "German - English Ding_FreeDict dictionary ver. 1.9-fd1"},
      {"a\\b:c*d?e\"f<g>h|i\tj", "a_b_c_d_e_f_g_h_i_j"},
      {"  .hidden. ", "hidden"},
      {"...", ""},
      {std::string(150, 'x') + "日本語辞書日本語辞書日本語辞書",
       std::string(150, 'x') + "日本語辞書日本語辞書日本語辞書"},
      {std::string(199, 'x') + "日本", std::string(199, 'x')},  // never half a character
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.file) << c.name;
}

}  // namespace
}  // namespace mrv
