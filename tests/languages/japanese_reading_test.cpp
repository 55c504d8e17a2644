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

Morpheme Tagged(std::u16string surface, std::u16string reading, WordClass c) {
  return {u"", std::move(surface), std::move(reading), c};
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

TEST(JapaneseReadingTest, HalfWidthKatakanaWidened) {
  struct Case {
    std::u16string text, wide;
  } cases[] = {
      {u"ｱｲｽｸﾘｰﾑ", u"アイスクリーム"},
      {u"ｶﾞｯｺｳ", u"ガッコウ"},
      {u"ﾊﾟｿｺﾝ通信", u"パソコン通信"},
      {u"ｳﾞｧｲｵﾘﾝ", u"ヴァイオリン"},
      {u"ﾜﾞｦﾞ", u"ヷヺ"},
      // A mark after a kana without a voiced form, or alone, stays a mark.
      {u"ｱﾞﾟ", u"ア゛゜"},
      {u"ﾞ", u"゛"},
      {u"｡｢ｱ･ｲ｣､", u"。「ア・イ」、"},
      // Only half-width kana: full-width letters and digits are left as
      // they are.
      {u"ＣＤ２５日ｶﾞ", u"ＣＤ２５日ガ"},
      {u"漢字", u"漢字"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(WidenHalfWidthKatakana(c.text), c.wide);
}

TEST(JapaneseReadingTest, YearsOfTheZodiac) {
  auto read = [](std::vector<Morpheme> ms) {
    ReadZodiacYears(ms);
    return JoinJapaneseReading(ms);
  };
  EXPECT_EQ(read({Word(u"丑", u"チュウ"), Word(u"年", u"ネン")}), u"うしどし");
  EXPECT_EQ(read({Word(u"ウサギ", u"ウサギ"), Word(u"年", u"ネン")}), u"うさぎどし");
  EXPECT_EQ(read({Word(u"さる", u"サル"), Word(u"年", u"トシ")}), u"さるどし");
  // Not a sign, or not right before 年.
  EXPECT_EQ(read({Word(u"来", u"ライ"), Word(u"年", u"ネン")}), u"らいねん");
  EXPECT_EQ(read({Word(u"丑", u"ウシ"), Word(u"年", u"ネン", u" ")}), u"うし ねん");
  EXPECT_EQ(read({Word(u"子", u"コ")}), u"こ");
}

TEST(JapaneseReadingTest, KanaTextsNeedNoAnalysis) {
  struct Case {
    std::u16string text;
    std::optional<std::u16string> reading;
  } cases[] = {
      {u"ひらがな", u"ひらがな"},
      {u"カタカナー", u"かたかなー"},
      {u"ア・ラ・カルト", u"あらかると"},
      {u"ヴァヶヷヽヾゝゞ", u"ゔぁゖヷヽヾゝゞ"},
      {u"・", u""},
      {u"", u""},
      {u"漢字", std::nullopt},
      {u"カタカナ語", std::nullopt},
      {u"ＣＤプレーヤー", std::nullopt},
      {u"あい うえ", std::nullopt},
      {u"ｶﾀｶﾅ", std::nullopt},
      {u"テスト１", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KanaTextReading(c.text), c.reading);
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
      // １日 is as often a day's time as the first of the month.
      {{Numeral(u"１", u"イチ"), Counter(u"日", u"ニチ")}, u"いちにち"},
      {{Numeral(u"一", u"イチ"), Counter(u"日", u"ニチ")}, u"いちにち"},
      {{Numeral(u"２", u"ニ"), Counter(u"日", u"ニチ")}, u"ふつか"},
      {{Numeral(u"十", u"ジュウ"), Numeral(u"四", u"ヨン"), Counter(u"日", u"ニチ")},
       u"じゅうよっか"},
      {{Numeral(u"四", u"ヨン"), Counter(u"時", u"ジ")}, u"よじ"},
      {{Numeral(u"二", u"ニ"), Numeral(u"十", u"ジュウ"), Counter(u"歳", u"サイ")}, u"はたち"},
      {{Numeral(u"１", u"イチ"), Numeral(u"０", u"ゼロ"), Numeral(u"０", u"ゼロ"),
        Numeral(u"０", u"ゼロ"), Numeral(u"万", u"マン")},
       u"いっせんまん"},
      // 千万 without its 一 is せんまん; 一千万 and 1000万 いっせんまん.
      {{Numeral(u"千", u"セン"), Numeral(u"万", u"マン")}, u"せんまん"},
      {{Numeral(u"一", u"イチ"), Numeral(u"千", u"セン"), Numeral(u"万", u"マン")},
       u"いっせんまん"},
      {{Numeral(u"三", u"サン"), Numeral(u"千", u"セン"), Numeral(u"万", u"マン")},
       u"さんぜんまん"},
      // 零 written in kanji is れい, the digit ぜろ.
      {{Numeral(u"零", u"レイ"), Counter(u"度", u"ド")}, u"れいど"},
      {{Word(u"午前", u"ゴゼン"), Numeral(u"零", u"レイ"), Counter(u"時", u"ジ")}, u"ごぜんれいじ"},
      {{Numeral(u"０", u"ゼロ")}, u"ぜろ"},
      {{Numeral(u"３", u"サン"), Counter(u"か年", u"カネン")}, u"さんかねん"},
      {{Numeral(u"６", u"ロク"), Counter(u"ヶ年", u"カネン")}, u"ろっかねん"},
      // Counters and words the table lacks, by the shape of their reading.
      {{Numeral(u"一", u"イチ"), Word(u"失", u"シツ")}, u"いっしつ"},
      {{Numeral(u"一", u"イチ"), Word(u"品", u"ヒン")}, u"いっぴん"},
      {{Numeral(u"二", u"ニ"), Word(u"品", u"ヒン")}, u"にひん"},
      {{Numeral(u"八", u"ハチ"), Counter(u"票", u"ヒョウ")}, u"はっぴょう"},
      {{Numeral(u"八", u"ハチ"), Counter(u"隻", u"セキ")}, u"はっせき"},
      // Before a native word (okurigana, kana) 一 is ひと.
      {{Numeral(u"一", u"イチ"), Counter(u"切れ", u"キレ")}, u"ひときれ"},
      {{Numeral(u"一", u"イチ"), Word(u"休み", u"ヤスミ")}, u"ひとやすみ"},
      // So before a noun of kanji read in kun; not before a counter so read.
      {{Numeral(u"一", u"イチ"), Word(u"筋", u"スジ")}, u"ひとすじ"},
      {{Numeral(u"一", u"イチ"), Counter(u"割", u"ワリ")}, u"いちわり"},
      // 何 before a counter in h sounds as 三 does.
      {{Numeral(u"何", u"ナン"), Counter(u"本", u"ホン")}, u"なんぼん"},
      {{Numeral(u"何", u"ナン"), Counter(u"泊", u"ハク")}, u"なんぱく"},
      {{Numeral(u"何", u"ナン"), Counter(u"階", u"カイ")}, u"なんかい"},
      {{Numeral(u"１", u"イチ"), Word(u"きわ", u"キワ")}, u"ひときわ"},
      {{Numeral(u"一", u"イチ"), Counter(u"度", u"ド")}, u"いちど"},
      {{Numeral(u"一", u"イチ"), Tagged(u"から", u"カラ", WordClass::kParticle)}, u"いちから"},
      {{Numeral(u"一", u"イチ"), Word(u"月", u"ガツ")}, u"いちがつ"},
      // Not a number we read: the dictionary's readings stay.
      {{Numeral(u"万", u"マン"), Word(u"年", u"ネン")}, u"まんねん"},
      {{Numeral(u"何", u"ナン"), Counter(u"本", u"ボン")}, u"なんぼん"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, ReadingsTheNeighboursDecide) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"艶", u"ツヤ"), Tagged(u"々", u"々", WordClass::kOther)}, u"つやつや"},
      {{Tagged(u"々", u"々", WordClass::kOther)}, u"々"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun),
        Tagged(u"でも", u"デモ", WordClass::kParticle)},
       u"なんでも"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Tagged(u"が", u"ガ", WordClass::kParticle)},
       u"なにが"},
      // Before a number, and before a Sino-Japanese word it counts, 何 is
      // なん; ひゃく and せん are voiced after it as after さん.
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Numeral(u"百", u"ヒャク")}, u"なんびゃく"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Numeral(u"千", u"セン"),
        Numeral(u"万", u"マン")},
       u"なんぜんまん"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Numeral(u"十", u"ジュウ"),
        Counter(u"回", u"カイ")},
       u"なんじゅっかい"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Word(u"種類", u"シュルイ")}, u"なんしゅるい"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun),
        Tagged(u"試合", u"シアイ", WordClass::kVerbalNoun)},
       u"なんしあい"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Word(u"者", u"モノ")}, u"なにもの"},
      {{Tagged(u"何", u"ナニ", WordClass::kPronoun), Word(u"色", u"イロ")}, u"なにいろ"},
      {{Numeral(u"三", u"サン"), Numeral(u"百", u"ヒャク")}, u"さんびゃく"},
      {{Tagged(u"管理", u"カンリ", WordClass::kVerbalNoun),
        Tagged(u"人", u"ジン", WordClass::kNoun)},
       u"かんりにん"},
      {{Tagged(u"米国", u"ベイコク", WordClass::kProperNoun),
        Tagged(u"人", u"ジン", WordClass::kNoun)},
       u"べいこくじん"},
      // After a native verb's noun form too; not after other words.
      {{Word(u"引き取り", u"ヒキトリ"), Tagged(u"人", u"ジン", WordClass::kNounSuffix)},
       u"ひきとりにん"},
      {{Word(u"取扱", u"トリアツカイ"), Tagged(u"人", u"ジン", WordClass::kNounSuffix)},
       u"とりあつかいにん"},
      {{Word(u"宇宙", u"ウチュウ"), Tagged(u"人", u"ジン", WordClass::kNounSuffix)},
       u"うちゅうじん"},
      {{Word(u"詩", u"シ"), Tagged(u"人", u"ジン", WordClass::kNounSuffix)}, u"しじん"},
      {{Tagged(u"これ", u"コレ", WordClass::kPronoun), Tagged(u"等", u"トウ", WordClass::kNoun)},
       u"これら"},
      {{Tagged(u"この", u"コノ", WordClass::kOther), Word(u"辺", u"アタリ")}, u"このへん"},
      {{Tagged(u"その", u"ソノ", WordClass::kOther), Word(u"外", u"ソト")}, u"そのほか"},
      {{Word(u"日本", u"ニッポン"), Word(u"一", u"イチ")}, u"にほんいち"},
      // 相 after a single kanji is a phase, after a ministry a minister.
      {{Word(u"液", u"エキ"), Tagged(u"相", u"ショウ", WordClass::kNounSuffix)}, u"えきそう"},
      {{Word(u"環境", u"カンキョウ"), Tagged(u"相", u"ショウ", WordClass::kNounSuffix)},
       u"かんきょうしょう"},
      // 方 after の is a person; after a verb the direction.
      {{Tagged(u"あの", u"アノ", WordClass::kOther),
        Tagged(u"方", u"ホウ", WordClass::kNounSuffix)},
       u"あのかた"},
      {{Tagged(u"し", u"シ", WordClass::kOther), Tagged(u"た", u"タ", WordClass::kAuxiliary),
        Tagged(u"方", u"ホウ", WordClass::kNounSuffix)},
       u"したほう"},
      // 上 after の is the noun; after a Sino-Japanese word the suffix.
      {{Tagged(u"その", u"ソノ", WordClass::kOther),
        Tagged(u"上", u"ジョウ", WordClass::kNounSuffix)},
       u"そのうえ"},
      {{Tagged(u"教育", u"キョウイク", WordClass::kVerbalNoun),
        Tagged(u"上", u"ジョウ", WordClass::kNounSuffix)},
       u"きょういくじょう"},
      // 訳 alone before kana is the reason; after kanji, a translation.
      {{Word(u"訳", u"ヤク"), Tagged(u"が", u"ガ", WordClass::kParticle),
        Tagged(u"ない", u"ナイ", WordClass::kAuxiliary)},
       u"わけがない"},
      {{Word(u"英", u"エイ"), Word(u"訳", u"ヤク"), Tagged(u"が", u"ガ", WordClass::kParticle)},
       u"えいやくが"},
      // 金 alone before a case particle is money; before の, or after kanji, not.
      {{Word(u"金", u"キン"), Tagged(u"が", u"ガ", WordClass::kParticle),
        Tagged(u"ない", u"ナイ", WordClass::kAuxiliary)},
       u"かねがない"},
      {{Word(u"金", u"キン"), Tagged(u"の", u"ノ", WordClass::kParticle), Word(u"卵", u"タマゴ")},
       u"きんのたまご"},
      {{Word(u"賞", u"ショウ"), Word(u"金", u"キン"), Tagged(u"を", u"ヲ", WordClass::kParticle)},
       u"しょうきんを"},
      // A small ヶ without a reading is が between words.
      {{Word(u"賤", u"シズ"), Tagged(u"ヶ", u"", WordClass::kNoun),
        Tagged(u"岳", u"ダケ", WordClass::kNounSuffix)},
       u"しずがだけ"},
      // 後 alone before a particle is あと.
      {{Tagged(u"後", u"ゴ", WordClass::kOther), Tagged(u"が", u"ガ", WordClass::kParticle),
        Tagged(u"ない", u"ナイ", WordClass::kAuxiliary)},
       u"あとがない"},
      {{Tagged(u"後", u"ゴ", WordClass::kOther), Word(u"光", u"コウ")}, u"ごこう"},
      // 言 before a native word is the start of a verb of saying.
      {{Word(u"言", u"ゲン"), Word(u"違い", u"チガイ")}, u"いいちがい"},
      {{Word(u"言", u"ゲン"), Tagged(u"いっこ", u"イッコ", WordClass::kOther)}, u"いいっこ"},
      {{Word(u"言", u"ゲン"), Tagged(u"を", u"ヲ", WordClass::kParticle),
        Tagged(u"守る", u"マモル", WordClass::kOther)},
       u"げんをまもる"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, OldSpellingsBecomeKana) {
  struct Case {
    std::u16string text, normalized;
  } cases[] = {
      {u"其れから", u"それから"}, {u"此処で", u"ここで"},
      {u"兎に角", u"とにかく"},   {u"それ丈", u"それだけ"},
      {u"思いの丈", u"思いの丈"}, {u"首っ丈", u"首っ丈"},
      {u"丈夫", u"丈夫"},         {u"背丈", u"背丈"},
      {u"漢字", u"漢字"},         {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(KanaForOldSpellings(c.text), c.normalized);
}

TEST(JapaneseReadingTest, PrefixesBeforeNativeWords) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Tagged(u"大", u"ダイ", WordClass::kOther), Word(u"食い", u"グイ")}, u"おおぐい"},
      // Before a Sino-Japanese word 大 stays だい (会社 voiced as at the end of any compound).
      {{Tagged(u"大", u"ダイ", WordClass::kOther), Word(u"会社", u"カイシャ")}, u"だいがいしゃ"},
      {{Tagged(u"大", u"ダイ", WordClass::kOther), Word(u"企業", u"キギョウ")}, u"だいきぎょう"},
      {{Tagged(u"小", u"ショウ", WordClass::kOther), Word(u"じゃれ", u"ジャレ")}, u"こじゃれ"},
      // Before kanji read natively too.
      {{Tagged(u"大", u"ダイ", WordClass::kOther), Word(u"山猫", u"ヤマネコ")}, u"おおやまねこ"},
      {{Tagged(u"小", u"ショウ", WordClass::kOther), Word(u"枝", u"エダ")}, u"こえだ"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"握り", u"ニギリ")}, u"おにぎり"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"ニュー", u"ニュー")}, u"おにゅー"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"飯", u"ハン")}, u"ごはん"},
      {{Tagged(u"女", u"ジョ", WordClass::kOther), Word(u"言葉", u"コトバ")}, u"おんなことば"},
      {{Tagged(u"前", u"ゼン", WordClass::kOther), Word(u"かご", u"カゴ")}, u"まえかご"},
      {{Tagged(u"内", u"ナイ", WordClass::kOther), Word(u"ポケット", u"ポケット")},
       u"うちぽけっと"},
      {{Tagged(u"悪", u"アク", WordClass::kOther), Word(u"ガキ", u"ガキ")}, u"わるがき"},
      {{Tagged(u"女", u"ジョ", WordClass::kOther), Word(u"教師", u"キョウシ")}, u"じょきょうし"},
      {{Tagged(u"前", u"ゼン", WordClass::kOther), Word(u"会長", u"カイチョウ")},
       u"ぜんかいちょう"},
      // 内 after a word is a suffix, not the prefix (気管内チューブ).
      {{Word(u"気管", u"キカン"), Tagged(u"内", u"ナイ", WordClass::kNounSuffix),
        Word(u"チューブ", u"チューブ")},
       u"きかんないちゅーぶ"},
      // Before kanji read natively as well (御手紙 おてがみ, 御言葉 おことば).
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"手紙", u"テガミ")}, u"おてがみ"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"言葉", u"コトバ")}, u"おことば"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Word(u"意見", u"イケン")}, u"ごいけん"},
      {{Tagged(u"御", u"ゴ", WordClass::kOther), Tagged(u"家族", u"カゾク", WordClass::kNoun)},
       u"ごかぞく"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, OkuriganaReadTwiceAreDropped) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Tagged(u"押売", u"オシウリ", WordClass::kVerbalNoun),
        Tagged(u"り", u"リ", WordClass::kOldAuxiliary)},
       u"おしうり"},
      {{Word(u"為", u"タメ"), Word(u"め", u"メ")}, u"ため"},
      {{Tagged(u"隠", u"カクレ", WordClass::kOther), Tagged(u"れる", u"レル", WordClass::kOther)},
       u"かくれる"},
      // A particle at the end repeats okurigana; inside the text it is a word.
      {{Tagged(u"早死", u"ハヤジニ", WordClass::kVerbalNoun),
        Tagged(u"に", u"ニ", WordClass::kParticle)},
       u"はやじに"},
      {{Word(u"国", u"クニ"), Tagged(u"に", u"ニ", WordClass::kParticle),
        Tagged(u"帰る", u"カエル", WordClass::kOther)},
       u"くににかえる"},
      // Today's auxiliaries, and longer kana after a noun, are words of their own.
      {{Tagged(u"見", u"ミ", WordClass::kOther), Tagged(u"た", u"タ", WordClass::kAuxiliary)},
       u"みた"},
      {{Word(u"金属", u"キンゾク"), Word(u"くず", u"クズ")}, u"きんぞくくず"},
      {{Tagged(u"貴方", u"アナタ", WordClass::kPronoun), Word(u"たち", u"タチ")}, u"あなたたち"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, ThingsAndPeopleAfterKanaAreMono) {
  const WordClass suffix = WordClass::kNounSuffix;
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Tagged(u"忘れ", u"ワスレ", WordClass::kOther), Tagged(u"物", u"ブツ", suffix)},
       u"わすれもの"},
      {{Tagged(u"怠け", u"ナマケ", WordClass::kOther), Tagged(u"者", u"シャ", suffix)},
       u"なまけもの"},
      {{Word(u"セット", u"セット"), Tagged(u"物", u"ブツ", suffix)}, u"せっともの"},
      {{Word(u"田舎", u"イナカ"), Tagged(u"者", u"モノ", suffix)}, u"いなかもの"},
      // After kanji the dictionary's on reading stands.
      {{Tagged(u"印刷", u"インサツ", WordClass::kVerbalNoun), Tagged(u"物", u"ブツ", suffix)},
       u"いんさつぶつ"},
      {{Tagged(u"研究", u"ケンキュウ", WordClass::kVerbalNoun), Tagged(u"者", u"シャ", suffix)},
       u"けんきゅうしゃ"},
      // Only right after the word, not across a blank.
      {{Word(u"セット", u"セット"), Word(u"物", u"ブツ", u" ")}, u"せっと ぶつ"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, KunReadingsAfterNativeWords) {
  const WordClass suffix = WordClass::kNounSuffix;
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"あずき", u"アズキ"), Tagged(u"色", u"ショク", suffix)}, u"あずきいろ"},
      {{Word(u"浅葱", u"アサギ"), Tagged(u"色", u"ショク", suffix)}, u"あさぎいろ"},
      {{Word(u"オレンジ", u"オレンジ"), Tagged(u"色", u"ショク", suffix)}, u"おれんじいろ"},
      {{Word(u"暗紅", u"アンコウ"), Tagged(u"色", u"ショク", suffix)}, u"あんこうしょく"},
      {{Word(u"かぶと", u"カブト"), Tagged(u"虫", u"チュウ", suffix)}, u"かぶとむし"},
      {{Word(u"寄生", u"キセイ"), Tagged(u"虫", u"チュウ", suffix)}, u"きせいちゅう"},
      // Loanwords take the on reading but for 色.
      {{Word(u"アクリル", u"アクリル"), Tagged(u"板", u"バン", suffix)}, u"あくりるばん"},
      {{Word(u"三", u"サン"), Tagged(u"色", u"ショク", suffix)}, u"さんしょく"},
      {{Word(u"ちり", u"チリ"), Tagged(u"紙", u"シ", suffix)}, u"ちりがみ"},
      {{Tagged(u"泣き", u"ナキ", WordClass::kOther), Tagged(u"事", u"ジ", suffix)}, u"なきごと"},
      {{Word(u"新聞", u"シンブン"), Tagged(u"紙", u"シ", suffix)}, u"しんぶんし"},
      {{Tagged(u"生まれ", u"ウマレ", WordClass::kOther), Tagged(u"年", u"ネン", suffix)},
       u"うまれどし"},
      {{Word(u"潮", u"シオ"), Tagged(u"時", u"ジ", suffix)}, u"しおどき"},
      {{Tagged(u"飲み", u"ノミ", WordClass::kOther), Tagged(u"薬", u"ヤク", suffix)},
       u"のみぐすり"},
      {{Word(u"胃腸", u"イチョウ"), Tagged(u"薬", u"ヤク", suffix)}, u"いちょうやく"},
      // The other way round: after a Sino-Japanese word the on reading.
      {{Word(u"随意", u"ズイイ"), Tagged(u"筋", u"スジ", suffix)}, u"ずいいきん"},
      {{Word(u"虚", u"キョ"), Tagged(u"血", u"チ", suffix)}, u"きょけつ"},
      {{Word(u"飲み", u"ノミ"), Tagged(u"水", u"スイ", suffix)}, u"のみみず"},
      {{Word(u"帰り", u"カエリ"), Tagged(u"道", u"ドウ", suffix)}, u"かえりみち"},
      {{Word(u"生き", u"イキ"), Tagged(u"血", u"チ", suffix)}, u"いきち"},
      {{Word(u"感嘆", u"カンタン"), Tagged(u"詞", u"コトバ", suffix)}, u"かんたんし"},
      {{Word(u"アミノ", u"アミノ"), Tagged(u"基", u"モト", suffix)}, u"あみのき"},
      {{Word(u"近視", u"キンシ"), Tagged(u"眼", u"メ", suffix)}, u"きんしがん"},
      {{Word(u"川", u"カワ"), Tagged(u"筋", u"スジ", suffix)}, u"かわすじ"},
      {{Tagged(u"義太夫", u"ギダユウ", WordClass::kProperNoun), Tagged(u"節", u"ブシ", suffix)},
       u"ぎだゆうぶし"},
      // 子 after a verbal noun is the thing that does it, after another
      // Sino-Japanese word a thing too; after names and native words a child.
      {{Tagged(u"演算", u"エンザン", WordClass::kVerbalNoun), Tagged(u"子", u"コ", suffix)},
       u"えんざんし"},
      {{Word(u"核", u"カク"), Tagged(u"子", u"コ", suffix)}, u"かくし"},
      {{Tagged(u"亜樹", u"アキ", WordClass::kPersonName), Tagged(u"子", u"コ", suffix)}, u"あきこ"},
      {{Word(u"売り", u"ウリ"), Tagged(u"子", u"コ", suffix)}, u"うりこ"},
      // 気 after っ, and after an adjective's stem.
      {{Word(u"男", u"オトコ"), Tagged(u"っ", u"ッ", WordClass::kOther),
        Tagged(u"気", u"キ", suffix)},
       u"おとこっけ"},
      {{Tagged(u"悲し", u"カナシ", WordClass::kOther), Tagged(u"気", u"キ", suffix)}, u"かなしげ"},
      {{Tagged(u"やる", u"ヤル", WordClass::kOther), Word(u"気", u"キ")}, u"やるき"},
      // 目 after a loanword names an order of a taxonomy.
      {{Word(u"ウサギ", u"ウサギ"), Tagged(u"目", u"メ", suffix)}, u"うさぎもく"},
      {{Word(u"イヌ", u"イヌ"), Tagged(u"亜", u"ア", WordClass::kOther),
        Tagged(u"目", u"メ", suffix)},
       u"いぬあもく"},
      {{Tagged(u"結び", u"ムスビ", WordClass::kOther), Tagged(u"目", u"メ", suffix)}, u"むすびめ"},
      // 形 after a Sino-Japanese word is けい, after a native one がた.
      {{Tagged(u"活用", u"カツヨウ", WordClass::kVerbalNoun), Tagged(u"形", u"ガタ", suffix)},
       u"かつようけい"},
      {{Word(u"楕円", u"ダエン"), Tagged(u"形", u"ガタ", suffix)}, u"だえんけい"},
      {{Word(u"卵", u"タマゴ"), Tagged(u"形", u"ガタ", suffix)}, u"たまごがた"},
      {{Word(u"舞", u"マイ"), Tagged(u"茸", u"ダケ", suffix)}, u"まいたけ"},
      {{Word(u"たこ", u"タコ"), Tagged(u"焼", u"ショウ", suffix)}, u"たこやき"},
      {{Word(u"カ", u"カ"), Tagged(u"行", u"イキ", suffix)}, u"かぎょう"},
      {{Word(u"コマンド", u"コマンド"), Tagged(u"行", u"イキ", suffix)}, u"こまんどぎょう"},
      {{Word(u"東京", u"トウキョウ"), Tagged(u"行", u"イキ", suffix)}, u"とうきょういき"},
      {{Tagged(u"記述", u"キジュツ", WordClass::kVerbalNoun), Tagged(u"項", u"ウナジ", suffix)},
       u"きじゅつこう"},
      {{Tagged(u"搾り", u"シボリ", WordClass::kOther), Tagged(u"立て", u"ダテ", suffix)},
       u"しぼりたて"},
      {{Tagged(u"邪魔", u"ジャマ", WordClass::kVerbalNoun), Tagged(u"立て", u"ダテ", suffix)},
       u"じゃまだて"},
      {{Word(u"ハート", u"ハート"), Tagged(u"形", u"ガタ", suffix)}, u"はーとがた"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, VoicingInCompoundsOfNativeNouns) {
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"山", u"ヤマ"), Word(u"寺", u"テラ")}, u"やまでら"},
      {{Word(u"雪", u"ユキ"), Word(u"国", u"クニ")}, u"ゆきくに"},  // ユキ looks like on: unchanged
      {{Word(u"事務", u"ジム"), Word(u"机", u"ツクエ")}, u"じむつくえ"},  // after on: unchanged
      {{Word(u"通信", u"ツウシン"), Word(u"機器", u"キキ")}, u"つうしんきき"},
      {{Word(u"北", u"キタ"), Word(u"風", u"カゼ")}, u"きたかぜ"},  // ゼ voiced already
      {{Word(u"姉", u"アネ"), Tagged(u"様", u"サマ", WordClass::kNounSuffix)}, u"あねさま"},
      {{Word(u"山", u"ヤマ"), Word(u"寺", u"テラ", u" ")}, u"やま てら"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

// The native end of a place's name after the name, whatever the name's
// reading; not after a name of one kanji, not inside a longer text, and
// not other words after a name (a direction, a given name).
TEST(JapaneseReadingTest, PlaceNameEndsVoicedAfterTheName) {
  auto name = [](std::u16string surface, std::u16string reading) {
    return Tagged(std::move(surface), std::move(reading), WordClass::kProperNoun);
  };
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{name(u"佐久", u"サク"), Word(u"平", u"タイラ")}, u"さくだいら"},
      {{name(u"北見", u"キタミ"), Word(u"沢", u"サワ")}, u"きたみざわ"},
      {{name(u"明石", u"アカシ"), Word(u"潟", u"カタ")}, u"あかしがた"},
      {{name(u"五條", u"ゴジョウ"), Word(u"堀", u"ホリ")}, u"ごじょうぼり"},
      {{name(u"堺", u"サカイ"), Word(u"沢", u"サワ")}, u"さかいさわ"},
      {{name(u"佐久", u"サク"), Word(u"平", u"タイラ"), Word(u"駅", u"エキ")}, u"さくたいらえき"},
      {{name(u"広島", u"ヒロシマ"), Word(u"北", u"キタ")}, u"ひろしまきた"},
      {{name(u"池田", u"イケダ"), Word(u"要", u"カナメ")}, u"いけだかなめ"},
      {{name(u"北見", u"キタミ"), Word(u"沢", u"サワ", u" ")}, u"きたみ さわ"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, WordsVoicedAtTheEndOfAnyCompound) {
  const WordClass verbal = WordClass::kVerbalNoun;
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"車両", u"シャリョウ"), Word(u"会社", u"カイシャ")}, u"しゃりょうがいしゃ"},
      {{Tagged(u"運動", u"ウンドウ", verbal), Tagged(u"不足", u"フソク", verbal)},
       u"うんどうぶそく"},
      {{Word(u"うさぎ", u"ウサギ"), Word(u"小屋", u"コヤ")}, u"うさぎごや"},
      {{Word(u"ガラス", u"ガラス"), Word(u"皿", u"サラ")}, u"がらすざら"},
      {{Tagged(u"登山", u"トザン", verbal), Tagged(u"口", u"クチ", WordClass::kNounSuffix)},
       u"とざんぐち"},
      {{Numeral(u"一", u"イチ"), Counter(u"人", u"ニン"), Word(u"部屋", u"ヘヤ")}, u"ひとりべや"},
      {{Word(u"卯", u"ウ"), Word(u"月", u"ツキ")}, u"うづき"},
      {{Word(u"禅", u"ゼン"), Word(u"寺", u"テラ")}, u"ぜんでら"},
      // 所 after a verbal noun only (休憩所, but 住所 and 事務所 しょ).
      {{Tagged(u"休憩", u"キュウケイ", verbal), Tagged(u"所", u"ショ", WordClass::kNounSuffix)},
       u"きゅうけいじょ"},
      {{Word(u"事務", u"ジム"), Tagged(u"所", u"ショ", WordClass::kNounSuffix)}, u"じむしょ"},
      // The word alone, after a number, a prefix, a particle or a verb's
      // form that ends it keeps its sound.
      {{Word(u"会社", u"カイシャ")}, u"かいしゃ"},
      {{Numeral(u"三", u"サン"), Word(u"部屋", u"ヘヤ")}, u"さんへや"},
      {{Tagged(u"各", u"カク", WordClass::kOther), Word(u"部屋", u"ヘヤ")}, u"かくへや"},
      {{Tagged(u"お", u"オ", WordClass::kOther), Word(u"部屋", u"ヘヤ")}, u"おへや"},
      {{Word(u"木", u"キ"), Tagged(u"の", u"ノ", WordClass::kParticle), Word(u"皿", u"サラ")},
       u"きのさら"},
      {{Tagged(u"黄色い", u"キイロイ", WordClass::kOther), Word(u"声", u"コエ")}, u"きいろいこえ"},
      // Another reading of the same kanji is not the word (人口 じんこう).
      {{Word(u"人", u"ジン"), Word(u"口", u"コウ")}, u"じんこう"},
      {{Word(u"車両", u"シャリョウ"), Word(u"会社", u"カイシャ", u" ")}, u"しゃりょう かいしゃ"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
}

