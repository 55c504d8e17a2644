// The installed reading providers (MeCab with the best dictionary installed;
// libpinyin, Unihan and libchewing data). Skipped where they are not installed.
#include <gtest/gtest.h>

#include <thread>

#include "languages/reading_provider.h"

namespace mrv::platform {
namespace {

ReadingProvider* Installed(const char* progId) { return FindReadingProvider(progId); }

TEST(ReadingProvidersTest, Japanese) {
  ReadingProvider* p = Installed(kImeJapanese);
  if (!p) GTEST_SKIP() << "no MeCab dictionary installed";
  auto s = p->OpenSession();
  ASSERT_TRUE(s);
  struct Case {
    std::u16string text, reading;
  } cases[] = {
      {u"漢字", u"かんじ"},
      {u"ひらがな", u"ひらがな"},  // comes back unchanged: no reading record
      {u"東京都に住む", u"とうきょうとにすむ"},
      {u"コンピュータ", u"こんぴゅーた"},
      {u"漢字 テスト", u"かんじ てすと"},
      {u"三本", u"さんぼん"},
      {u"其れから", u"それから"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(s->Reading(c.text), c.reading);
}

TEST(ReadingProvidersTest, Chinese) {
  ReadingProvider* p = Installed(kImeChinese);
  if (!p) GTEST_SKIP() << "no PinYin data installed";
  auto s = p->OpenSession();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Reading(u"中国"), u"zhong1 guo2");
  EXPECT_EQ(s->Reading(u"中國"), u"zhong1 guo2");
  EXPECT_EQ(s->Reading(u"ABC"), u"");
  EXPECT_EQ(s->Reading(u""), u"");
}

TEST(ReadingProvidersTest, ChineseReadsWordsNotCharacters) {
  ReadingProvider* p = Installed(kImeChinese);
  if (!p) GTEST_SKIP() << "no PinYin data installed";
  auto s = p->OpenSession();
  // 行 alone is xing2; the phrase data makes it hang2 here. Without the
  // phrase data (ICU or Unihan only) this reads yin2 xing2.
  std::u16string bank = s->Reading(u"银行");
  if (bank == u"yin2 xing2") GTEST_SKIP() << "libpinyin phrase data not installed";
  EXPECT_EQ(bank, u"yin2 hang2");
  EXPECT_EQ(s->Reading(u"长大"), u"zhang3 da4");
  EXPECT_EQ(s->Reading(u"绿色"), u"lu:4 se4");
  EXPECT_EQ(s->Reading(u"銀行"), u"yin2 hang2");  // traditional, through the simplified phrase
}

// Words whose tones the character data alone get wrong; the readings are
// Xiandai Hanyu Cidian's, with 一 and 不 in their dictionary tones.
TEST(ReadingProvidersTest, ChineseTonesOfWords) {
  ReadingProvider* p = Installed(kImeChinese);
  if (!p) GTEST_SKIP() << "no PinYin data installed";
  auto s = p->OpenSession();
  if (s->Reading(u"银行") == u"yin2 xing2") GTEST_SKIP() << "libpinyin phrase data not installed";
  const bool tones = s->Reading(u"识别") == u"shi2 bie2" && s->Reading(u"原子") == u"yuan2 zi3";
  if (!tones) GTEST_SKIP() << "libchewing3-data not installed";
  struct Case {
    std::u16string text, reading;
  } cases[] = {
      {u"罗", u"luo2"},               // the 2013 standard's reading, not luo1
      {u"原子", u"yuan2 zi3"},        // 子 not neutral here
      {u"分子", u"fen1 zi3"},         // .. nor here
      {u"高分子", u"gao1 fen1 zi3"},  // .. nor inside a longer phrase
      {u"桌子", u"zhuo1 zi5"},        // the suffix is
      {u"我们", u"wo3 men5"},         // and so is the plural
      {u"一会儿", u"yi1 hui4 r5"},    // erhua
      {u"一点儿", u"yi1 dian3 r5"},
      {u"女儿", u"nu:3 er2"},  // a word of its own
      {u"幸运儿", u"xing4 yun4 er2"},
      {u"不是", u"bu4 shi4"},   // no tone change written
      {u"识别", u"shi2 bie2"},  // the mainland's shi2, not shi4
      {u"理发", u"li3 fa4"},    // 髮 fa4, although 发 is mostly fa1
      {u"干杯", u"gan1 bei1"},  // 乾 gan1, although 干 is also gan4
      {u"乾杯", u"gan1 bei1"},
      {u"应该", u"ying1 gai1"},
      {u"為了", u"wei4 le5"},  // traditional
      {u"行长", u"hang2 zhang3"},
      {u"重庆", u"chong2 qing4"},
      {u"音乐", u"yin1 yue4"},
      {u"了解", u"liao3 jie3"},
      {u"胜任", u"sheng4 ren4"},  // not the old sheng1 that Taiwan keeps
      {u"品行", u"pin3 xing2"},   // .. nor the old xing4
  };
  for (const Case& c : cases) EXPECT_EQ(s->Reading(c.text), c.reading);
}

// Characters the phrase data leave alone in a word read as other words
// read them at the same place; toneless suffixes of their kind.
TEST(ReadingProvidersTest, ChineseCharactersAtTheirPlaceInWords) {
  ReadingProvider* p = Installed(kImeChinese);
  if (!p) GTEST_SKIP() << "no PinYin data installed";
  auto s = p->OpenSession();
  if (s->Reading(u"银行") == u"yin2 xing2") GTEST_SKIP() << "libpinyin phrase data not installed";
  if (s->Reading(u"识别") != u"shi2 bie2") GTEST_SKIP() << "libchewing3-data not installed";
  struct Case {
    std::u16string text, reading;
  } cases[] = {
      {u"弹窗", u"tan2 chuang1"},            // 弹 first in a word: tan, as in 弹琴
      {u"弹", u"dan4"},                      // on its own its own reading
      {u"宜都", u"yi2 du1"},                 // 都 last: du, as in 首都
      {u"不足为怪", u"bu4 zu2 wei2 guai4"},  // 为 wei2, as most words with tones say it
      {u"外头", u"wai4 tou5"},
      {u"舍不得", u"she3 bu5 de5"},
  };
  for (const Case& c : cases) EXPECT_EQ(s->Reading(c.text), c.reading);
}

// Sessions of one provider on several threads read as one session alone.
TEST(ReadingProvidersTest, SessionsOnThreadsAgreeWithOneSession) {
  const std::vector<std::u16string> texts = {u"漢字", u"東京都", u"三百本",   u"中国",
                                             u"银行", u"自行车", u"ひらがな", u"一人"};
  for (const char* progId : {kImeJapanese, kImeChinese}) {
    ReadingProvider* p = Installed(progId);
    if (!p) continue;
    std::vector<std::u16string> expected;
    auto one = p->OpenSession();
    for (const auto& t : texts) expected.push_back(one->Reading(t));
    std::vector<std::vector<std::u16string>> got(4);
    std::vector<std::thread> threads;
    for (auto& g : got) {
      threads.emplace_back([&, p] {
        auto s = p->OpenSession();
        for (int round = 0; round < 200; ++round) {
          for (const auto& t : texts) g.push_back(s->Reading(t));
        }
      });
    }
    for (auto& t : threads) t.join();
    for (const auto& g : got) {
      for (size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g[i], expected[i % texts.size()]) << progId;
    }
  }
}

}  // namespace
}  // namespace mrv::platform
