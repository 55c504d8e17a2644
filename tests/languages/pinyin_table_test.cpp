#include "languages/pinyin_table.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace mrv {
namespace {

TEST(NumberedPinyinTest, ToneMarksBecomeNumbers) {
  struct Case {
    std::u32string marked;
    std::string numbered;
  } cases[] = {
      {U"xíng", "xing2"},
      {U"zhōng", "zhong1"},
      {U"nǚ", "nu:3"},
      {U"lǜ", "lu:4"},
      {U"lü", "lu:5"},
      {U"men", "men5"},
      {U"Běi", "bei3"},
      {U"ḿ", "m2"},
      {U"ňg", "ng3"},
      {U"ê̄", "e1"},
      {U"lu\u0308\u0300", "lu:4"},
      {U"", ""},
      {U"x1", ""},
      {U"中", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberedPinyin(c.marked), c.numbered) << c.numbered;
  }
}

TEST(NumberedPinyinTest, TonelessFormMatchesAcrossSpellingsOfU) {
  EXPECT_EQ(TonelessPinyin("lu:4"), "lv");
  EXPECT_EQ(TonelessPinyin("lv"), "lv");
  EXPECT_EQ(TonelessPinyin("lue"), "lve");
  EXPECT_EQ(TonelessPinyin("nu:e4"), "nve");
  EXPECT_EQ(TonelessPinyin("Zhong1"), "zhong");
}

class PinyinTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AddCharacterReading(U'银', "yin2");
    table_.AddCharacterReading(U'行', "xing2");
    table_.AddCharacterReading(U'行', "hang2");
    table_.AddCharacterReading(U'行', "xing2");  // duplicate, ignored
    table_.AddCharacterReading(U'中', "zhong1");
    table_.AddCharacterReading(U'中', "zhong4");
    table_.AddCharacterReading(U'国', "guo2");
    table_.AddCharacterReading(U'人', "ren2");
    table_.AddCharacterReading(U'长', "zhang3");
    table_.AddCharacterReading(U'长', "chang2");
    table_.AddCharacterReading(U'大', "da4");
    table_.AddCharacterReading(U'绿', "lu:4");
    table_.AddPhrase(U"银行", 100, {"yin", "hang"});
    table_.AddPhrase(U"中国", 500, {"zhong", "guo"});
    table_.AddPhrase(U"国人", 10, {"guo", "ren"});
    table_.AddPhrase(U"中国人", 50, {"zhong", "guo", "ren"});
    table_.AddPhrase(U"长大", 80, {"zhang", "da"});
    table_.AddPhrase(U"绿行", 5, {"lv", "xing"});
  }
  std::string Read(std::u32string_view text) {
    return table_.Reading(text, [this](char32_t c) {
      ++fallbackCalls_;
      return c == U'龘' ? std::string("da2") : std::string();
    });
  }
  PinyinTable table_;
  int fallbackCalls_ = 0;
};

TEST_F(PinyinTableTest, PhrasesSettleCharactersWithSeveralReadings) {
  EXPECT_EQ(Read(U"行"), "xing2");  // alone: the first reading
  EXPECT_EQ(Read(U"银行"), "yin2 hang2");
  EXPECT_EQ(Read(U"长大"), "zhang3 da4");
  EXPECT_EQ(Read(U"绿行"), "lu:4 xing2");  // v in the phrase data, u: in the reading
}

TEST_F(PinyinTableTest, FewestPhrasesWinThenFrequency) {
  EXPECT_EQ(Read(U"中国人"), "zhong1 guo2 ren2");
  // 中国|银行 against nothing longer: two phrases.
  EXPECT_EQ(Read(U"中国银行"), "zhong1 guo2 yin2 hang2");
  PinyinTable t;
  t.AddCharacterReading(U'a', "x1");
  t.AddCharacterReading(U'中', "zhong1");
  t.AddCharacterReading(U'中', "zhong4");
  t.AddCharacterReading(U'国', "guo2");
  t.AddCharacterReading(U'人', "ren2");
  // 中国|人 and 中|国人 have two phrases each; the more frequent pair wins.
  t.AddPhrase(U"中国", 1000, {"zhong", "guo"});
  t.AddPhrase(U"国人", 10, {"guo", "ren"});
  EXPECT_EQ(t.Reading(U"中国人", nullptr), "zhong1 guo2 ren2");
  t.AddPhrase(U"中国", 1, {"zhong", "guo"});  // less frequent duplicate: ignored
  t.AddPhrase(U"国人", 100000, {"guo", "ren"});
  t.AddPhrase(U"中", 1, {"zhong"});  // single characters are not phrases
  EXPECT_EQ(t.Reading(U"中国人", nullptr), "zhong1 guo2 ren2");
}

