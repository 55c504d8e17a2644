// The Japanese provider over each installed MeCab dictionary, and the
// choice among the dictionaries. Skipped where none is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "languages/mecab_dictionaries.h"

namespace mrv::platform {
namespace {

using K = MecabDictionaryKind;

bool Present(const std::string& folder) { return std::filesystem::exists(folder + "/sys.dic"); }

// Each case's text read as its reading under each of the dictionaries as
// the program reads with them: UniDic paired with NAIST-jdic where both are
// installed (UniDic alone only without NAIST-jdic), the others alone.
template <typename Cases>
void ExpectReadingsUnderEach(const std::vector<MecabDictionary>& installed, const Cases& cases) {
  const auto naist = std::find_if(installed.begin(), installed.end(),
                                  [](const MecabDictionary& d) { return d.kind == K::kNaistJdic; });
  for (const MecabDictionary& d : installed) {
    const bool paired = d.kind == K::kUnidic && naist != installed.end();
    std::unique_ptr<ReadingProvider> p =
        paired ? MakePairedMecabReadingProvider(d, *naist) : MakeMecabReadingProvider(d);
    ASSERT_TRUE(p);
    auto s = p->OpenSession();
    ASSERT_TRUE(s);
    const std::string name =
        std::string(MecabDictionaryName(d.kind)) + (paired ? " + NAIST-jdic" : "");
    for (const auto& c : cases) EXPECT_EQ(s->Reading(c.text), c.reading) << name;
  }
}

TEST(MecabReadingProviderTest, TheBestInstalledDictionaryIsChosen) {
  const std::string naist = "/var/lib/mecab/dic/naist-jdic";
  const std::string ipadic = "/var/lib/mecab/dic/ipadic-utf8";
  const std::string eucJp = "/var/lib/mecab/dic/naist-jdic-eucjp";  // not UTF-8
  if (!Present(ipadic)) GTEST_SKIP() << "IPADIC (mecab-ipadic-utf8) is not installed";
  std::vector<MecabDictionary> candidates = {{K::kUnidic, "/nonexistent/unidic"},
                                             {K::kNaistJdic, eucJp},
                                             {K::kNaistJdic, naist},
                                             {K::kIpadic, ipadic}};
  std::vector<MecabDictionary> installed = InstalledMecabDictionaries(candidates);
  ASSERT_FALSE(installed.empty());
  for (const MecabDictionary& d : installed) EXPECT_NE(d.folder, eucJp);
  EXPECT_EQ(installed.back().folder, ipadic);
  std::optional<MecabDictionary> chosen = ChooseMecabDictionary(candidates);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->folder, Present(naist) ? naist : ipadic);

  // With the better ones missing, the next one.
  chosen = ChooseMecabDictionary({{K::kUnidic, "/nonexistent/unidic"},
                                  {K::kNaistJdic, "/nonexistent/naist-jdic"},
                                  {K::kIpadic, ipadic}});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->kind, K::kIpadic);
  EXPECT_FALSE(ChooseMecabDictionary({{K::kUnidic, "/nonexistent/unidic"}}));
  EXPECT_FALSE(ChooseMecabDictionary({}));
  EXPECT_EQ(MakeMecabReadingProvider({K::kIpadic, "/nonexistent"}), nullptr);
}

TEST(MecabReadingProviderTest, KnownDictionariesBestFirst) {
  std::vector<MecabDictionary> known = KnownMecabDictionaries();
  ASSERT_FALSE(known.empty());
  EXPECT_EQ(known.front().kind, K::kUnidic);
  for (size_t i = 1; i < known.size(); ++i) EXPECT_LE(known[i - 1].kind, known[i].kind);
}