TEST(JapaneseReadingTest, LettersAndDots) {
  EXPECT_EQ(JoinJapaneseReading({Word(u"Ａ", u"エイ"), Word(u"型", u"ガタ")}), u"えーがた");
  EXPECT_EQ(JoinJapaneseReading({Word(u"Ｋ", u"ケイ")}), u"けー");
  EXPECT_EQ(JoinJapaneseReading({Word(u"ＡＢＣ", u"エイビーシー")}), u"えーびーしー");
  EXPECT_EQ(JoinJapaneseReading({Word(u"ＮＨＫ", u"エヌエイチケイ")}), u"えぬえいちけー");
  EXPECT_EQ(JoinJapaneseReading({Word(u"ABC", u"")}), u"ABC");
  EXPECT_EQ(
      JoinJapaneseReading({Word(u"ブレトン", u"ブレトン"), Tagged(u"・", u"・", WordClass::kOther),
                           Word(u"ウッズ", u"ウッズ")}),
      u"ぶれとんうっず");
  // A dot inside a word the dictionary does not know goes too.
  EXPECT_EQ(JoinJapaneseReading({Word(u"アーツ・アンド", u""), Word(u"運動", u"ウンドウ")}),
            u"あーつあんどうんどう");
}

TEST(JapaneseReadingTest, OldSpellingsTheDictionaryHasWholeStay) {
  // 此の節 as one word of the dictionary: read as it is.
  EXPECT_FALSE(SplitsOldSpelling(u"此の節", {Word(u"此の節", u"コノセツ")}));
  // 其 unknown, れ a verb ending: the old spelling is cut apart.
  EXPECT_TRUE(
      SplitsOldSpelling(u"其れから", {Word(u"其", u""), Tagged(u"れ", u"レ", WordClass::kOther),
                                      Tagged(u"から", u"カラ", WordClass::kParticle)}));
  EXPECT_TRUE(SplitsOldSpelling(u"其の", {Tagged(u"其の", u"ソノ", WordClass::kOther)}));
  EXPECT_FALSE(SplitsOldSpelling(u"漢字", {Word(u"漢字", u"カンジ")}));
}

