// What each context of the word rules asks of a word's neighbours, and the
// walk through the table that finds a word's row.
#include <algorithm>
#include <array>
#include <bitset>
#include <span>
#include <utility>
#include <vector>

#include "languages/japanese_reading_rules.h"
#include "languages/japanese_word_shapes.h"

namespace mrv::japanese {
namespace {

// A word as the rows see it.
struct Subject {
  std::u16string_view surface;
  std::u16string_view reading;  // the dictionary's, katakana
  WordClass wordClass = WordClass::kOther;
  const Morpheme* before = nullptr;      // right before it, no blank between
  const Morpheme* beforeThat = nullptr;  // the morpheme before `before`, blank or not
  const Morpheme* after = nullptr;       // right after it, no blank between
};

// A word that begins with hiragana, or a kanji followed by hiragana: a
// native word with okurigana (休み, 握り, きわ).
bool IsNativeWord(std::u16string_view surface) {
  if (surface.empty()) return false;
  if (IsHiragana(surface[0])) return true;
  return surface.size() >= 2 && IsKanji(surface[0]) && IsHiragana(surface[1]);
}

// A word of kanji only, read in a native reading (偉方 えらがた, 色 いろ).
bool IsKunReadKanji(const Morpheme& m) {
  return !m.reading.empty() && !IsGrammatical(m.wordClass) && AllKanji(m.surface) &&
         !HasOnReadingShape(m.reading, m.surface);
}

// Kanji read with one Sino-Japanese syllable each (近視 キンシ).
bool IsOnReadKanji(const Morpheme& m) {
  return AllKanji(m.surface) && HasOnReadingShape(m.reading, m.surface);
}

// A native verb's noun form: a native word whose reading ends in the i row
// (引き取り ひきとり, 取扱 とりあつかい, 遊び).
bool IsVerbNounForm(const Morpheme& m) {
  return !m.reading.empty() && (IsHiragana(m.surface.back()) || IsKunReadKanji(m)) &&
         std::u16string_view(u"イキギシジチニヒビミリ").find(m.reading.back()) !=
             std::u16string_view::npos;
}

// A Sino-Japanese noun of two kanji or more, what 何 asks the number of
// (何種類 なんしゅるい, 何回転; 何者 なにもの and 何事 are native).
bool IsHowManyOf(const Morpheme& m) {
  return m.surface.size() >= 2 && IsNounClass(m.wordClass) && m.wordClass != WordClass::kPronoun &&
         IsOnReadKanji(m);
}

// The kana of the t, d and n rows, before which 何 is なん.
bool StartsWithTDN(std::u16string_view katakana) {
  if (katakana.empty()) return false;
  char16_t c = katakana[0];
  return (c >= u'タ' && c <= u'ド') || (c >= u'ナ' && c <= u'ノ');
}

bool EndsInKana(std::u16string_view surface) {
  return !surface.empty() && ((surface.back() >= 0x3041 && surface.back() <= 0x3096) ||
                              (surface.back() >= 0x30A1 && surface.back() <= 0x30FC));
}

bool IsKanaWord(std::u16string_view surface) {
  for (char16_t c : surface) {
    if (!IsHiragana(c) && !IsKatakana(c) && c != u'ー') return false;
  }
  return !surface.empty();
}

bool IsDemonstrative(const Morpheme& m) {
  return m.surface == u"この" || m.surface == u"その" || m.surface == u"あの" ||
         m.surface == u"どの" || m.surface == u"そこら" || m.surface == u"ここら";
}

// A native word after the word, not a particle nor an auxiliary.
bool NativeContentWord(const Morpheme* a) {
  return a && !a->surface.empty() && !IsGrammatical(a->wordClass) &&
         (IsNativeWord(a->surface) || IsKunReadKanji(*a));
}

// After a word that ends in hiragana or is kanji read in kun; with
// loanwords, or one that ends in katakana or ー.
bool AfterNativeWord(const Morpheme* b, bool loanwords) {
  if (!b || IsNumeral(*b) || b->surface.empty()) return false;
  const char16_t last = b->surface.back();
  if (IsHiragana(last) || IsKunReadKanji(*b)) return true;
  return loanwords && (IsKatakana(last) || last == u'ー');
}

bool Holds(RuleContext context, const Subject& s) {
  const Morpheme* b = s.before;
  const Morpheme* a = s.after;
  // "Alone": a word of its own, not the end of a compound of kanji.
  const bool afterKanji = b && !b->surface.empty() && IsKanji(b->surface.back());
  switch (context) {
    case RuleContext::kAnywhere:
      return true;
    case RuleContext::kAfterNumber:
      return b && IsNumeral(*b);
    case RuleContext::kBeforeLongNativeWord:
      return a && ((a->surface.size() >= 2 && IsNativeWord(a->surface)) || IsKunReadKanji(*a));
    case RuleContext::kPrefixBeforeNativeWord:
      return s.wordClass == WordClass::kOther && a && !a->surface.empty() &&
             !IsGrammatical(a->wordClass) &&
             (IsNativeWord(a->surface) || IsKatakana(a->surface[0]) || IsKunReadKanji(*a));
    case RuleContext::kAloneBeforeKana:
      return !afterKanji && a && !a->surface.empty() && IsHiragana(a->surface[0]);
    case RuleContext::kAloneBeforeCaseParticle:
      return !afterKanji && a && a->wordClass == WordClass::kParticle && a->surface != u"の";
    case RuleContext::kAloneBeforeParticle:
      return !afterKanji && a && a->wordClass == WordClass::kParticle;
    case RuleContext::kBeforeNativeWordInI:
      return NativeContentWord(a) && a->surface[0] == u'い';
    case RuleContext::kBeforeNativeWord:
      return NativeContentWord(a);
    case RuleContext::kBeforeNativeOrKatakana:
      return a && !a->surface.empty() &&
             (IsNativeWord(a->surface) || IsKatakana(a->surface[0]) || IsKunReadKanji(*a));
    case RuleContext::kBeforeTDN:
      return a && StartsWithTDN(a->reading);
    case RuleContext::kBeforeNumeral:
      return a && IsNumeral(*a);
    case RuleContext::kBeforeCountedWord:
      return a && IsHowManyOf(*a);
    case RuleContext::kAfterAWord:
      return b;
    case RuleContext::kAfterVerbalNoun:
      return b && b->wordClass == WordClass::kVerbalNoun;
    case RuleContext::kAfterVerbNounForm:
      return b && IsVerbNounForm(*b);
    case RuleContext::kAfterSmallTsu:
      return b && (b->surface.ends_with(u'っ') || b->surface.ends_with(u'ッ'));
    case RuleContext::kAfterAdjectiveStem:
      return b && b->surface.ends_with(u'し') && b->surface.size() >= 2 && IsKanji(b->surface[0]);
    case RuleContext::kAfterNo:
      return b && b->surface.ends_with(u"の");
    case RuleContext::kAfterSingleKanji:
      return b && b->surface.size() == 1 && IsKanji(b->surface[0]);
    case RuleContext::kAfterKana:
      return b && EndsInKana(b->surface);
    case RuleContext::kAfterNativeWord:
      return AfterNativeWord(b, false);
    case RuleContext::kAfterNativeOrLoanword:
      return AfterNativeWord(b, true);
    case RuleContext::kAfterTaxonName: {
      auto katakanaEnd = [](const Morpheme* m) {
        return m && !m->surface.empty() && IsKatakana(m->surface.back());
      };
      return katakanaEnd(b) || (b && b->surface == u"亜" && katakanaEnd(s.beforeThat));
    }
    case RuleContext::kAfterOnReadKanji:
      return b && b->wordClass != WordClass::kPersonName && IsOnReadKanji(*b);
    case RuleContext::kAfterOnReadName:
      return b && b->wordClass == WordClass::kProperNoun && IsOnReadKanji(*b);
    case RuleContext::kAfterKanaWord:
      return b && IsKanaWord(b->surface);
    case RuleContext::kAfterHiraganaEnding:
      return b && !b->surface.empty() && IsHiragana(b->surface.back()) &&
             !IsGrammatical(b->wordClass);
    case RuleContext::kAfterKatakana:
      return b && !b->surface.empty() && IsKatakana(b->surface.back());
    case RuleContext::kAfterSinoWord:
      return b && !IsNumeral(*b) && b->wordClass != WordClass::kProperNoun &&
             b->wordClass != WordClass::kPersonName && IsOnReadKanji(*b);
    case RuleContext::kAfterSinoWordOrName:
      return b && !IsNumeral(*b) && IsOnReadKanji(*b);
    case RuleContext::kAfterPronoun:
      return b && b->wordClass == WordClass::kPronoun;
    case RuleContext::kAfterDemonstrative:
      return b && IsDemonstrative(*b);
    case RuleContext::kNumberBeforeNativeWord:
      return a && !IsGrammatical(a->wordClass) &&
             (IsNativeWord(a->surface) || (IsKunReadKanji(*a) && a->wordClass == WordClass::kNoun));
    case RuleContext::kWordStart:
    case RuleContext::kLeftUnread:
      return true;
  }
  return false;
}

// The entry points each look at the rows of their own contexts only.
enum class Place { kWord, kNumber, kWordStart, kLeftUnread, kCount };

Place PlaceOf(RuleContext context) {
  switch (context) {
    case RuleContext::kNumberBeforeNativeWord:
      return Place::kNumber;
    case RuleContext::kWordStart:
      return Place::kWordStart;
    case RuleContext::kLeftUnread:
      return Place::kLeftUnread;
    default:
      return Place::kWord;
  }
}

// The rows of one place in the table's order, the characters their texts
// begin with, and the rows by that character (each group in the table's
// order); gathered once, as every morpheme and every character of a reading
// is looked up, and most begin no row.
struct PlaceRows {
  std::vector<const ReadingRule*> rows;
  std::bitset<0x10000> firsts;
  std::vector<std::pair<char16_t, std::vector<const ReadingRule*>>> byFirst;  // by character