// UniDic paired with NAIST-jdic: NAIST-jdic's reading where it cuts the
// text into fewer words (the months, names of places UniDic cuts up),
// UniDic's elsewhere; the pair is the default where both are installed.
TEST(MecabReadingProviderTest, UnidicPairedWithNaistJdic) {
  std::optional<MecabDictionary> unidic, naist;
  for (const MecabDictionary& d : InstalledMecabDictionaries(KnownMecabDictionaries())) {
    if (d.kind == K::kUnidic && !unidic) unidic = d;
    if (d.kind == K::kNaistJdic && !naist) naist = d;
  }
  if (!unidic || !naist) GTEST_SKIP() << "UniDic and NAIST-jdic are not both installed";
  struct Case {
    std::u16string text, unidic, pair;
  } cases[] = {
      {u"四月", u"よんがつ", u"しがつ"},
      {u"九月", u"きゅうがつ", u"くがつ"},
      {u"一束", u"いちたば", u"いっそく"},
      // NAIST-jdic's analyses of more words are not taken (周 + 南市).
      {u"周南市", u"しゅうなんし", u"しゅうなんし"},
      {u"和英", u"わえい", u"わえい"},
  };
  std::unique_ptr<ReadingProvider> alone = MakeMecabReadingProvider(*unidic);
  std::unique_ptr<ReadingProvider> pair = MakePairedMecabReadingProvider(*unidic, *naist);
  std::unique_ptr<ReadingProvider> chosen = MakeDefaultMecabReadingProvider(
      {{K::kUnidic, unidic->folder}, {K::kNaistJdic, naist->folder}});
  ASSERT_TRUE(alone && pair && chosen);
  auto a = alone->OpenSession(), p = pair->OpenSession(), c = chosen->OpenSession();
  for (const Case& k : cases) {
    EXPECT_EQ(a->Reading(k.text), k.unidic);
    EXPECT_EQ(p->Reading(k.text), k.pair);
    EXPECT_EQ(c->Reading(k.text), k.pair);
  }
  EXPECT_EQ(MakePairedMecabReadingProvider(*unidic, {K::kNaistJdic, "/nonexistent"}), nullptr);
  // Without the second, the first alone.
  chosen = MakeDefaultMecabReadingProvider(
      {{K::kUnidic, unidic->folder}, {K::kNaistJdic, "/nonexistent/naist-jdic"}});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->OpenSession()->Reading(u"四月"), u"よんがつ");
}

// A text and the reading it must get.
struct ReadingCase {
  std::u16string text, reading;
};

// The tables of readings below, under every installed dictionary; skipped
// where none is installed.
class MecabReadingTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installed = InstalledMecabDictionaries(KnownMecabDictionaries());
    if (installed.empty()) GTEST_SKIP() << "no MeCab dictionary installed";
  }
  std::vector<MecabDictionary> installed;
};