KanjiReadings SomeKanji() {
  return {
      {U'罪', {u"ざい", {u"つみ"}, {}}},
      {U'証', {u"しょう", {u"あかし"}, {}}},
      {U'圧', {u"あつ", {u"お.す"}, {}}},
      {U'迫', {u"はく", {u"せま.る"}, {}}},
      {U'壊', {u"かい", {u"こわ.す", u"こわ.れる"}, {}}},
      {U'諄', {u"じゅん", {u"くど.い"}, {}}},
      {U'憑', {u"ひょう", {u"つ.く", u"たの.む"}, {}}},
      {U'畑', {u"", {u"はた", u"はたけ"}, {}}},
      {U'懴', {u"ざん", {}, {}}},
      {U'犬', {u"けん", {u"いぬ"}, {}}},
      {U'萩', {u"しゅう", {u"はぎ"}, {}}},
      {U'屡', {u"る", {u"しばしば"}, {}}},
      {U'𠮟', {u"しつ", {u"しか.る"}, {}}},
      {U'引', {u"いん", {u"ひ.く", u"ひ.ける"}, {}}},
      {U'書', {u"しょ", {u"か.く", u"が.き", u"がき"}, {u"が.き", u"がき"}}},
      {U'出', {u"しゅつ", {u"で.る", u"だ.す"}, {}}},
      {U'誰', {u"すい", {u"だれ", u"たれ"}, {}}},
      {U'断', {u"だん", {u"た.つ", u"ことわ.る"}, {}}},
      {U'擽', {u"りゃく", {u"くすぐ.る", u"くすぐ.ったい"}, {}}},
      {U'暫', {u"ざん", {u"しばら.く"}, {}}},
      {U'乂', {u"がい", {u"か.る", u".る"}, {}}},
      {U'欝', {u"うつ", {u"ふさ.ぐ"}, {}}},
      {U'積', {u"せき", {u"つ.む"}, {}}},
      {U'厚', {u"こう", {u"あつ.い"}, {}}},
      {U'研', {u"けん", {u"と.ぐ"}, {}}},
      {U'時', {u"じ", {u"とき"}, {}}},
      {U'期', {u"き", {}, {}}},
      {U'黄', {u"こう", {u"き", u"こ"}, {}}},
      {U'豆', {u"とう", {u"まめ"}, {}}},
      {U'燃', {u"ねん", {u"も.える"}, {}}},
      {U'素', {u"そ", {u"もと"}, {}}},
      {U'粘', {u"ねん", {u"ねば.る"}, {}}},
      {U'私', {u"し", {u"わたし"}, {}}},
      {U'達', {u"たつ", {u"たち"}, {}}},
      {U'温', {u"おん", {u"あたた.か"}, {}}},
      {U'風', {u"ふう", {u"かぜ"}, {}}},
      {U'西', {u"せい", {u"にし"}, {}}},
      {U'予', {u"よ", {u"あらかじ.め"}, {}}},
      {U'市', {u"し", {u"いち"}, {}}},
      {U'緊', {u"きん", {u"し.める"}, {}}},
  };
}