TEST_F(PinyinTableTest, SignsLettersAndDigitsAroundTheSyllables) {
  struct Case {
    std::u32string text;
    std::string reading;
  } cases[] = {
      {U"AA中国", "A A zhong1 guo2"},
      {U"ＡＡ中国", "A A zhong1 guo2"},
      {U"996中国", "996 zhong1 guo2"},
      {U"中国，银行", "zhong1 guo2 , yin2 hang2"},
      {U"中国・银行", "zhong1 guo2 · yin2 hang2"},
      {U" 中国 \t银行 ", "zhong1 guo2 yin2 hang2"},
      {U"abc", ""},
      {U"", ""},
      {U"，", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.reading) << c.reading;
}

TEST(PinyinTableErhuaTest, ErAfterAWordAndNeutralTonesAtItsEnd) {
  PinyinTable t;
  for (auto [c, r] : {std::pair{U'儿', "er2"},
                      {U'点', "dian3"},
                      {U'一', "yi1"},
                      {U'女', "nu:3"},
                      {U'哪', "na3"},
                      {U'子', "zi5"},
                      {U'子', "zi3"},
                      {U'桌', "zhuo1"},
                      {U'弹', "dan4"}}) {
    t.AddCharacterReading(c, r);
  }
  t.AddCharacterReading(U'婴', "ying1");
  const std::pair<char32_t, const char*> more[] = {
      {U'妈', "ma1"},   {U'爷', "ye2"}, {U'老', "lao3"}, {U'常', "chang2"}, {U'零', "ling2"},
      {U'星', "xing1"}, {U'地', "de5"}, {U'地', "di4"},  {U'的', "de5"},    {U'的', "di4"},
      {U'我', "wo3"},   {U'吗', "ma5"}, {U'吗', "ma2"},  {U'堑', "qian4"},  {U'头', "tou2"},
      {U'外', "wai4"},  {U'码', "ma3"}, {U'舍', "she3"}, {U'不', "bu4"},    {U'得', "de2"}};
  for (auto [c, r] : more) t.AddCharacterReading(c, r);
  t.AddPhrase(U"女儿", 10, {"nv", "er"});
  t.AddPhrase(U"婴儿", 10, {"ying", "er"});
  t.AddTonedPhrase(U"女儿", 10, {"nu:3", "er2"});  // a word of its own
  t.AddPhrase(U"哪儿", 10, {"na", "er"});
  t.AddPhrase(U"一点儿", 10, {"yi", "dian", "er"});
  t.AddPhrase(U"桌子", 10, {"zhuo", "zi"});
  t.AddPhrase(U"子弹", 10, {"zi", "dan"});
  struct Case {
    std::u32string text;
    std::string reading;
  } cases[] = {
      {U"一点儿", "yi1 dian3 r5"},
      {U"点儿", "dian3 r5"},
      {U"哪儿", "na3 r5"},
      {U"女儿", "nu:3 er2"},
      {U"儿", "er2"},
      {U"儿女", "er2 nu:3"},
      {U"婴儿", "ying1 r5"},  // without the word's tones: taken for erhua
      {U"妈妈", "ma1 ma5"},
      {U"老爷爷", "lao3 ye2 ye5"},
      {U"常常", "chang2 chang2"},
      {U"零零星星", "ling2 ling2 xing1 xing1"},
      // Outside the phrases: toneless at the end of a word and as particles.
      {U"地", "di4"},
      {U"地堑", "di4 qian4"},
      {U"我的", "wo3 de5"},
      {U"吗", "ma5"},
      {U"桌子", "zhuo1 zi5"},
      {U"子弹", "zi3 dan4"},
      // 头 after a word of place; 不得 after a verb.
      {U"外头", "wai4 tou5"},
      {U"外头儿", "wai4 tou5 r5"},
      {U"码头", "ma3 tou2"},
      {U"头", "tou2"},
      {U"舍不得", "she3 bu5 de5"},
      {U"不得", "bu4 de2"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.reading) << c.reading;
}

// A verb said twice around 一, 了 or 不, or before 来 and 去, reads alike in
// both places, as the verb it is where 了 follows it; 数 alone and after
// 一 is the number shu4.
TEST(PinyinTableRepeatedVerbTest, BothPlacesTakeTheVerbsReading) {
  PinyinTable t;
  const std::pair<char32_t, const char*> readings[] = {
      {U'数', "shu4"}, {U'数', "shu3"},  {U'一', "yi1"},   {U'了', "le5"},  {U'不', "bu4"},
      {U'来', "lai2"}, {U'來', "lai2"},  {U'去', "qu4"},   {U'看', "kan4"}, {U'二', "er4"},
      {U'没', "mei2"}, {U'应', "ying4"}, {U'应', "ying1"}, {U'该', "gai1"}, {U'声', "sheng1"}};
  for (auto [c, r] : readings) t.AddCharacterReading(c, r);
  t.AddCharacterReading(U'數', "shu4");
  t.AddCharacterReading(U'數', "shu3");
  t.AddSimplifiedForm(U'數', U'数');
  t.AddPhrase(U"数一", 10, {"shu", "yi"});
  t.AddPhrase(U"数了", 10, {"shu", "le"});
  t.AddTonedPhrase(U"数了", 5, {"shu3", "le5"});
  t.AddPhrase(U"应该", 10, {"ying", "gai"});
  t.AddTonedPhrase(U"应该", 5, {"ying1", "gai1"});
  struct Case {
    std::u32string text;
    std::string reading;
  } cases[] = {
      {U"数一数", "shu3 yi1 shu3"},  // alike already, but as the number
      {U"数了数", "shu3 le5 shu3"},  // the second alone would be shu4
      {U"数不数", "shu3 bu4 shu3"},
      {U"数来数去", "shu3 lai2 shu3 qu4"},
      {U"數一數", "shu3 yi1 shu3"},
      {U"數來數去", "shu3 lai2 shu3 qu4"},
      {U"数没数", "shu3 mei2 shu3"},
      {U"看一看", "kan4 yi1 kan4"},
      // A word of two asked with its first syllable: as the word reads it.
      {U"应不应该", "ying1 bu4 ying1 gai1"},
      {U"应没应该", "ying1 mei2 ying1 gai1"},
      // Not the pattern: as the phrases and characters read them.
      {U"数一", "shu4 yi1"},
      {U"数", "shu4"},
      {U"数了", "shu3 le5"},
      {U"数来数", "shu4 lai2 shu4"},
      {U"数来看去", "shu4 lai2 kan4 qu4"},
      {U"数一数二", "shu4 yi1 shu4 er4"},
      {U"应不应声", "ying4 bu4 ying4 sheng1"},  // 应声 is no word here
      {U"应不该", "ying4 bu4 gai1"},
      {U"一一", "yi1 yi1"},
      {U"不不不", "bu4 bu4 bu4"},
      {U"来来去", "lai2 lai2 qu4"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.reading) << c.reading;
}

// A character the phrases leave alone inside a word takes the syllable
// other words give it at the same place; on its own it keeps its own.
TEST(PinyinTableWordPlaceTest, SyllableOfTheCharacterAtItsPlaceInWords) {
  PinyinTable t;
  const std::pair<char32_t, const char*> readings[] = {
      {U'弹', "dan4"},  {U'弹', "tan2"},    {U'琴', "qin2"},  {U'性', "xing4"}, {U'子', "zi3"},
      {U'炮', "pao4"},  {U'窗', "chuang1"}, {U'飞', "fei1"},  {U'反', "fan3"},  {U'力', "li4"},
      {U'回', "hui2"},  {U'高', "gao1"},    {U'丝', "si1"},   {U'都', "dou1"},  {U'都', "du1"},
      {U'首', "shou3"}, {U'成', "cheng2"},  {U'市', "shi4"},  {U'宜', "yi2"},   {U'行', "xing2"},
      {U'行', "hang2"}, {U'家', "jia1"},    {U'帮', "bang1"}, {U'人', "ren2"}};
  for (auto [c, r] : readings) t.AddCharacterReading(c, r);
  t.AddPhrase(U"弹琴", 10, {"tan", "qin"});
  t.AddPhrase(U"弹性", 10, {"tan", "xing"});
  t.AddPhrase(U"子弹", 10, {"zi", "dan"});
  t.AddPhrase(U"炮弹", 10, {"pao", "dan"});
  t.AddPhrase(U"反弹力", 10, {"fan", "tan", "li"});
  t.AddPhrase(U"回弹性", 10, {"hui", "tan", "xing"});
  t.AddPhrase(U"首都", 10, {"shou", "du"});
  t.AddPhrase(U"成都", 10, {"cheng", "du"});
  t.AddPhrase(U"都市", 10, {"du", "shi"});
  t.AddPhrase(U"行家", 10, {"hang", "jia"});  // one word is no pattern
  // At the end as many words say hang as heng: no pattern either.
  for (auto [c, r] : {std::pair{U'行', "heng2"},
                      {U'银', "yin2"},
                      {U'商', "shang1"},
                      {U'道', "dao4"},
                      {U'德', "de2"}})
    t.AddCharacterReading(c, r);
  t.AddPhrase(U"银行", 10, {"yin", "hang"});
  t.AddPhrase(U"商行", 10, {"shang", "hang"});
  t.AddPhrase(U"道行", 10, {"dao", "heng"});
  t.AddPhrase(U"德行", 10, {"de", "heng"});
  t.AddTonedPhrase(U"行人", 10, {"xing2", "ren2"});
  struct Case {
    std::u32string text;
    std::string before, after;
  } cases[] = {
      {U"弹窗", "dan4 chuang1", "tan2 chuang1"},
      {U"飞弹", "fei1 dan4", "fei1 dan4"},
      {U"高弹丝", "gao1 dan4 si1", "gao1 tan2 si1"},
      {U"宜都", "yi2 dou1", "yi2 du1"},
      {U"弹", "dan4", "dan4"},
      {U"都", "dou1", "dou1"},
      {U"行帮", "xing2 bang1", "xing2 bang1"},
      {U"人行", "ren2 xing2", "ren2 xing2"},
      {U"弹琴", "tan2 qin2", "tan2 qin2"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.before) << c.before;
  t.CountWordPlaces();
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.after) << c.after;
}

// Where no word with tones covers a character, its syllable takes the tone
// that many words with tones, and most of them, give it at the same place.
TEST(PinyinTableWordPlaceTest, ToneOfTheSyllableAtItsPlaceInWordsWithTones) {
  PinyinTable t;
  const std::pair<char32_t, const char*> readings[] = {
      {U'为', "wei4"}, {U'为', "wei2"}, {U'当', "dang1"}, {U'当', "dang4"}, {U'菌', "jun1"},
      {U'菌', "jun4"}, {U'足', "zu2"},  {U'人', "ren2"},  {U'不', "bu4"},   {U'霉', "mei2"}};
  for (auto [c, r] : readings) t.AddCharacterReading(c, r);
  t.AddCharacterReading(U'识', "shi2");
  t.AddCharacterReading(U'识', "shi4", /*standard=*/false);
  // count words with tones that end in c read reading, each after a
  // character of its own.
  char32_t next = U'一';
  auto endings = [&](char32_t c, const char* reading, int count) {
    for (int n = 0; n < count; ++n, ++next) {
      t.AddCharacterReading(next, "a1");
      t.AddTonedPhrase(std::u32string{next, c}, 10, {"a1", reading});
    }
  };
  endings(U'为', "wei2", 20);
  endings(U'菌', "jun4", 19);   // too few to go by
  endings(U'当', "dang4", 20);  // as many as
  endings(U'当', "dang1", 20);  // the other tone: no majority
  endings(U'识', "shi4", 30);   // not a mainland reading
  t.AddPhrase(U"足为", 10, {"zu", "wei"});
  t.AddPhrase(U"为人", 10, {"wei", "ren"});
  t.AddPhrase(U"霉菌", 10, {"mei", "jun"});
  t.AddPhrase(U"不当", 10, {"bu", "dang"});
  t.AddPhrase(U"足识", 10, {"zu", "shi"});
  struct Case {
    std::u32string text;
    std::string before, after;
  } cases[] = {
      {U"足为", "zu2 wei4", "zu2 wei2"},
      {U"为人", "wei4 ren2", "wei4 ren2"},  // at the start the words say nothing
      {U"为", "wei4", "wei4"},
      {U"霉菌", "mei2 jun1", "mei2 jun1"},
      {U"不当", "bu4 dang1", "bu4 dang1"},
      {U"足识", "zu2 shi2", "zu2 shi2"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.before) << c.before;
  t.CountWordPlaces();
  for (const Case& c : cases) EXPECT_EQ(t.Reading(c.text, nullptr), c.after) << c.after;
}

TEST_F(PinyinTableTest, TraditionalTextFindsTheSimplifiedPhrases) {
  table_.AddCharacterReading(U'銀', "yin2");
  EXPECT_EQ(Read(U"銀行"), "yin2 xing2");  // no phrase 銀行
  table_.AddSimplifiedForm(U'銀', U'银');
  EXPECT_EQ(Read(U"銀行"), "yin2 hang2");
  EXPECT_EQ(fallbackCalls_, 0);  // 銀 read as itself, which the table knows
}

TEST_F(PinyinTableTest, CharactersTheTableLacks) {
  EXPECT_EQ(Read(U"龘"), "da2");  // from the fallback
  EXPECT_EQ(fallbackCalls_, 1);
  EXPECT_EQ(Read(U"中"), "zhong1");
  EXPECT_EQ(fallbackCalls_, 1);  // known characters never ask it
  EXPECT_EQ(Read(U"丂"), "丂");  // nobody knows it: the character itself
  PinyinTable t;
  t.AddPhrase(U"丂丂", 1, {"kao", "lv"});
  // Only the phrase knows the syllables; the tone stays open.
  EXPECT_EQ(t.Reading(U"丂丂", nullptr), "kao5 lu:5");
}

// Words with tones from a source that writes Taiwan's readings in
// traditional characters, over toneless phrases in simplified ones. The
// expected readings are the mainland dictionary's (Xiandai Hanyu Cidian),
// in the dictionary form of 一 and 不.
class PinyinTableTonesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Character readings: the first is the reading on its own; false marks
    // one the mainland's standard dictionaries do not give.
    struct Reading {
      char32_t c;
      const char* numbered;
      bool standard;
    } readings[] = {
        {U'长', "chang2", true}, {U'长', "zhang3", true}, {U'大', "da4", true},
        {U'识', "shi2", true},   {U'识', "shi4", false},  {U'别', "bie2", true},
        {U'一', "yi1", true},    {U'个', "ge4", true},    {U'不', "bu4", true},
        {U'是', "shi4", true},   {U'会', "hui4", true},   {U'儿', "er2", true},
        {U'幸', "xing4", true},  {U'运', "yun4", true},   {U'高', "gao1", true},
        {U'分', "fen1", true},   {U'分', "fen4", true},   {U'子', "zi5", true},
        {U'子', "zi3", true},    {U'理', "li3", true},    {U'发', "fa1", true},
        {U'发', "fa4", true},    {U'发', "fa3", false},   {U'髮', "fa4", true},
        {U'干', "gan4", true},   {U'干', "gan1", true},   {U'乾', "qian2", true},
        {U'乾', "gan1", true},   {U'杯', "bei1", true},   {U'应', "ying1", true},
        {U'应', "ying4", true},  {U'答', "da2", true},    {U'行', "xing2", true},
        {U'行', "hang2", true},  {U'银', "yin2", true},   {U'銀', "yin2", true},
    };
    for (const Reading& r : readings) table_.AddCharacterReading(r.c, r.numbered, r.standard);
    table_.AddSimplifiedForm(U'長', U'长');
    table_.AddSimplifiedForm(U'識', U'识');
    table_.AddSimplifiedForm(U'個', U'个');
    table_.AddSimplifiedForm(U'會', U'会');
    table_.AddSimplifiedForm(U'兒', U'儿');
    table_.AddSimplifiedForm(U'運', U'运');
    table_.AddSimplifiedForm(U'髮', U'发');
    table_.AddSimplifiedForm(U'應', U'应');
    table_.AddSimplifiedForm(U'銀', U'银');
    table_.AddSimplifiedForm(U'乾', U'干', /*only=*/false);
    for (auto [phrase, syllables] :
         {std::pair<std::u32string, std::vector<std::string>>{U"长大", {"zhang", "da"}},
          {U"识别", {"shi", "bie"}},
          {U"幸运儿", {"xing", "yun", "er"}},
          {U"高分子", {"gao", "fen", "zi"}},
          {U"分子", {"fen", "zi"}},
          {U"理发", {"li", "fa"}},
          {U"应答", {"ying", "da"}},
          {U"银行", {"yin", "hang"}}}) {
      table_.AddPhrase(phrase, 10, syllables);
    }
    struct Word {
      std::u32string written;
      uint32_t frequency;
      std::vector<std::string> numbered;
    } words[] = {
        {U"長大", 5, {"zhang3", "da4"}},
        {U"識別", 5, {"shi4", "bie2"}},  // Taiwan's shi4
        {U"一個", 9, {"yi2", "ge4"}},    // 一 as said before a fourth tone
        {U"不是", 9, {"bu2", "shi4"}},
        {U"一會兒", 5, {"yi1", "hui4", "er1"}},  // ㄦ: the r of erhua
        {U"幸運兒", 5, {"xing4", "yun4", "er2"}},
        {U"分子", 5, {"fen1", "zi3"}},
        {U"理髮", 5, {"li3", "fa3"}},  // Taiwan's fa3
        {U"乾杯", 5, {"gan1", "bei1"}},
        {U"應答", 1, {"ying1", "da2"}},
        {U"應答", 9, {"yin4", "da2"}},   // more frequent, other syllables
        {U"應答", 7, {"ying4", "da2"}},  // more frequent, same syllables
        {U"應答", 3, {"ying1", "da2"}},
        {U"銀行", 5, {"yin2", "xing2"}},  // other syllables than the phrase
    };
    for (const Word& w : words) table_.AddTonedPhrase(w.written, w.frequency, w.numbered);
  }
  PinyinTable table_;
};

TEST_F(PinyinTableTonesTest, MainlandReadingsFromTheWordTones) {
  struct Case {
    std::u32string text;
    std::string reading;
  } cases[] = {
      {U"长大", "zhang3 da4"},
      {U"長大", "zhang3 da4"},
      {U"识别", "shi2 bie2"},  // the character data decide against shi4
      {U"一个", "yi1 ge4"},
      {U"不是", "bu4 shi4"},
      {U"一会儿", "yi1 hui4 r5"},
      {U"一會兒", "yi1 hui4 r5"},
      {U"幸运儿", "xing4 yun4 er2"},
      {U"高分子", "gao1 fen1 zi3"},  // tones of the word inside the phrase
      {U"分子", "fen1 zi3"},
      {U"理发", "li3 fa4"},  // 髮 fa4 where 发 would be fa1
      {U"干杯", "gan1 bei1"},
      {U"乾杯", "gan1 bei1"},
      {U"应答", "ying4 da2"},
      {U"银行", "yin2 hang2"},
      {U"銀行", "yin2 hang2"},
  };
  for (const Case& c : cases) EXPECT_EQ(table_.Reading(c.text, nullptr), c.reading) << c.reading;
}

// Filling the shards side by side gives the table that one phrase and word
// after the other gives, duplicates and words of several readings included.
TEST(PinyinTableFillTest, SideBySideEqualsOneAfterTheOther) {
  const std::u32string alphabet = U"中国人长大行银一不子儿们发干头";
  const char* syllables[] = {"zhong", "guo", "ren", "chang", "da", "xing", "yin", "yi",
                             "bu",    "zi",  "er",  "men",   "fa", "gan",  "tou"};
  std::mt19937 random(7);
  std::vector<PinyinTable::TonelessPhrase> phrases;
  std::vector<std::tuple<std::u32string, uint32_t, std::vector<std::string>>> words;
  auto text = [&](size_t length) {
    std::u32string t;
    for (size_t i = 0; i < length; ++i) t += alphabet[random() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 3000; ++i) {
    std::u32string t = text(2 + random() % 3);
    std::vector<std::string> toneless, numbered;
    for (char32_t c : t) {
      std::string s = syllables[alphabet.find(c)];
      if (random() % 5 == 0) s = syllables[random() % 15];  // another syllable now and then
      toneless.push_back(s);
      numbered.push_back(s + char('1' + random() % 5));
    }
    if (i % 2) {
      phrases.push_back({t, uint32_t(random() % 50), toneless});
    } else {
      words.emplace_back(t, uint32_t(random() % 50), numbered);
    }
  }
  PinyinTable one, many;
  for (PinyinTable* t : {&one, &many}) {
    for (size_t k = 0; k < alphabet.size(); ++k) {
      t->AddCharacterReading(alphabet[k], std::string(syllables[k]) + "4");
      t->AddCharacterReading(alphabet[k], std::string(syllables[k]) + "1");
    }
  }
  for (const auto& p : phrases) one.AddPhrase(p.text, p.frequency, p.toneless);
  for (const auto& [t, f, n] : words) one.AddTonedPhrase(t, f, n);
  std::vector<PinyinTable::TonedWord> prepared;
  for (const auto& [t, f, n] : words) prepared.push_back(many.PrepareTonedWord(t, f, n));
  many.AddPhrases(phrases, std::move(prepared), 4);
  one.CountWordPlaces(1);
  many.CountWordPlaces(4);
  for (int i = 0; i < 2000; ++i) {
    std::u32string t = text(1 + random() % 8);
    ASSERT_EQ(one.Reading(t, nullptr), many.Reading(t, nullptr)) << i;
  }
}

}  // namespace
}  // namespace mrv