  std::span<const ReadingRule* const> Beginning(char16_t c) const {
    auto it = std::lower_bound(byFirst.begin(), byFirst.end(), c,
                               [](const auto& group, char16_t k) { return group.first < k; });
    if (it == byFirst.end() || it->first != c) return {};
    return it->second;
  }
};

using Places = std::array<PlaceRows, static_cast<size_t>(Place::kCount)>;

[[gnu::noinline]] Places GatherPlaces() {
  Places p;
  for (const ReadingRule& rule : ReadingRules()) {
    PlaceRows& rows = p[static_cast<size_t>(PlaceOf(rule.context))];
    rows.rows.push_back(&rule);
    rows.firsts.set(rule.surface[0]);
  }
  for (PlaceRows& rows : p) {
    for (const ReadingRule* rule : rows.rows) {
      const char16_t c = rule->surface[0];
      auto it = std::lower_bound(rows.byFirst.begin(), rows.byFirst.end(), c,
                                 [](const auto& group, char16_t k) { return group.first < k; });
      if (it == rows.byFirst.end() || it->first != c)
        it = rows.byFirst.insert(it, {c, std::vector<const ReadingRule*>()});
      it->second.push_back(rule);
    }
  }
  return p;
}

// Gathered out of line: the look-up, which every morpheme and every
// character of a reading makes, then stays a few instructions.
const PlaceRows& RowsOf(Place place) {
  static const Places places = GatherPlaces();
  return places[static_cast<size_t>(place)];
}

const ReadingRule* Find(Place place, const Subject& s) {
  const PlaceRows& rows = RowsOf(place);
  if (s.surface.empty() || !rows.firsts.test(s.surface[0])) return nullptr;
  for (const ReadingRule* r : rows.Beginning(s.surface[0])) {
    if (r->surface != s.surface || (r->given && *r->given != s.reading)) continue;
    if (Holds(r->context, s)) return r;
  }
  return nullptr;
}

}  // namespace

const ReadingRule* WordRule(const std::vector<Morpheme>& ms, size_t i) {
  const Morpheme& m = ms[i];
  Subject s{m.surface, m.reading, m.wordClass};
  if (i > 0 && m.space.empty()) {
    s.before = &ms[i - 1];
    if (i >= 2) s.beforeThat = &ms[i - 2];
  }
  if (i + 1 < ms.size() && ms[i + 1].space.empty()) s.after = &ms[i + 1];
  return Find(Place::kWord, s);
}

const ReadingRule* NumberRule(std::u16string_view number, const Morpheme& next) {
  Subject s{number, u"", WordClass::kNumeral};
  s.after = &next;
  return Find(Place::kNumber, s);
}

const ReadingRule* WordStartRule(std::u16string_view surface, std::u16string_view reading) {
  const PlaceRows& rows = RowsOf(Place::kWordStart);
  if (surface.empty() || !rows.firsts.test(surface[0])) return nullptr;
  for (const ReadingRule* r : rows.Beginning(surface[0])) {
    if (surface.starts_with(r->surface) && reading.starts_with(KatakanaToHiragana(*r->given)))
      return r;
  }
  return nullptr;
}

const std::bitset<0x10000>& UnreadCharacterRuleStarts() {
  return RowsOf(Place::kLeftUnread).firsts;
}

const ReadingRule* UnreadCharacterRule(std::u16string_view character) {
  return Find(Place::kLeftUnread, Subject{character, u""});
}

}  // namespace mrv::japanese
