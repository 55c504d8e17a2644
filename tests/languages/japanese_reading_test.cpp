#include "languages/japanese_reading.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

Morpheme Word(std::u16string surface, std::u16string reading, std::u16string space = u"") {
  return {std::move(space), std::move(surface), std::move(reading), WordClass::kNoun};
}
Morpheme Numeral(std::u16string surface, std::u16string reading) {
  return {u"", std::move(surface), std::move(reading), WordClass::kNumeral};
}
Morpheme Counter(std::u16string surface, std::u16string reading) {
  return {u"", std::move(surface), std::move(reading), WordClass::kCounter};
}

TEST(JapaneseReadingTest, ReadingsJoinedInHiragana) {
  EXPECT_EQ(KatakanaToHiragana(u"カンジァヶヴーabc"), u"かんじぁゖゔーabc");
  EXPECT_EQ(JoinJapaneseReading({Word(u"漢字", u"カンジ"), Word(u"の", u"ノ")}), u"かんじの");
  // No reading: the surface, katakana turned all the same.
  EXPECT_EQ(JoinJapaneseReading({Word(u"ABC", u""), Word(u"テスト", u"")}), u"ABCてすと");
  EXPECT_EQ(JoinJapaneseReading({Word(u"漢字", u"カンジ"), Word(u"テスト", u"テスト", u" ")}),
            u"かんじ てすと");
  EXPECT_EQ(JoinJapaneseReading({}), u"");
  EXPECT_EQ(JoinJapaneseReading({Word(u"日本語", u"ニッポンゴ")}), u"にほんご");
}

