/*
 * Builds small index_tree.dat and dictionary.dat files in a scratch folder and checks which
 * phrases ReadChewingPhrases hands back. Tree packs Node values into the index's byte layout,
 * Write stores both files, and Read gathers the callback's words for comparison. Broken pairs of
 * files and an empty folder must make the read fail. The last test reads the installed dictionary
 * and is skipped where that cannot be read.
 */
#include "languages/chewing_phrases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace mrv::platform {
namespace {

// Syllable codes: initial << 9 | medial << 7 | final << 3 | tone.
constexpr ChewingSyllable kZhong = 15 << 9 | 2 << 7 | 12 << 3;   // ㄓㄨㄥ
constexpr ChewingSyllable kGuo2 = 9 << 9 | 2 << 7 | 2 << 3 | 2;  // ㄍㄨㄛˊ
constexpr ChewingSyllable kWen2 = 2 << 7 | 10 << 3 | 2;          // ㄨㄣˊ
// The tone bits do not follow the usual tone numbers: the neutral tone ˙ is 1 here, ˊ is 2, and 0
// leaves the first tone unmarked, as in kZhong.
constexpr ChewingSyllable kMen5 = 3 << 9 | 10 << 3 | 1;          // ㄇㄣ˙

// Syllable 0 marks a word's node, except at index 0, the root, whose a and b are a child range.
struct Node {
  ChewingSyllable syllable;
  uint32_t a, b;  // children [a, b), or the word's offset and frequency
};

void Write(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the reader opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Eight bytes a node: the syllable in two, then a and b in three each, low byte first. A frequency
// of 500 (0x1F4) becomes F4 01 00.
std::string Tree(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes) {
    out += static_cast<char>(n.syllable & 0xFF);
    out += static_cast<char>(n.syllable >> 8);
    for (uint32_t v : {n.a, n.b}) {
      for (int i = 0; i < 3; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }
  return out;
}

struct Phrase {
  std::string text;
  uint32_t frequency;
  std::vector<ChewingSyllable> syllables;
  bool operator==(const Phrase&) const = default;
};

bool Read(const std::string& folder, std::vector<Phrase>& got) {
  return ReadChewingPhrases(folder, [&](std::string_view text, uint32_t frequency,
                                        const std::vector<ChewingSyllable>& syllables) {
    got.push_back({std::string(text), frequency, syllables});
  });
}

TEST(ChewingPhrasesTest, WordsWithTheirSyllables) {
  mrvtest::ScratchFolder folder;
  // "中\0中國\0中文\0們\0"
  const std::string words = std::string("中\0中國\0中文\0們\0", 22);
  // root → ㄓㄨㄥ (→ 中, → ㄍㄨㄛˊ → 中國, → ㄨㄣˊ → 中文), ㄇㄣ˙ → 們
  Write(folder.File("dictionary.dat"), words);
  // Word offsets count UTF-8 bytes, three a character plus the closing NUL: 中 at 0, 中國 at 4, 中文 at
  // 11, 們 at 18, 22 in all.
  Write(folder.File("index_tree.dat"), Tree({
                                           {0, 1, 3},       // 0 root
                                           {kZhong, 3, 6},  // 1
                                           {kMen5, 6, 7},   // 2
                                           {0, 0, 500},     // 3 中
                                           {kGuo2, 7, 8},   // 4
                                           {kWen2, 8, 9},   // 5
                                           {0, 18, 2},      // 6 們
                                           {0, 4, 900},     // 7 中國
                                           {0, 11, 30},     // 8 中文
                                       }));
  std::vector<Phrase> got;
  ASSERT_TRUE(Read(folder.path(), got));
  // The order matters too: a node's whole subtree comes before its next sibling, so 們 is last
  // though its node precedes 中國's.
  std::vector<Phrase> expected = {
      {"中", 500, {kZhong}},
      {"中國", 900, {kZhong, kGuo2}},
      {"中文", 30, {kZhong, kWen2}},
      {"們", 2, {kMen5}},
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(ChewingZhuyin(kZhong), U"ㄓㄨㄥ");
  EXPECT_EQ(ChewingZhuyin(kGuo2), U"ㄍㄨㄛˊ");
  EXPECT_EQ(ChewingZhuyin(kWen2), U"ㄨㄣˊ");
  EXPECT_EQ(ChewingZhuyin(kMen5), U"ㄇㄣ˙");
  EXPECT_EQ(ChewingZhuyin(0), U"");
  EXPECT_EQ(ChewingZhuyin(31 << 9), U"");  // no such initial
}

// Each tree breaks one rule. The 12 bytes are a node and a half, and a node listing itself as its
// child would never end a walk. Offset 2 lies inside the dictionary cut to 3 bytes, so there only
// the NUL is lacking.
TEST(ChewingPhrasesTest, BrokenFilesAreRefused) {
  const std::string words = std::string("中\0", 4);
  struct Case {
    const char* what;
    std::string tree;
  } cases[] = {
      {"empty", ""},
      {"not whole nodes", Tree({{0, 1, 2}, {0, 0, 1}}).substr(0, 12)},
      {"children past the end", Tree({{0, 1, 5}, {0, 0, 1}})},
      {"a child in front of its parent", Tree({{0, 1, 2}, {kZhong, 1, 2}})},
      {"a word past the dictionary", Tree({{0, 1, 2}, {kZhong, 2, 3}, {0, 99, 1}})},
      {"a word without its end", Tree({{0, 1, 2}, {kZhong, 2, 3}, {0, 2, 1}})},
  };
  for (const Case& c : cases) {
    mrvtest::ScratchFolder folder;
    Write(folder.File("dictionary.dat"),
          c.what == std::string("a word without its end") ? words.substr(0, 3) : words);
    Write(folder.File("index_tree.dat"), c.tree);
    std::vector<Phrase> got;
    EXPECT_FALSE(Read(folder.path(), got)) << c.what;
  }
  mrvtest::ScratchFolder none;
  std::vector<Phrase> got;
  EXPECT_FALSE(Read(none.path(), got));
}

// The dictionary Debian installs, where it is.
TEST(ChewingPhrasesTest, InstalledDictionary) {
  std::vector<Phrase> got;
  if (!Read(kChewingDataFolder, got)) GTEST_SKIP() << "libchewing3-data not installed";
  EXPECT_GT(got.size(), 100000u);
  bool found = false;
  for (const Phrase& p : got) {
    // 中國 may be listed with several readings; one match is enough.
    if (p.text == "中國")
      found = found || p.syllables == std::vector<ChewingSyllable>{kZhong, kGuo2};
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace mrv::platform
