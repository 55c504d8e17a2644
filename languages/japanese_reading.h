// The hiragana reading of a Japanese text from its morphemes, as a
// morphological analyser gives them, whichever dictionary it uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages/kanji_readings.h"

namespace mrv {

// The parts of speech the reading rules tell apart; the analyser's adapter
// maps its dictionary's own names onto them.
enum class WordClass : uint8_t {
  kOther,
  kNoun,          // common nouns
  kNounSuffix,    // nouns that only follow another word (型 がた, 様, 達)
  kVerbalNoun,    // nouns that take する (管理, 帰化)
  kNumeral,       // 一, 十, 百, 万, 1, １
  kCounter,       // 本, 回, 日 after a number
  kPronoun,       // これ, 何
  kPersonName,    // given names and family names
  kProperNoun,    // other names: places, organisations
  kParticle,      // は, に, の
  kAuxiliary,     // of today's language: た, ない, です
  kOldAuxiliary,  // of the classical language: り, き, べし
};

// Nouns in the wide sense, counters and names included.
bool IsNounClass(WordClass c);

struct Morpheme {
  std::u16string space;    // blanks in front of the morpheme
  std::u16string surface;  // the text
  std::u16string reading;  // katakana; empty when the dictionary has none
  WordClass wordClass = WordClass::kOther;
};

// The katakana of a voiced obstruent: ガ to ボ, the g, z, d and b rows.
bool IsVoicedKana(char16_t c);

// Katakana U+30A1..U+30F6 turned into the hiragana 0x60 below; everything
// else unchanged.
std::u16string KatakanaToHiragana(std::u16string_view text);

// Runs of half-width katakana and their punctuation (U+FF61..U+FF9F) in
// their full-width forms, a sound mark joined to the kana before it where
// the pair has one form (ｶﾞ ガ, ﾊﾟ パ, ｳﾞ ヴ) and a lone one spacing (ﾞ ゛);
// other text unchanged. The analysis knows the full-width words only.
std::u16string WidenHalfWidthKatakana(std::u16string_view text);
// True when text has a character WidenHalfWidthKatakana changes.
bool HasHalfWidthKatakana(std::u16string_view text);

// The reading of a text written in kana alone (hiragana, katakana, ー and
// the iteration marks, words parted by middle dots): its hiragana, the dots
// left out as between analysed words. Nothing for a text with anything else
// in it (kanji, digits, Latin letters, blanks, half-width kana), which is
// read by the analysis.
std::optional<std::u16string> KanaTextReading(std::u16string_view text);

// Words written in old kanji spellings that dictionaries of today's
// language lack (其れ それ, 此処 ここ, 斯う こう, それ丈 それだけ), turned into
// kana for the analysis; other text unchanged.
std::u16string KanaForOldSpellings(std::u16string_view text);

// True when the analysis of text (its morphemes) cuts an old spelling
// apart or has no reading for it (其 + れ, 兎 + に + 角), so that the text is
// to be analysed again in kana; spellings the dictionary has whole (此の節
// このせつ, 其の後 そののち) are better read as the dictionary reads them.
bool SplitsOldSpelling(std::u16string_view text, const std::vector<Morpheme>& morphemes);

// The readings joined (a morpheme without one gives its surface text), in
// hiragana, with what the dictionary's readings lack:
// - numbers read as numbers and the sound changes of counters (三百
//   さんびゃく, 一本 いっぽん, 一つ ひとつ, 零度 れいど, 千万 せんまん);
// - readings the neighbouring word decides (々 repeats the one before, 何
//   before t, d, n sounds is なん, 人 after a verbal noun or a verb's noun form
//   にん, これ等 これら, この辺 このへん, その外 そのほか; before a native
//   word 一 is ひと, 大 おお, 小 こ, 御 お);
// - okurigana the dictionary read twice dropped (押売 + り おしうり);
// - the voicing of a native noun after another the dictionary split (山 + 寺
//   やまでら), of the native end of a place's name after the name (佐久 + 平
//   さくだいら, 北見 + 沢), and of the words voiced at the end of any
//   compound (車両 + 会社 しゃりょうがいしゃ, 運動不足, 休憩所);
// - words after another that its kind decides: in kun after native words
//   (あずき色 いろ, 飲み薬 ぐすり), in on after Sino-Japanese ones (近視眼
//   がん, 活用形 けい, 演算子 し), 物 and 者 after kana もの, 目 after a
//   loanword もく; prefixes in kun before native words (女言葉 おんな, 御手紙
//   お), 何 before a number or a word it counts なん (何百 なんびゃく);
// - 日本 にほん, the letters A and K as エー and ケー, and no middle dot.
// The readings of one word in one context are the rows of
// japanese_reading_rules.h.
std::u16string JoinJapaneseReading(const std::vector<Morpheme>& morphemes);

// The readings joined as the dictionary gives them (the surface text where
// it has none), in hiragana, without any of the rules above.
std::u16string JoinDictionaryReadings(const std::vector<Morpheme>& morphemes);

// True when a reading (katakana) has the shape of one on reading per kanji of
// surface (ガ for 賀, ジイ for 示威), as native readings mostly do not (ギリ
// for 斬り, ツツミ for 包).
bool HasOnReadingShape(std::u16string_view katakana, std::u16string_view surface);

// True when one of the morphemes is a given or family name.
bool HasPersonName(const std::vector<Morpheme>& morphemes);

// True when the morphemes are numerals alone, with no blank between, that
// JoinJapaneseReading reads as one number: with its units (八百 はっぴゃく,
// 三万五千) or in digits (1995); kanji digits without a unit (三, 九九,
// 七五三) are not, as they are mostly words.
bool IsWrittenNumber(const std::vector<Morpheme>& morphemes);

// Two or more kanji in a row that the analyser read one by one as words of
// their own, some in on and some in kun readings (罪 + 証 つみ しょう), are
// mostly a compound it does not know, and such compounds are mostly read in
// on readings throughout (ざいしょう): the kun-read ones get kanji's first
// on reading, joined with the sound changes of on readings (圧 + 迫
// あっぱく). So are runs read in kun alone, but for native compounds: nouns
// or pronouns standing alone, or one kanji repeated (犬 + 萩 いぬはぎ, 粘 +
// 粘 ねばねば). A reading is kun where it is one of the kanji's kun readings
// and not its first on reading, even in an on reading's shape (時 とき + 期
// き じき). Two kanji read in on, neither next to another kanji word, are
// joined so too where the first has its kanji's first on reading (欝 + 積
// うっせき). A kanji the analyser has no reading for, as a word of its own
// and not before kana, takes its first on reading first and goes with the
// others (西 + 予 + 市 せいよし). Without kanji readings nothing changes.
void ReadSplitCompoundsInOn(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji);

// A kanji repeated with 々 before one more kanji, a Sino-Japanese word
// (先々月 せんせんげつ, 前々週 ぜんぜんしゅう, 北々東 ほくほくとう), is read in
// on throughout where the analysis read the repeated kanji in kun (先々
// さきざき + 月 つき): the repeated kanji and the one after it take their
// kanji's first on reading, but where the last is read in on already (週
// しゅう). Names (代々木, 佐々木) and repeats read in on (種々 しゅじゅ)
// stay. Without kanji readings nothing changes.
void ReadRepeatedKanjiInOn(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji);

// A year of the zodiac, one of its twelve signs or animals before 年
// (子年 ねどし, 丑年 うしどし, ウサギ年 うさぎどし), is read in kun with 年 as
// どし, whatever the rules before made of it.
void ReadZodiacYears(std::vector<Morpheme>& morphemes);

// Readings in the kana spelling of before 1946 where today's spelling has
// ず and じ (預ける アヅケル, IPADIC's 図形 ヅケイ) are spelt as today: a ヅ
// or ヂ becomes ズ or ジ in a word one of whose kanji is read with ず or じ
// and none with つ or ち (whose voiced forms the kana would be: 三日月
// みかづき, 鼻血 はなぢ), unless a ツ or チ comes before it (つれづれ) or the
// text writes it in kana (基づく). Without kanji readings nothing changes.
void ModernizeKanaSpelling(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji);

// The first word of a text read with a voiced first sound in a native
// reading (引き ビキ, 書き ガキ, 時 ドキ: the forms words take inside
// compounds) is read unvoiced when a kun reading of its first kanji begins
// so and none begins voiced but those read only after another word (書
// -が.き); kun readings that begin voiced (出し だし, 誰 だれ) and on readings
// (断 だん) stay. Without kanji readings nothing changes.
void UnvoiceNativeStart(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji);

// reading with each kanji still in it replaced by a reading of its own: the
// kun reading whose okurigana follow it (諄い くどい), else the on reading,
// else the first kun reading; 々 repeats the kanji before. "" when a kanji
// has none, since a reading with kanji in it cannot be typed.
std::u16string FillUnreadKanji(std::u16string_view reading, const KanjiReadings* kanji);

}  // namespace mrv
