// The hiragana reading of a Japanese text from its morphemes, as a
// morphological analyser with an IPA-style dictionary gives them.
#pragma once

#include <string>
#include <vector>

namespace mrv::platform {

struct Morpheme {
  std::u16string space;    // blanks in front of the morpheme
  std::u16string surface;  // the text
  std::u16string reading;  // katakana; empty when the dictionary has none
  std::string feature;     // the dictionary's comma-separated features (UTF-8)
};

// Katakana U+30A1..U+30F6 turned into the hiragana 0x60 below; everything
// else unchanged.
std::u16string KatakanaToHiragana(std::u16string_view text);

// Words written in old kanji spellings that dictionaries of today's
// language lack (其れ それ, 此処 ここ, 斯う こう), turned into kana before the
// analysis; other text unchanged.
std::u16string KanaForOldSpellings(std::u16string_view text);

// The readings joined (a morpheme without one gives its surface text), in
// hiragana, with the sound changes of numbers and counters the dictionary
// does not know (三百 さんびゃく, 一本 いっぽん, 一つ ひとつ) and a few readings
// that depend on the neighbouring word (々 repeats the one before, 何 before
// t, d, n sounds is なん, 人 after a verbal noun にん, これ等 これら, この辺
// このへん, その外 そのほか).
std::u16string JoinJapaneseReading(const std::vector<Morpheme>& morphemes);

}  // namespace mrv::platform