// Readings a dictionary of the language gives these words; each case is one
// of the faults the rules are there for, and holds under every dictionary.
TEST_F(MecabReadingTablesTest, ReadingsUnderEveryDictionary) {
  const ReadingCase cases[] = {
      {u"漢字", u"かんじ"},
      {u"漢字 テスト", u"かんじ てすと"},
      {u"ひらがな", u"ひらがな"},
      {u"コンピュータ", u"こんぴゅーた"},
      // Kana are not analysed: the analysis would spell some words its
      // own way (フレイバー フレーバー) and keep some middle dots.
      {u"フレイバー", u"ふれいばー"},
      {u"アイス・ティ", u"あいすてぃ"},
      {u"アイス・コーヒー", u"あいすこーひー"},
      // Half-width katakana read as their full-width forms.
      {u"ｶﾞｯｺｳ", u"がっこう"},
      {u"ﾃﾞｰﾀ通信", u"でーたつうしん"},
      {u"東京都に住む", u"とうきょうとにすむ"},
      {u"", u""},
      // Okurigana read twice.
      {u"押売り", u"おしうり"},
      {u"早死に", u"はやじに"},
      {u"為め", u"ため"},
      {u"隠れる", u"かくれる"},
      // Numbers and counters.
      {u"三本", u"さんぼん"},
      {u"零度", u"れいど"},
      {u"午前零時", u"ごぜんれいじ"},
      // A number, not a place written with its digits; words of digits stay.
      {u"十一", u"じゅういち"},
      {u"十三", u"じゅうさん"},
      {u"九九", u"くく"},
      // A kanji alone as a word, not as an adjective's stem.
      {u"難", u"なん"},
      {u"軽", u"けい"},
      // Years of the zodiac.
      {u"丑年", u"うしどし"},
      {u"子年", u"ねどし"},
      {u"ウサギ年", u"うさぎどし"},
      // Old kana spellings of the dictionary spelt as today.
      {u"預ける", u"あずける"},
      {u"お預け", u"おあずけ"},
      // 丈 as だけ only where it is the particle.
      {u"それ丈", u"それだけ"},
      {u"思いの丈", u"おもいのたけ"},
      {u"首っ丈", u"くびったけ"},
      {u"其れから", u"それから"},
      // Names: kept where the other analyses cut the word up or are names.
      {u"博和", u"ひろかず"},
      {u"清正", u"きよまさ"},
      {u"相田", u"あいだ"},
      {u"大西洋", u"たいせいよう"},
      // Kanji the dictionary lacks, from kanjidic2.
      {u"懴", u"ざん"},
      {u"溶蝕", u"ようしょく"},
      {u"上掲", u"じょうけい"},
      {u"一攫", u"いっかく"},
      {u"緊める", u"しめる"},
      {u"圧壊", u"あっかい"},
      {u"羊肉", u"ようにく"},
      // No voicing at the start of a word.
      {u"斬り掛かる", u"きりかかる"},
      {u"積み金", u"つみきん"},
      {u"照りかえし", u"てりかえし"},
      // Before native words.
      {u"一休み", u"ひとやすみ"},
      {u"御握り", u"おにぎり"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A family name of two characters or more and a given name, the whole text,
// read as that person's name, not as the words written with the same kanji
// (天地真理 is not てんちしんり, 宮本茂 not みやもとも). A family name of one
// kanji, or a given name of one kanji that is also a common noun or a suffix
// or follows a family name that is also a common noun, is mostly part of a
// word and goes to the other analyses (音楽堂 おんがくどう, 松本大 だい).
TEST_F(MecabReadingTablesTest, AFullNameIsReadAsTheName) {
  const ReadingCase cases[] = {
      {u"天地真理", u"あまちまり"},
      {u"新井白石", u"あらいはくせき"},
      {u"中村陽子", u"なかむらようこ"},
      {u"内藤純一", u"ないとうじゅんいち"},
      {u"奥田民生", u"おくだたみお"},
      {u"神林長平", u"かんばやしちょうへい"},
      {u"伊藤英明", u"いとうひであき"},
      {u"丸山薫", u"まるやまかおる"},
      {u"宮本茂", u"みやもとしげる"},
      {u"安藤潔", u"あんどうきよし"},
      {u"伊藤清", u"いとうきよし"},
      // A family name of one kanji.
      {u"音楽堂", u"おんがくどう"},
      {u"金満家", u"きんまんか"},
      {u"白クマ", u"しろくま"},
      // A given name of one kanji that is also a suffix or a common noun.
      {u"松本大", u"まつもとだい"},
      {u"谷川岳", u"たにがわだけ"},
      {u"天満宮", u"てんまんぐう"},
      // A family name that is also a common noun.
      {u"入場税", u"にゅうじょうぜい"},
      {u"五大陸", u"ごたいりく"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A number of days is a count or a date, whatever names of places the
// dictionary has written so (一日 ひといち, 二日 にの, 十四日 とよひ); the
// native day counts, also counted as a time (三日間) or in order (二日目).
// A name of a place after the days stays a name.
TEST_F(MecabReadingTablesTest, DaysAndCountsAreNotNames) {
  const ReadingCase cases[] = {
      {u"一日", u"いちにち"},
      {u"二日", u"ふつか"},
      {u"三日", u"みっか"},
      {u"四日", u"よっか"},
      {u"五日", u"いつか"},
      {u"六日", u"むいか"},
      {u"七日", u"なのか"},
      {u"八日", u"ようか"},
      {u"九日", u"ここのか"},
      {u"十日", u"とおか"},
      {u"十四日", u"じゅうよっか"},
      {u"二十日", u"はつか"},
      {u"二十四日", u"にじゅうよっか"},
      {u"何日", u"なんにち"},
      {u"二日目", u"ふつかめ"},
      {u"一日目", u"いちにちめ"},
      {u"三日間", u"みっかかん"},
      {u"一日間", u"いちにちかん"},
      {u"十日間", u"とおかかん"},
      {u"五十日間", u"ごじゅうにちかん"},
      {u"十日市", u"とおかいち"},
      // Nor is a number cut into a numeral and a word that begins inside
      // it (十 + 万人 ばんにん, 八 + 千年 ちとせ).
      {u"十万人", u"じゅうまんにん"},
      {u"五万人", u"ごまんにん"},
      {u"八千年", u"はっせんねん"},
      {u"四千年", u"よんせんねん"},
      // Nor a count into a number and a word that begins with its counter
      // (三 + 人目 ひとめ, 何 + 日付 ひづけ).
      {u"二人目", u"ふたりめ"},
      {u"何日付", u"なんにちづけ"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A place's name before the unit of a municipality or a ward keeps the
// name's own reading: the kanji are not a compound read in on (堺 + 市 is
// さかいし, never かいし).
TEST_F(MecabReadingTablesTest, PlaceNamesBeforeTheirUnitKeepTheirReadings) {
  const ReadingCase cases[] = {
      {u"堺市", u"さかいし"},     {u"柏市", u"かしわし"},     {u"北区", u"きたく"},
      {u"港区", u"みなとく"},     {u"旭区", u"あさひく"},     {u"泉区", u"いずみく"},
      {u"吉野郡", u"よしのぐん"}, {u"大和村", u"やまとむら"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// The native end of a place's name after the name is voiced (佐久 + 平
// ヒラタ, the stem of 平たい, is the plateau だいら); other words after a
// name keep their sound.
TEST_F(MecabReadingTablesTest, PlaceNameEndsAreVoiced) {
  const ReadingCase cases[] = {
      {u"佐久平", u"さくだいら"}, {u"北見沢", u"きたみざわ"}, {u"明石潟", u"あかしがた"},
      {u"小島", u"こじま"},       {u"小松川", u"こまつがわ"}, {u"広島北", u"ひろしまきた"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// 町 after a place's name read in on is ちょう; after a name read in kun,
// and a common noun the dictionary has (城下町), it stays as the dictionary
// reads it, and so does 村.
TEST_F(MecabReadingTablesTest, TownsAfterNamesReadInOn) {
  const ReadingCase cases[] = {
      {u"阿寒町", u"あかんちょう"},   {u"祇園町", u"ぎおんちょう"},
      {u"三番町", u"さんばんちょう"}, {u"訓子府町", u"くんねっぷちょう"},
      {u"桜町", u"さくらまち"},       {u"城下町", u"じょうかまち"},
      {u"大和村", u"やまとむら"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A name of one kanji before a word of a kanji and the unit (周 + 南市
// みなみいち) is cut before the unit: the name keeps its second kanji. Longer
// words that end in a unit are names of their own (河原町, 五日市), and so
// are people's names (信市) and common nouns (特区).
TEST_F(MecabReadingTablesTest, ANameIsNotCutAcrossItsUnit) {
  const ReadingCase cases[] = {
      {u"周南市", u"しゅうなんし"},
      {u"西予市", u"せいよし"},
      // The cut is not kept for the next text (大西 + 洋 at the same byte).
      {u"大西洋", u"たいせいよう"},
      {u"四条河原町", u"しじょうかわらまち"},
      {u"武蔵五日市", u"むさしいつかいち"},
      {u"岩田信市", u"いわたのぶいち"},
      {u"経済特区", u"けいざいとっく"},
      {u"国際見本市", u"こくさいみほんいち"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A text the analysis reads as numerals with their units is a number, not a
// word the dictionary writes with them (八百 やお); the words are longer
// texts, and kanji digits without a unit stay words.
TEST_F(MecabReadingTablesTest, NumbersAreReadAsNumbers) {
  const ReadingCase cases[] = {
      {u"八百", u"はっぴゃく"},     {u"六百", u"ろっぴゃく"},       {u"三百", u"さんびゃく"},
      {u"八千", u"はっせん"},       {u"三千", u"さんぜん"},         {u"六百万", u"ろっぴゃくまん"},
      {u"一千万", u"いっせんまん"}, {u"八百屋", u"やおや"},         {u"八百長", u"やおちょう"},
      {u"七五三", u"しちごさん"},   {u"三三五五", u"さんさんごご"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A kanji repeated with 々 before a Sino-Japanese word is read in on
// throughout (先々 さきざき + 月 つき is せんせんげつ); names, repeats read in
// on already and repeats before kana stay.
TEST_F(MecabReadingTablesTest, RepeatedKanjiBeforeASinoJapaneseWord) {
  const ReadingCase cases[] = {
      {u"先々月", u"せんせんげつ"}, {u"先々週", u"せんせんしゅう"},
      {u"先々代", u"せんせんだい"}, {u"前々週", u"ぜんぜんしゅう"},
      {u"北々東", u"ほくほくとう"}, {u"南々西", u"なんなんせい"},
      {u"次々回", u"じじかい"},     {u"日々草", u"にちにちそう"},
      {u"佐々木", u"ささき"},       {u"代々木", u"よよぎ"},
      {u"日々", u"ひび"},           {u"時々", u"ときどき"},
      {u"人々", u"ひとびと"},       {u"次々に", u"つぎつぎに"},
      {u"種々相", u"しゅじゅそう"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A text whose analysis ends in an adjective's stem with no がる after it
// (花 + 丸 マル of 丸い, 一家の + 長 ナガ) is read with the noun of the same
// kanji where another analysis of the same cut has it.
TEST_F(MecabReadingTablesTest, AStemAtTheEndIsReadAsTheNoun) {
  const ReadingCase cases[] = {
      {u"花丸", u"はなまる"},   {u"影丸", u"かげまる"}, {u"一家の長", u"いっかのちょう"},
      {u"我楽多", u"がらくた"}, {u"猿若", u"さるわか"}, {u"寒がる", u"さむがる"},
  };
  ExpectReadingsUnderEach(installed, cases);
}

// A headword of one word is read in the form dictionaries list it in, not
// as another word's inflected form its okurigana also spell (空く is the
// verb あく or すく, not 空しい's 空く むなしく; 臭う におう, not くさう).
TEST_F(MecabReadingTablesTest, OneWordIsReadInItsListedForm) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> readings;  // any of them
  } cases[] = {
      {u"空く", {u"あく", u"すく"}}, {u"臭う", {u"におう"}},     {u"煩う", {u"わずらう"}},
      {u"憂う", {u"うれう"}},        {u"聞える", {u"きこえる"}},
  };
  for (const MecabDictionary& d : installed) {
    std::unique_ptr<ReadingProvider> p = MakeMecabReadingProvider(d);
    ASSERT_TRUE(p);
    auto s = p->OpenSession();
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
      std::u16string got = s->Reading(c.text);
      EXPECT_NE(std::find(c.readings.begin(), c.readings.end(), got), c.readings.end())
          << MecabDictionaryName(d.kind);
    }
  }
}

TEST_F(MecabReadingTablesTest, NoReadingWithKanjiLeftInIt) {
  for (const MecabDictionary& d : installed) {
    std::unique_ptr<ReadingProvider> p = MakeMecabReadingProvider(d);
    auto s = p->OpenSession();
    // U+2A6D6: in neither the dictionaries nor kanjidic2.
    EXPECT_EQ(s->Reading(u"𪛖"), u"") << MecabDictionaryName(d.kind);
    EXPECT_EQ(s->Reading(u"漢字𪛖"), u"") << MecabDictionaryName(d.kind);
  }
}

TEST(MecabReadingProviderTest, PlainReadingsAreTheDictionarysOwn) {
  for (const MecabDictionary& d : InstalledMecabDictionaries(KnownMecabDictionaries())) {
    if (d.kind != K::kIpadic) continue;
    std::unique_ptr<ReadingProvider> p = MakeMecabReadingProvider(d, {.rules = false});
    auto s = p->OpenSession();
    EXPECT_EQ(s->Reading(u"押売り"), u"おしうりり");
    EXPECT_EQ(s->Reading(u"三本"), u"さんほん");
    EXPECT_EQ(s->Reading(u"漢字 テスト"), u"かんじ てすと");
  }
}

}  // namespace
}  // namespace mrv::platform
