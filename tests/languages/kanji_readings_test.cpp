/*
 * Checks how KANJIDIC2 XML becomes a map from a kanji to its on and kun readings, first on a small
 * text written here, then on the installed dictionary where there is one.
 */
#include "languages/kanji_readings.h"

#include <gtest/gtest.h>

namespace mrv::platform {
namespace {

TEST(KanjiReadingsTest, Kanjidic2Entries) {
  const char* xml = R"(<kanjidic2>
<character>
<literal>諄</literal>
<reading_meaning><rmgroup>
<reading r_type="pinyin">zhun1</reading>
<reading r_type="ja_on">ジュン</reading>
<reading r_type="ja_on">シュン</reading>
<reading r_type="ja_kun">くど.い</reading>
<reading r_type="ja_kun">-ねんごろ</reading>
</rmgroup></reading_meaning>
</character>
<character>
<literal>畑</literal>
<reading_meaning><rmgroup>
<reading r_type="ja_kun">はた</reading>
<reading r_type="ja_kun">はたけ</reading>
</rmgroup><nanori>かま</nanori></reading_meaning>
</character>
<character>
<literal>𠮟</literal>
<reading_meaning><rmgroup><reading r_type="ja_on">シツ</reading></rmgroup></reading_meaning>
</character>
<character>
<literal>乄</literal>
<reading_meaning><rmgroup><reading r_type="pinyin">shi2</reading></rmgroup></reading_meaning>
</character>
<character>
<literal>X</literal>
<reading r_type="ja_on">エックス
</character>
</kanjidic2>)";
  KanjiReadings r = ParseKanjidic2(xml);
  // Five entries go in and three come out: 乄 has only a pinyin reading, and X's reading is never
  // closed. The size comes first because operator[] below would add a missing kanji.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[U'諄'].on, u"じゅん");  // the first on reading, in hiragana
  // The leading hyphen of -ねんごろ is dropped and the word listed again in kunAfterAWord; the dot
  // before okurigana stays.
  EXPECT_EQ(r[U'諄'].kun, (std::vector<std::u16string>{u"くど.い", u"ねんごろ"}));
  EXPECT_EQ(r[U'諄'].kunAfterAWord, (std::vector<std::u16string>{u"ねんごろ"}));
  EXPECT_TRUE(r[U'畑'].kunAfterAWord.empty());
  EXPECT_EQ(r[U'畑'].on, u"");
  // The nanori かま is not among the kun readings.
  EXPECT_EQ(r[U'畑'].kun, (std::vector<std::u16string>{u"はた", u"はたけ"}));
  EXPECT_EQ(r[U'𠮟'].on, u"しつ");
  EXPECT_TRUE(ParseKanjidic2("").empty());
  EXPECT_TRUE(ParseKanjidic2("<character><literal>諄").empty());
}

TEST(KanjiReadingsTest, InstalledFile) {
  const KanjiReadings* r = InstalledKanjiReadings();
  if (!r) GTEST_SKIP() << "kanjidic2 (kanjidic-xml) is not installed";
  EXPECT_GT(r->size(), 10000u);
  EXPECT_EQ(r->at(U'漢').on, u"かん");
  // A second call must return the same pointer, not another table.
  EXPECT_EQ(InstalledKanjiReadings(), r);
}

}  // namespace
}  // namespace mrv::platform