TEST(JapaneseReadingTest, UnreadKanjiGetReadingsOfTheirOwn) {
  KanjiReadings kanji = SomeKanji();
  struct Case {
    std::u16string reading, filled;
  } cases[] = {
      {u"懴", u"ざん"},                  // the on reading
      {u"畑", u"はた"},                  // no on reading: the first kun
      {u"諄い", u"くどい"},              // the kun whose okurigana follow
      {u"憑み", u"たのみ"},              // たの.む, its last kana conjugated
      {u"擽ぐったい", u"くすぐったい"},  // more of くすぐ.ったい written in kana
      {u"暫らく", u"しばらく"},          // しばら.く so, not the on reading
      {u"乂", u"がい"},                  // a kun of okurigana alone (.る) is no stem
      {u"𠮟る", u"しかる"},              // outside the BMP
      {u"〆きり", u"しめきり"},          // the sign 〆, which kanjidic2 lacks
      {u"圧壊", u"あっかい"},            // あつ + かい joined as on readings are
      {u"ぜん懴", u"ぜんざん"},          // a kanji the analyser left in its reading
      {u"屡々", u"るる"},                // 々 repeats the kanji before
      {u"かんじ", u"かんじ"},            // nothing left to fill
      {u"懴謇", u""},                    // 謇 unknown: no reading rather than one with kanji
      {u"々", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(FillUnreadKanji(c.reading, &kanji), c.filled);
  EXPECT_EQ(FillUnreadKanji(u"懴", nullptr), u"");
}

TEST(JapaneseReadingTest, SplitCompoundsReadInOnReadings) {
  KanjiReadings kanji = SomeKanji();
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      // つみ (kun) + しょう (on): a compound the dictionary lacks.
      {{Word(u"罪", u"ツミ"), Word(u"証", u"ショウ")}, u"ざいしょう"},
      {{Word(u"圧", u"アツ"), Tagged(u"迫", u"セマ", WordClass::kOther)}, u"あっぱく"},
      {{Word(u"温", u"オン"), Word(u"風", u"カゼ")}, u"おんぷう"},
      // All kun: a native compound of nouns, pronouns or one kanji repeated,
      // left alone; with a verb's reading in it, or next to other kanji
      // words, read in on.
      {{Word(u"犬", u"イヌ"), Word(u"萩", u"ハギ")}, u"いぬはぎ"},
      {{Tagged(u"私", u"ワタシ", WordClass::kPronoun),
        Tagged(u"達", u"タチ", WordClass::kNounSuffix)},
       u"わたしたち"},
      {{Tagged(u"粘", u"ネバ", WordClass::kOther), Tagged(u"粘", u"ネバ", WordClass::kOther)},
       u"ねばねば"},
      {{Tagged(u"燃", u"モエ", WordClass::kOther), Word(u"素", u"モト")}, u"ねんそ"},
      {{Word(u"研究", u"ケンキュウ"), Word(u"犬", u"イヌ"), Word(u"萩", u"ハギ")},
       u"けんきゅうけんしゅう"},
      // Kun readings of an on reading's shape are kun readings all the same.
      {{Word(u"時", u"トキ"), Word(u"期", u"キ")}, u"じき"},
      {{Word(u"黄", u"キ"), Word(u"豆", u"マメ")}, u"きまめ"},
      // One kanji alone, or with a blank between: not a compound.
      {{Word(u"罪", u"ツミ")}, u"つみ"},
      {{Word(u"罪", u"ツミ"), Word(u"証", u"ショウ", u" ")}, u"つみ しょう"},
      // Two kanji both read in on: the sound change of a compound alone.
      {{Word(u"欝", u"ウツ"), Word(u"積", u"セキ")}, u"うっせき"},
      {{Word(u"圧", u"アツ"), Word(u"迫", u"ハク"), Word(u"の", u"ノ")}, u"あっぱくの"},
      // A kun reading of that shape is read in on as the other kun are
      // (厚 あつ); no sound change next to another kanji word, nor in a run
      // of three.
      {{Word(u"厚", u"アツ"), Word(u"積", u"セキ")}, u"こうせき"},
      {{Word(u"研究", u"ケンキュウ"), Word(u"欝", u"ウツ"), Word(u"積", u"セキ")},
       u"けんきゅううつせき"},
      {{Word(u"欝", u"ウツ"), Word(u"積", u"セキ"), Word(u"研", u"ケン")}, u"うつせきけん"},
      // A kanji the analyser has no reading for goes with the others in its
      // on reading; before kana it keeps its okurigana's kun reading, which
      // is filled in later.
      {{Word(u"西", u"ニシ"), Word(u"予", u""), Tagged(u"市", u"シ", WordClass::kNounSuffix)},
       u"せいよし"},
      {{Word(u"罪", u"ツミ"), Word(u"懴", u"")}, u"ざいざん"},
      {{Word(u"緊", u""), Tagged(u"める", u"メル", WordClass::kOther)}, u"緊める"},
      {{Word(u"緊", u""), Tagged(u"メル", u"メル", WordClass::kOther)}, u"緊める"},
  };
  for (Case& c : cases) {
    ReadSplitCompoundsInOn(c.morphemes, &kanji);
    EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
  }
}

TEST(JapaneseReadingTest, RepeatedKanjiBeforeAWordReadInOn) {
  const KanjiReadings kanji = {
      {U'先', {u"せん", {u"さき", u"ま.ず"}, {}}},
      {U'月', {u"げつ", {u"つき"}, {}}},
      {U'週', {u"しゅう", {}, {}}},
      {U'北', {u"ほく", {u"きた"}, {}}},
      {U'東', {u"とう", {u"ひがし"}, {}}},
      {U'日', {u"にち", {u"ひ", u"-び", u"-か"}, {}}},
      {U'種', {u"しゅ", {u"たね"}, {}}},
      {U'相', {u"そう", {u"あい"}, {}}},
      {U'佐', {u"さ", {}, {}}},
      {U'木', {u"ぼく", {u"き", u"こ-"}, {}}},
  };
  const Morpheme repeat = Tagged(u"々", u"", WordClass::kOther);
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      // The repeat and the word after it in kun: both in on.
      {{Word(u"先々", u"サキザキ"), Word(u"月", u"ツキ")}, u"せんせんげつ"},
      // The word after it in on already keeps its reading.
      {{Word(u"先々", u"サキザキ"), Tagged(u"週", u"シュウ", WordClass::kNounSuffix)},
       u"せんせんしゅう"},
      // The kanji and its 々 as two morphemes.
      {{Word(u"北", u"キタ"), repeat, Word(u"東", u"ヒガシ")}, u"ほくほくとう"},
      // A kun reading of an on reading's shape (日 -び) is a kun reading.
      {{Word(u"先々", u"サキザキ"), Tagged(u"日", u"ビ", WordClass::kNounSuffix)}, u"せんせんにち"},
      // A repeat in on stays, voiced as the dictionary has it.
      {{Word(u"種々", u"シュジュ"), Word(u"相", u"ソウ")}, u"しゅじゅそう"},
      // Names stay.
      {{Tagged(u"佐々", u"ササ", WordClass::kProperNoun), Word(u"木", u"キ")}, u"ささき"},
      // Not before kana, nor where more kanji follow, nor after a blank.
      {{Word(u"先々", u"サキザキ"), Tagged(u"に", u"ニ", WordClass::kParticle)}, u"さきざきに"},
      {{Word(u"先々", u"サキザキ"), Word(u"月", u"ツキ"), Word(u"日", u"ヒ")}, u"さきざきづきひ"},
      {{Word(u"先々", u"サキザキ"), Word(u"月", u"ツキ", u" ")}, u"さきざき つき"},
  };
  for (Case& c : cases) {
    // Without kanji readings nothing changes.
    std::vector<Morpheme> without = c.morphemes;
    const std::u16string before = JoinJapaneseReading(without);
    ReadRepeatedKanjiInOn(without, nullptr);
    EXPECT_EQ(JoinJapaneseReading(without), before);
    ReadRepeatedKanjiInOn(c.morphemes, &kanji);
    EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
  }
}

