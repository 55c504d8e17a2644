// The word rules of the Japanese readings: what one word reads in one
// context where the dictionary reads it otherwise (血 after a Sino-Japanese
// word けつ, 金 alone before が かね). ReadingRules() is the table, one row a
// rule; the functions below find the row that reads a word. The rules that
// are not about one word (numbers, sound changes, okurigana) are code in
// japanese_reading.cpp.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "languages/japanese_reading.h"

namespace mrv::japanese {

// What a row asks of the word and its neighbours. A neighbour is the
// morpheme right before or after the word with no blank between. "Native":
// a word that begins with hiragana or whose first kanji is followed by
// hiragana (休み, きわ), or a word of kanji read in kun (色 いろ);
// "Sino-Japanese": a word of kanji whose reading has the shape of one on
// reading per kanji (近視 きんし).
enum class RuleContext : uint8_t {
  // Rows for a morpheme of the analysis (WordRule).

  // Whatever is around it.
  kAnywhere,
  // After a numeral (三ヶ国).
  kAfterNumber,
  // Before a native word of two characters or more, a particle too, or
  // before kanji read in kun (大食い, 大山猫).
  kBeforeLongNativeWord,
  // The word is of no noun class (a prefix), before a native word or one
  // that begins in katakana, not a particle nor an auxiliary (女言葉,
  // 内ポケット).
  kPrefixBeforeNativeWord,
  // Not after kanji, before a word that begins in hiragana (訳あり).
  kAloneBeforeKana,
  // Not after kanji, before a particle other than の (金がない).
  kAloneBeforeCaseParticle,
  // Not after kanji, before a particle (後がない).
  kAloneBeforeParticle,
  // Before a native word that begins with い, not a particle nor an
  // auxiliary (言 + いっこ).
  kBeforeNativeWordInI,
  // Before a native word, not a particle nor an auxiliary (言違い).
  kBeforeNativeWord,
  // Before a native word or one that begins in katakana, a particle too
  // (御握り, 御ニュー).
  kBeforeNativeOrKatakana,
  // Before a word whose reading begins in the t, d or n rows (何度).
  kBeforeTDN,
  // Before a numeral (何百).
  kBeforeNumeral,
  // Before a noun of two kanji or more read as a Sino-Japanese word, not a
  // pronoun: a thing one counts (何種類).
  kBeforeCountedWord,
  // After any word (たこ焼).
  kAfterAWord,
  // After a noun that takes する (管理人).
  kAfterVerbalNoun,
  // After a native word whose reading ends in the i row: a verb's noun
  // form (引き取り人).
  kAfterVerbNounForm,
  // After a word that ends in っ or ッ (男っ気).
  kAfterSmallTsu,
  // After a word of a kanji and more that ends in し: an adjective's stem
  // (悲し気).
  kAfterAdjectiveStem,
  // After a word that ends in の (身の上).
  kAfterNo,
  // After a word of one kanji (液相).
  kAfterSingleKanji,
  // After a word that ends in kana (忘れ物).
  kAfterKana,
  // After a word that ends in hiragana or is kanji read in kun, not a
  // numeral (飲み薬).
  kAfterNativeWord,
  // The same, or after a word that ends in katakana or ー (オレンジ色).
  kAfterNativeOrLoanword,
  // After a word that ends in katakana, or after 亜 after one: the name of
  // a taxon (ウサギ目, イヌ亜目).
  kAfterTaxonName,
  // After kanji read as a Sino-Japanese word, numerals and place names too
  // but not a person's name (核子).
  kAfterOnReadKanji,
  // After a name of a place or an organisation, not a person's, read as
  // a Sino-Japanese word (阿寒町).
  kAfterOnReadName,
  // After a word of kana alone (カ行).
  kAfterKanaWord,
  // After a word that ends in hiragana, not a particle nor an auxiliary
  // (搾り立て).
  kAfterHiraganaEnding,
  // After a word that ends in katakana (アミノ基).
  kAfterKatakana,
  // After a Sino-Japanese word, not a numeral nor a name (虚血).
  kAfterSinoWord,
  // After a Sino-Japanese word or a name, not a numeral (活用形).
  kAfterSinoWordOrName,
  // After a pronoun (これ等).
  kAfterPronoun,
  // After この, その, あの, どの, そこら or ここら (この辺).
  kAfterDemonstrative,

  // Rows for the text of a number the analysis gave (NumberRule).

  // Before a native word, not a particle nor an auxiliary, or before a
  // common noun of kanji read in kun (一休み, 一筋).
  kNumberBeforeNativeWord,

  // Rows for the start of a word (WordStartRule): the word begins with the
  // row's text and its reading with the row's given reading, which the
  // row's reading replaces (日本一).
  kWordStart,

  // Rows for a character still in a reading once the analysis is done
  // (UnreadCharacterRule): a sign it did not read (〆).
  kLeftUnread,
};

// A headword and the reading the provider gives it whole.
struct ReadingExample {
  std::u16string_view text, reading;
};

struct ReadingRule {
  std::u16string_view surface;  // the word's text, whole (kWordStart: its start)
  // The dictionary's reading that the row replaces, in katakana; "" where
  // the dictionary has none, nullopt whatever it is (always for numbers and
  // unread characters, never for kWordStart).
  std::optional<std::u16string_view> given;
  RuleContext context;
  std::u16string_view reading;  // in hiragana
  ReadingExample why;           // a headword the row reads, as the provider reads it
};

// The rows. Where two rows fit one word, the first reads it.
std::span<const ReadingRule> ReadingRules();

// The row that reads morpheme i of ms, of the contexts for morphemes; nullptr
// where none fits.
const ReadingRule* WordRule(const std::vector<Morpheme>& ms, size_t i);

// The row that reads a number written so (the numeral morphemes' texts
// together) before next, the morpheme right after it; nullptr where none
// fits.
const ReadingRule* NumberRule(std::u16string_view number, const Morpheme& next);

// The kWordStart row for a word of this text and reading (hiragana); nullptr
// where none fits. Its given reading is the part of reading it replaces.
const ReadingRule* WordStartRule(std::u16string_view surface, std::u16string_view reading);

// The kLeftUnread row for one character (a UTF-16 code point) left in a
// reading; nullptr where none fits.
const ReadingRule* UnreadCharacterRule(std::u16string_view character);
// The code units kLeftUnread rows' characters begin with: for any other,
// UnreadCharacterRule is nullptr.
const std::bitset<0x10000>& UnreadCharacterRuleStarts();

}  // namespace mrv::japanese