TEST(JapaneseReadingTest, NumbersAndCounters) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Numeral(u"三", u"サン"), Numeral(u"百", u"ヒャク")}, u"さんびゃく"},
      {{Numeral(u"八", u"ハチ"), Numeral(u"千", u"セン")}, u"はっせん"},
      {{Numeral(u"一", u"イチ"), Numeral(u"千", u"セン")}, u"いっせん"},
      {{Numeral(u"１", u"イチ"), Numeral(u"０", u"ゼロ"), Numeral(u"０", u"ゼロ"),
        Numeral(u"０", u"ゼロ"), Word(u"円", u"エン")},
       u"せんえん"},
      {{Numeral(u"２", u"ニ"), Numeral(u"５", u"ゴ")}, u"にじゅうご"},
      {{Numeral(u"一", u"イチ"), Numeral(u"一", u"イチ"), Numeral(u"九", u"キュウ")},
       u"ひゃくじゅうきゅう"},
      {{Numeral(u"一", u"イチ"), Numeral(u"一", u"イチ")}, u"いちいち"},
      {{Numeral(u"三", u"サン"), Numeral(u"万", u"マン"), Numeral(u"二", u"ニ")}, u"さんまんに"},
      {{Numeral(u"一", u"イチ"), Counter(u"本", u"ホン")}, u"いっぽん"},
      {{Numeral(u"三", u"サン"), Counter(u"本", u"ホン")}, u"さんぼん"},
      {{Numeral(u"五", u"ゴ"), Counter(u"本", u"ホン")}, u"ごほん"},
      {{Numeral(u"十", u"ジュウ"), Counter(u"回", u"カイ")}, u"じゅっかい"},
      {{Numeral(u"六", u"ロク"), Counter(u"個", u"コ")}, u"ろっこ"},
      {{Numeral(u"六", u"ロク"), Counter(u"冊", u"サツ")}, u"ろくさつ"},
      {{Numeral(u"四", u"ヨン"), Counter(u"分", u"フン")}, u"よんぷん"},
      {{Numeral(u"三", u"サン"), Counter(u"階", u"カイ")}, u"さんがい"},
      {{Numeral(u"一", u"イチ"), Counter(u"ヶ", u"カ"), Counter(u"月", u"ゲツ")}, u"いっかげつ"},
      {{Numeral(u"一", u"イチ"), Counter(u"人", u"ニン")}, u"ひとり"},
      {{Numeral(u"四", u"ヨン"), Counter(u"人", u"ニン")}, u"よにん"},
      {{Numeral(u"二", u"ニ"), Counter(u"つ", u"ツ")}, u"ふたつ"},
      {{Numeral(u"２", u"ニ"), Numeral(u"０", u"ゼロ"), Counter(u"日", u"ニチ")}, u"はつか"},
      {{Numeral(u"１", u"イチ"), Counter(u"日", u"ニチ")}, u"ついたち"},
      {{Numeral(u"一", u"イチ"), Counter(u"日", u"ニチ")}, u"いちにち"},
      {{Numeral(u"十", u"ジュウ"), Numeral(u"四", u"ヨン"), Counter(u"日", u"ニチ")},
       u"じゅうよっか"},
      {{Numeral(u"四", u"ヨン"), Counter(u"時", u"ジ")}, u"よじ"},
      {{Numeral(u"二", u"ニ"), Numeral(u"十", u"ジュウ"), Counter(u"歳", u"サイ")}, u"はたち"},
      {{Numeral(u"１", u"イチ"), Numeral(u"０", u"ゼロ"), Numeral(u"０", u"ゼロ"),
        Numeral(u"０", u"ゼロ"), Numeral(u"万", u"マン")},
       u"いっせんまん"},
      // Counters and words the table lacks, by the shape of their reading.
      {{Numeral(u"一", u"イチ"), Word(u"失", u"シツ")}, u"いっしつ"},
      {{Numeral(u"一", u"イチ"), Word(u"品", u"ヒン")}, u"いっぴん"},
      {{Numeral(u"二", u"ニ"), Word(u"品", u"ヒン")}, u"にひん"},
      {{Numeral(u"八", u"ハチ"), Counter(u"票", u"ヒョウ")}, u"はっぴょう"},
      {{Numeral(u"八", u"ハチ"), Counter(u"隻", u"セキ")}, u"はっせき"},
      {{Numeral(u"一", u"イチ"), Counter(u"切れ", u"キレ")}, u"いちきれ"},
      {{Numeral(u"一", u"イチ"), Word(u"月", u"ガツ")}, u"いちがつ"},
      // Not a number we read: the dictionary's readings stay.
      {{Numeral(u"万", u"マン"), Word(u"年", u"ネン")}, u"まんねん"},
      {{Numeral(u"何", u"ナン"), Counter(u"本", u"ボン")}, u"なんぼん"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

Morpheme Tagged(std::u16string surface, std::u16string reading, WordClass c) {
  return {u"", std::move(surface), std::move(reading), c};
}

TEST(JapaneseReadingTest, ReadingsTheNeighboursDecide) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"艶", u"ツヤ"), Tagged(u"々", u"々", WordClass::kOther)}, u"つやつや"},
      {{Tagged(u"々", u"々", WordClass::kOther)}, u"々"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Tagged(u"でも", u"デモ", WordClass::kParticle)}, u"なんでも"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Tagged(u"が", u"ガ", WordClass::kParticle)}, u"なにが"},
      {{Tagged(u"管理", u"カンリ", WordClass::kVerbalNoun), Tagged(u"人", u"ジン", WordClass::kNoun)},
       u"かんりにん"},
      {{Tagged(u"米国", u"ベイコク", WordClass::kProperNoun), Tagged(u"人", u"ジン", WordClass::kNoun)},
       u"べいこくじん"},
      {{Tagged(u"これ", u"コレ", WordClass::kPronoun), Tagged(u"等", u"トウ", WordClass::kNoun)},
       u"これら"},
      {{Tagged(u"この", u"コノ", WordClass::kOther), Word(u"辺", u"アタリ")}, u"このへん"},
      {{Tagged(u"その", u"ソノ", WordClass::kOther), Word(u"外", u"ソト")}, u"そのほか"},
      {{Word(u"日本", u"ニッポン"), Word(u"一", u"イチ")}, u"にほんいち"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, OldSpellingsBecomeKana) {
  struct Case {
    std::u16string text, normalized;
  } cases[] = {
      {u"其れから", u"それから"}, {u"此処で", u"ここで"},
      {u"兎に角", u"とにかく"},   {u"それ丈", u"それだけ"},
      {u"丈夫", u"丈夫"},         {u"背丈", u"背丈"},
      {u"漢字", u"漢字"},         {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(KanaForOldSpellings(c.text), c.normalized);
}

}  // namespace
}  // namespace mrv