TEST(JapaneseReadingTest, WrittenNumbers) {
  struct Case {
    std::vector<Morpheme> morphemes;
    bool number;
  } cases[] = {
      {{Numeral(u"八", u"ハチ"), Numeral(u"百", u"ヒャク")}, true},
      {{Numeral(u"三", u"サン"), Numeral(u"万", u"マン"), Numeral(u"五", u"ゴ"),
        Numeral(u"千", u"セン")},
       true},
      {{Numeral(u"1", u"イチ"), Numeral(u"9", u"キュウ"), Numeral(u"9", u"キュウ"),
        Numeral(u"5", u"ゴ")},
       true},
      // Kanji digits without a unit are words of their own.
      {{Numeral(u"七", u"ナナ"), Numeral(u"五", u"ゴ"), Numeral(u"三", u"サン")}, false},
      {{Numeral(u"九", u"キュウ"), Numeral(u"九", u"キュウ")}, false},
      {{Numeral(u"三", u"サン")}, false},
      // A word among them, or a blank between.
      {{Numeral(u"八", u"ハチ"), Numeral(u"百", u"ヒャク"), Word(u"屋", u"ヤ")}, false},
      {{Numeral(u"八", u"ハチ"), Morpheme{u" ", u"百", u"ヒャク", WordClass::kNumeral}}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWrittenNumber(c.morphemes), c.number);
}

TEST(JapaneseReadingTest, NativeWordsAtTheStartAreUnvoiced) {
  KanjiReadings kanji = SomeKanji();
  struct Case {
    std::vector<Morpheme> morphemes;
    std::u16string reading;
  } cases[] = {
      {{Word(u"引き", u"ビキ"), Tagged(u"もどす", u"モドス", WordClass::kOther)}, u"ひきもどす"},
      // が.き is a kun reading after another word only.
      {{Word(u"書き", u"ガキ"), Tagged(u"順", u"ジュン", WordClass::kNounSuffix)}, u"かきじゅん"},
      // Kun readings that begin voiced, and on readings, stay.
      {{Tagged(u"出し", u"ダシ", WordClass::kOther), Word(u"物", u"モノ")}, u"だしもの"},
      {{Word(u"誰か", u"ダレカ")}, u"だれか"},
      {{Tagged(u"断じて", u"ダンジテ", WordClass::kOther)}, u"だんじて"},
      // Only at the start; a kanji the fixture lacks keeps its reading.
      {{Word(u"手", u"テ"), Word(u"書き", u"ガキ")}, u"てがき"},
      {{Word(u"罫", u"ゲイ")}, u"げい"},
  };
  for (Case& c : cases) {
    UnvoiceNativeStart(c.morphemes, &kanji);
    EXPECT_EQ(JoinJapaneseReading(c.morphemes), c.reading);
  }
  std::vector<Morpheme> withoutKanji = {Word(u"引き", u"ビキ")};
  UnvoiceNativeStart(withoutKanji, nullptr);
  EXPECT_EQ(withoutKanji[0].reading, u"ビキ");
}

TEST(JapaneseReadingTest, OldKanaSpellingsSpeltAsToday) {
  const KanjiReadings kanji = {
      {U'預', {u"よ", {u"あず.ける", u"あず.かる"}, {}}},
      {U'図', {u"ず", {u"え", u"はか.る"}, {}}},
      {U'形', {u"けい", {u"かた"}, {}}},
      {U'藤', {u"とう", {u"ふじ"}, {}}},
      {U'三', {u"さん", {u"み"}, {}}},
      {U'日', {u"にち", {u"ひ", u"か"}, {}}},
      {U'月', {u"げつ", {u"つき"}, {}}},
      {U'鼻', {u"び", {u"はな"}, {}}},
      {U'血', {u"けつ", {u"ち"}, {}}},
      {U'梅', {u"ばい", {u"うめ"}, {}}},
      {U'雨', {u"う", {u"あめ"}, {}}},
      {U'徒', {u"と", {u"いたずら"}, {}}},
      {U'然', {u"ぜん", {u"しか"}, {}}},
      {U'基', {u"き", {u"もと"}, {}}},
  };
  struct Case {
    std::u16string surface, reading, spelt;
  } cases[] = {
      {u"預ける", u"アヅケル", u"アズケル"},
      {u"図形", u"ヅケイ", u"ズケイ"},
      {u"藤", u"フヂ", u"フジ"},
      // A voiced つ or ち of the word's kanji stays.
      {u"三日月", u"ミカヅキ", u"ミカヅキ"},
      {u"鼻血", u"ハナヂ", u"ハナヂ"},
      // A word read apart from its kanji, a repeated つ, a づ written in
      // kana, a kanji without readings: all stay.
      {u"梅雨", u"ヅユ", u"ヅユ"},
      {u"徒然", u"ツレヅレ", u"ツレヅレ"},
      {u"基づく", u"モトヅク", u"モトヅク"},
      {u"預縮", u"アヅチヂ", u"アヅチヂ"},
  };
  for (const Case& c : cases) {
    std::vector<Morpheme> ms = {Word(c.surface, c.reading)};
    ModernizeKanaSpelling(ms, &kanji);
    EXPECT_EQ(ms[0].reading, c.spelt);
  }
  std::vector<Morpheme> withoutKanji = {Word(u"預ける", u"アヅケル")};
  ModernizeKanaSpelling(withoutKanji, nullptr);
  EXPECT_EQ(withoutKanji[0].reading, u"アヅケル");
}

}  // namespace
}  // namespace mrv
