#include "languages/japanese_reading.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <bitset>
#include <optional>

#include "languages/japanese_reading_rules.h"
#include "languages/japanese_word_shapes.h"

namespace mrv {
namespace {

using japanese::AllKanji;
using japanese::IsGrammatical;
using japanese::IsHiragana;
using japanese::IsKanji;
using japanese::IsNumeral;
using japanese::ReadingRule;

// KatakanaToHiragana on a string of the caller's.
void ToHiraganaInPlace(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= 0x30A1 && c <= 0x30F6) c = static_cast<char16_t>(c - 0x60);
  }
}

// 0-9 for a digit (ASCII or full width) or kanji numeral, -1 otherwise;
// 10, 100, 1000 for 十 百 千.
int NumeralValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'０' && c <= u'９') return c - u'０';
  switch (c) {
    case u'〇':
    case u'零':
      return 0;
    case u'一':
      return 1;
    case u'二':
      return 2;
    case u'三':
      return 3;
    case u'四':
      return 4;
    case u'五':
      return 5;
    case u'六':
      return 6;
    case u'七':
      return 7;
    case u'八':
      return 8;
    case u'九':
      return 9;
    case u'十':
      return 10;
    case u'百':
      return 100;
    case u'千':
      return 1000;
  }
  return -1;
}

int64_t SectionValue(char16_t c) {
  switch (c) {
    case u'万':
      return 10000;
    case u'億':
      return 100000000;
    case u'兆':
      return 1000000000000;
  }
  return 0;
}

// A written number: its value, and whether 一 stood before 千 (一千 is read
// いっせん, 千 and 1000 せん).
struct WrittenNumber {
  int64_t value = 0;
  bool explicitOneThousand = false;
  bool inDigits = false;  // 1, １ rather than 一
};

std::optional<WrittenNumber> ParseNumber(std::u16string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  // 万人, 万年: the section word alone is not the number 10,000.
  if (SectionValue(text[0])) return std::nullopt;
  bool positional = true, kanji = false;
  for (char16_t c : text) {
    int v = NumeralValue(c);
    if (v < 0 && !SectionValue(c)) return std::nullopt;
    if (v >= 10 || SectionValue(c)) positional = false;
    if (c >= 0x3000 && !(c >= u'０' && c <= u'９')) kanji = true;
  }
  WrittenNumber n;
  // 一一 いちいち, 九九 くく: two kanji digits are words of their own.
  if (positional && kanji && text.size() == 2) return std::nullopt;
  if (positional) {
    // Digits one after the other: 25, ２５, 一一九.
    for (char16_t c : text) n.value = n.value * 10 + NumeralValue(c);
    n.inDigits = !kanji;
    return n;
  }
  int64_t total = 0, section = 0, digit = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (int64_t s = SectionValue(c)) {
      if (digit >= 0) section += digit;
      if (section == 0) section = 1;
      total += section * s;
      section = 0;
      digit = -1;
      continue;
    }
    int v = NumeralValue(c);
    if (v < 10) {
      bool arabic = c < 0x3000 || (c >= u'０' && c <= u'９');
      if (arabic) n.inDigits = true;
      bool afterArabic =
          i > 0 && (text[i - 1] < 0x3000 || (text[i - 1] >= u'０' && text[i - 1] <= u'９'));
      if (digit >= 0 && arabic && afterArabic) {
        digit = digit * 10 + v;  // 1000万
        if (digit > 9999) return std::nullopt;
        continue;
      }
      if (digit >= 0) return std::nullopt;  // 二三百: not a number we read
      digit = v;
      continue;
    }
    if (v == 1000 && digit == 1) n.explicitOneThousand = true;
    section += (digit >= 0 ? digit : 1) * v;
    digit = -1;
  }
  if (digit >= 0) section += digit;
  n.value = total + section;
  return n;
}

const char16_t* const kDigitReadings[] = {u"ぜろ", u"いち", u"に",   u"さん", u"よん",
                                          u"ご",   u"ろく", u"なな", u"はち", u"きゅう"};

// A number's reading split before its last spoken element, which counters
// change (いち → いっ, じゅう → じゅっ ...). lastUnit: the digit 1-9 of the
// last element, or 10, 100, 1000, 10000 when that element is じゅう, a
// hundreds, thousands or section word.
struct NumberReading {
  std::u16string head;
  std::u16string last;
  int64_t lastUnit = 0;
};

NumberReading ReadBelow10000(int64_t g, bool explicitOneThousand) {
  NumberReading r;
  auto emit = [&](std::u16string word, int64_t unit) {
    r.head += r.last;
    r.last = std::move(word);
    r.lastUnit = unit;
  };
  int64_t th = g / 1000, hu = g / 100 % 10, te = g / 10 % 10, un = g % 10;
  if (th) {
    if (th == 1)
      emit(explicitOneThousand ? u"いっせん" : u"せん", 1000);
    else if (th == 3)
      emit(u"さんぜん", 1000);
    else if (th == 8)
      emit(u"はっせん", 1000);
    else
      emit(std::u16string(kDigitReadings[th]) + u"せん", 1000);
  }
  if (hu) {
    if (hu == 1)
      emit(u"ひゃく", 100);
    else if (hu == 3)
      emit(u"さんびゃく", 100);
    else if (hu == 6)
      emit(u"ろっぴゃく", 100);
    else if (hu == 8)
      emit(u"はっぴゃく", 100);
    else
      emit(std::u16string(kDigitReadings[hu]) + u"ひゃく", 100);
  }
  if (te) {
    if (te > 1) emit(kDigitReadings[te], te);
    emit(u"じゅう", 10);
  }
  if (un) emit(kDigitReadings[un], un);
  return r;
}

NumberReading ReadNumber(const WrittenNumber& n) {
  if (n.value == 0) return {u"", !n.inDigits ? u"れい" : u"ぜろ", 0};
  static const std::pair<int64_t, const char16_t*> kSections[] = {
      {1000000000000, u"ちょう"}, {100000000, u"おく"}, {10000, u"まん"}};
  NumberReading r;
  int64_t rest = n.value;
  for (auto [size, word] : kSections) {
    int64_t g = rest / size;
    rest %= size;
    if (!g || g >= 10000) continue;
    // 千万 and 千億 want their 一: いっせんまん.
    NumberReading part = ReadBelow10000(g, n.explicitOneThousand || n.inDigits);
    r.head += r.last + part.head + part.last;
    r.last = word;
    r.lastUnit = 10000;
  }
  if (rest) {
    NumberReading part = ReadBelow10000(rest, n.explicitOneThousand);
    r.head += r.last + part.head;
    r.last = part.last;
    r.lastUnit = part.lastUnit;
  }
  return r;
}

// Counters whose first sound changes after a number. Row: the consonant
// row of the counter's reading; b: the voiced form after さん (本 さんぼん),
// if any.
struct Counter {
  const char16_t* surface;
  const char16_t* reading;               // plain form
  char row;                              // 'k', 's', 't', 'h', or 0 for none
  const char16_t* afterThree = nullptr;  // form after さん, when it changes
  const char16_t* geminated = nullptr;   // form after いっ, ろっ ... for 'h'
  bool afterFourToo = false;             // 分: よんぷん
};

const Counter kCounters[] = {
    {u"本", u"ほん", 'h', u"ぼん", u"ぽん"},
    {u"匹", u"ひき", 'h', u"びき", u"ぴき"},
    {u"杯", u"はい", 'h', u"ばい", u"ぱい"},
    {u"発", u"はつ", 'h', u"ぱつ", u"ぱつ"},
    {u"泊", u"はく", 'h', u"ぱく", u"ぱく"},
    {u"票", u"ひょう", 'h', u"びょう", u"ぴょう"},
    {u"歩", u"ほ", 'h', u"ぽ", u"ぽ"},
    {u"分", u"ふん", 'h', u"ぷん", u"ぷん", true},
    {u"敗", u"はい", 'h', u"ぱい", u"ぱい"},
    {u"品", u"ひん", 'h', u"ぴん", u"ぴん"},
    {u"編", u"へん", 'h', u"ぺん", u"ぺん"},
    {u"版", u"はん", 'h', u"ぱん", u"ぱん"},
    {u"回", u"かい", 'k'},
    {u"階", u"かい", 'k', u"がい"},
    {u"個", u"こ", 'k'},
    {u"ヶ月", u"かげつ", 'k'},
    {u"か月", u"かげつ", 'k'},
    {u"カ月", u"かげつ", 'k'},
    {u"ヵ月", u"かげつ", 'k'},
    {u"箇月", u"かげつ", 'k'},
    {u"件", u"けん", 'k'},
    {u"軒", u"けん", 'k', u"げん"},
    {u"曲", u"きょく", 'k'},
    {u"局", u"きょく", 'k'},
    {u"級", u"きゅう", 'k'},
    {u"校", u"こう", 'k'},
    {u"国", u"こく", 'k'},
    {u"課", u"か", 'k'},
    {u"巻", u"かん", 'k'},
    {u"缶", u"かん", 'k'},
    {u"機", u"き", 'k'},
    {u"期", u"き", 'k'},
    {u"ヶ国", u"かこく", 'k'},
    {u"ヶ年", u"かねん", 'k'},
    {u"か年", u"かねん", 'k'},
    {u"カ年", u"かねん", 'k'},
    {u"ヵ年", u"かねん", 'k'},
    {u"ケ年", u"かねん", 'k'},
    {u"箇年", u"かねん", 'k'},
    {u"カ国", u"かこく", 'k'},
    {u"ヶ所", u"かしょ", 'k'},
    {u"カ所", u"かしょ", 'k'},
    {u"ケ月", u"かげつ", 'k'},
    {u"ケ所", u"かしょ", 'k'},
    {u"ヵ所", u"かしょ", 'k'},
    {u"か所", u"かしょ", 'k'},
    {u"箇所", u"かしょ", 'k'},
    {u"ケ国", u"かこく", 'k'},
    {u"ヵ国", u"かこく", 'k'},
    {u"か国", u"かこく", 'k'},
    {u"冊", u"さつ", 's'},
    {u"周", u"しゅう", 's'},
    {u"周年", u"しゅうねん", 's'},
    {u"週", u"しゅう", 's'},
    {u"週間", u"しゅうかん", 's'},
    {u"歳", u"さい", 's'},
    {u"才", u"さい", 's'},
    {u"足", u"そく", 's', u"ぞく"},
    {u"首", u"しゅ", 's'},
    {u"審", u"しん", 's'},
    {u"戦", u"せん", 's'},
    {u"石", u"せき", 's'},
    {u"世紀", u"せいき", 's'},
    {u"隻", u"せき", 's'},
    {u"席", u"せき", 's'},
    {u"種", u"しゅ", 's'},
    {u"頭", u"とう", 't'},
    {u"通", u"つう", 't'},
    {u"点", u"てん", 't'},
    {u"等", u"とう", 't'},
    {u"着", u"ちゃく", 't'},
    {u"丁", u"ちょう", 't'},
    {u"党", u"とう", 't'},
};

const Counter* FindCounter(std::u16string_view surface) {
  for (const Counter& c : kCounters) {
    if (surface == c.surface) return &c;
  }
  return nullptr;
}

// いち ろく はち じゅう ひゃく lose their last mora before k s t h.
std::u16string Geminated(const NumberReading& n) {
  switch (n.lastUnit) {
    case 1:
      return u"いっ";
    case 6:
      return u"ろっ";
    case 8:
      return u"はっ";
    case 10:
      return u"じゅっ";
    case 100:
      return n.last.substr(0, n.last.size() - 1) + u"っ";
  }
  return n.last;
}

bool Geminates(const NumberReading& n, char row) {
  switch (n.lastUnit) {
    case 1:
    case 8:
    case 10:
      return true;
    case 6:
    case 100:
      return row == 'k' || row == 'h';
  }
  return false;
}

const char16_t* const kNativeCounts[] = {nullptr,   u"ひとつ", u"ふたつ", u"みっつ", u"よっつ",
                                         u"いつつ", u"むっつ", u"ななつ", u"やっつ", u"ここのつ"};
const char16_t* const kDaysOfMonth[] = {nullptr,   u"ついたち", u"ふつか", u"みっか",
                                        u"よっか", u"いつか",   u"むいか", u"なのか",
                                        u"ようか", u"ここのか", u"とおか"};

// The reading of a number followed by a counter, or nullopt when the
// counter has no special form.
std::optional<std::u16string> CountReading(const WrittenNumber& w, const NumberReading& n,
                                           std::u16string_view counter) {
  int64_t v = w.value;
  int64_t lastDigit = n.lastUnit < 10 ? n.lastUnit : 0;
  std::u16string whole = n.head + n.last;
  if (counter == u"つ" && v >= 1 && v <= 9) return std::u16string(kNativeCounts[v]);
  if (counter == u"人") {
    if (v == 1) return std::u16string(u"ひとり");
    if (v == 2) return std::u16string(u"ふたり");
    if (lastDigit == 4) return n.head + u"よにん";
    if (lastDigit == 7) return n.head + u"しちにん";
    return whole + u"にん";
  }
  if (counter == u"日間") {
    // The days counted as a time take the days' native forms (三日間 みっかかん).
    std::optional<std::u16string> days = CountReading(w, n, u"日");
    return *days + u"かん";
  }
  if (counter == u"日") {
    // 一日 is mostly a day's time (いちにち, 一日中), １日 the first of the month.
    if (v == 1) return std::u16string(u"いちにち");
    if (v >= 1 && v <= 10) return std::u16string(kDaysOfMonth[v]);
    if (v == 20) return std::u16string(u"はつか");
    if (lastDigit == 4 && v < 100) return n.head + u"よっか";
    if (lastDigit == 7) return n.head + u"しちにち";
    if (lastDigit == 9) return n.head + u"くにち";
    return whole + u"にち";
  }
  if (counter == u"時" || counter == u"時間") {
    std::u16string base = counter == u"時" ? u"じ" : u"じかん";
    if (lastDigit == 4) return n.head + u"よ" + base;
    if (lastDigit == 7) return n.head + u"しち" + base;
    if (lastDigit == 9) return n.head + u"く" + base;
    return whole + base;
  }
  if ((counter == u"歳" || counter == u"才") && v == 20) return std::u16string(u"はたち");
  if (counter == u"年" && lastDigit == 4) return n.head + u"よねん";
  if (counter == u"円" && lastDigit == 4) return n.head + u"よえん";
  const Counter* c = FindCounter(counter);
  if (!c) return std::nullopt;
  if (Geminates(n, c->row)) {
    return n.head + Geminated(n) + (c->row == 'h' ? c->geminated : c->reading);
  }
  if (c->afterThree && (lastDigit == 3 || (lastDigit == 4 && c->afterFourToo))) {
    return whole + c->afterThree;
  }
  return whole + c->reading;
}

// The consonant row ('k', 's', 't', 'h') of a katakana reading's first
// sound when it is unvoiced, or 0.
char UnvoicedRow(std::u16string_view katakana) {
  if (katakana.empty()) return 0;
  char16_t c = katakana[0];
  if (c == u'ヵ' || c == u'ヶ') return 'k';
  const std::pair<std::u16string_view, char> rows[] = {
      {u"カキクケコ", 'k'}, {u"サシスセソ", 's'}, {u"タチツテト", 't'}, {u"ハヒフヘホ", 'h'}};
  for (auto [kana, row] : rows) {
    if (kana.find(c) != std::u16string_view::npos) return row;
  }
  return 0;
}

// One Sino-Japanese syllable: a kana, a small ャ ュ ョ, then at most one of
// ン ツ チ キ ク イ ウ ー (シツ, トク, ケン, テ); native words (キレ, トオリ)
// do not have this shape.
bool IsOneSinoSyllable(std::u16string_view katakana) {
  size_t i = 0;
  if (i >= katakana.size() || katakana[i] < u'ァ' || katakana[i] > u'ヶ') return false;
  ++i;
  if (i < katakana.size() && (katakana[i] == u'ャ' || katakana[i] == u'ュ' || katakana[i] == u'ョ'))
    ++i;
  if (i < katakana.size() &&
      std::u16string_view(u"ンツチキクイウー").find(katakana[i]) != std::u16string_view::npos)
    ++i;
  return i == katakana.size();
}

// ハ ヒ フ ヘ ホ as パ ピ プ ペ ポ.
std::u16string HalfVoiced(std::u16string katakana) {
  if (UnvoicedRow(katakana) == 'h') katakana[0] = static_cast<char16_t>(katakana[0] + 2);
  return katakana;
}

std::u16string KatakanaOf(std::u16string_view hiragana) {
  std::u16string out(hiragana);
  for (char16_t& c : out) {
    if (IsHiragana(c)) c = static_cast<char16_t>(c + 0x60);
  }
  return out;
}

bool IsLatinWord(std::u16string_view surface) {
  for (char16_t c : surface) {
    bool latin = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                 (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ');
    if (!latin) return false;
  }
  return !surface.empty();
}

std::u16string LettersSaidLong(std::u16string katakana) {
  for (size_t i = 0; i + 1 < katakana.size(); ++i) {
    bool h = i + 2 < katakana.size() && katakana[i + 2] == u'チ';  // H エイチ stays
    if ((katakana[i] == u'エ' || katakana[i] == u'ケ') && katakana[i + 1] == u'イ' && !h)
      katakana[i + 1] = u'ー';
  }
  return katakana;
}

std::u16string MorphemeReading(const Morpheme& m) {
  return m.reading.empty() ? m.surface : m.reading;
}

// Longest first where one spelling begins another.
const std::pair<const char16_t*, const char16_t*> kOldSpellings[] = {
    {u"其処", u"そこ"},       {u"此処", u"ここ"},       {u"彼処", u"あそこ"}, {u"何処", u"どこ"},
    {u"其方", u"そちら"},     {u"此方", u"こちら"},     {u"其奴", u"そいつ"}, {u"此奴", u"こいつ"},
    {u"彼奴", u"あいつ"},     {u"其れ", u"それ"},       {u"此れ", u"これ"},   {u"其の", u"その"},
    {u"此の", u"この"},       {u"斯う", u"こう"},       {u"然う", u"そう"},   {u"乍ら", u"ながら"},
    {u"兎に角", u"とにかく"}, {u"兎も角", u"ともかく"}, {u"許り", u"ばかり"}, {u"可き", u"べき"},
    {u"丈", u"だけ"},
};

// True when text has a character an old spelling begins with; most texts
// have none.
bool HasOldSpellingStart(std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'其':
      case u'此':
      case u'彼':
      case u'何':
      case u'斯':
      case u'然':
      case u'乍':
      case u'兎':
      case u'許':
      case u'可':
      case u'丈':
        return true;
    }
  }
  return false;
}

// 丈 after hiragana is the particle だけ (それ丈, 出来る丈), but not after の
// or っ (思いの丈, 首っ丈 たけ); 丈夫, 背丈 keep their kanji.
bool TakeIsDake(std::u16string_view text, size_t i) {
  if (i == 0 || text[i - 1] < 0x3041 || text[i - 1] > 0x3096) return false;
  return text[i - 1] != u'の' && text[i - 1] != u'っ';
}

// The reading of morpheme i as its neighbours make it: the dictionary's in
// katakana, or a rule's in hiragana.
std::u16string ReadingInContext(const std::vector<Morpheme>& ms, size_t i) {
  const Morpheme& m = ms[i];
  if (m.surface == u"々" && i > 0 && m.space.empty()) return MorphemeReading(ms[i - 1]);
  if (const ReadingRule* rule = japanese::WordRule(ms, i)) return std::u16string(rule->reading);
  // The letters A and K are said エー and ケー (ＡＢＣ えーびーしー).
  if (IsLatinWord(m.surface) && !m.reading.empty()) return LettersSaidLong(m.reading);
  return MorphemeReading(m);
}

// True when katakana can be read as count Sino-Japanese syllables, one per
// kanji: a kana, a small ャ ュ ョ, then at most one of ン ツ チ キ ク イ ウ ー
// ッ. Native readings of one kanji mostly have more (カミ, ハシ, ツツミ).
bool HasSinoShape(std::u16string_view katakana, size_t count) {
  if (count == 0) return katakana.empty();
  if (katakana.empty() || katakana[0] < u'ァ' || katakana[0] > u'ヶ') return false;
  size_t i = 1;
  if (i < katakana.size() && (katakana[i] == u'ャ' || katakana[i] == u'ュ' || katakana[i] == u'ョ'))
    ++i;
  if (HasSinoShape(katakana.substr(i), count - 1)) return true;
  return i < katakana.size() &&
         std::u16string_view(u"ンツチキクイウーッ").find(katakana[i]) !=
             std::u16string_view::npos &&
         HasSinoShape(katakana.substr(i + 1), count - 1);
}

bool HasVoicedObstruent(std::u16string_view katakana) {
  return std::any_of(katakana.begin(), katakana.end(), IsVoicedKana);
}

// Kanji that end names of places in a native reading: marshes, lagoons,
// plateaus, moats, ends, valleys, islands, rivers, slopes and capes.
constexpr std::u16string_view kPlaceNameEnds = u"沢潟平堀尻谷島川坂崎";

// The second noun of a compound of two native nouns the dictionary split
// (山 + 寺 やま + てら; native: the reading is not one Sino-Japanese
// syllable per kanji) is mostly voiced (やまでら) when it begins with k, s,
// t or h and has no voiced obstruent yet; suffixes keep their sound (姉様
// あねさま). After a Sino-Japanese noun it is
// voiced about as often as not (事務机 じむづくえ, 外国為替 がいこくかわせ).
bool TakesRendaku(const std::vector<Morpheme>& ms, size_t i) {
  if (i == 0) return false;
  const Morpheme& m = ms[i];
  const Morpheme& before = ms[i - 1];
  if (!m.space.empty() || m.wordClass != WordClass::kNoun || !AllKanji(m.surface)) return false;
  // The native ends of places' names after a name of two kanji or more
  // the analysis has before them (佐久 + 平 さくだいら, 北見 + 沢, 明石 + 潟),
  // whatever the name's reading; other words after a name keep their sound
  // (広島 + 北, 池田 + 要 かなめ, a given name).
  const bool place = before.wordClass == WordClass::kProperNoun && i + 1 == ms.size() &&
                     m.surface.size() == 1 && before.surface.size() >= 2 &&
                     kPlaceNameEnds.find(m.surface[0]) != std::u16string_view::npos;
  if (!(before.wordClass == WordClass::kNoun || before.wordClass == WordClass::kVerbalNoun ||
        place) ||
      !AllKanji(before.surface))
    return false;
  if (!place && HasSinoShape(before.reading, before.surface.size())) return false;
  if (!UnvoicedRow(m.reading) || m.reading[0] == u'ヵ' || m.reading[0] == u'ヶ') return false;
  return !HasSinoShape(m.reading, m.surface.size()) && !HasVoicedObstruent(m.reading);
}

// Words that are voiced whenever they end a compound, after native and
// Sino-Japanese words and loanwords alike (車両 + 会社 しゃりょうがいしゃ,
// 運動 + 不足 うんどうぶそく, うさぎ + 小屋 うさぎごや), with their reading
// alone.
const std::pair<std::u16string_view, std::u16string_view> kVoicedAtTheEnd[] = {
    {u"会社", u"カイシャ"}, {u"小屋", u"コヤ"},   {u"部屋", u"ヘヤ"},   {u"不足", u"フソク"},
    {u"試合", u"シアイ"},   {u"相撲", u"スモウ"}, {u"声", u"コエ"},     {u"皿", u"サラ"},
    {u"口", u"クチ"},       {u"星", u"ホシ"},     {u"深い", u"フカイ"}, {u"好き", u"スキ"},
    {u"本", u"ホン"},       {u"切れ", u"キレ"},   {u"貝", u"カイ"},     {u"買い", u"カイ"},
    {u"蜘蛛", u"クモ"},     {u"鯛", u"タイ"},     {u"箱", u"ハコ"},     {u"話", u"ハナシ"},
    {u"酒", u"サケ"},       {u"干し", u"ホシ"},   {u"型", u"カタ"},     {u"月", u"ツキ"},
    {u"寺", u"テラ"},       {u"鳥", u"トリ"},
};

// Words before which the end of a compound keeps its sound: prefixes that
// point at the thing (各部屋 かくへや, 当会社, お部屋).
constexpr std::u16string_view kUnvoicingPrefixes[] = {u"お", u"御", u"ご", u"各", u"同", u"当",
                                                      u"全", u"毎", u"両", u"本", u"貴", u"弊",
                                                      u"現", u"旧", u"諸", u"何"};

bool VoicedAtTheEnd(const std::vector<Morpheme>& ms, size_t i) {
  if (i == 0 || !ms[i].space.empty() || ms[i].surface.size() > 2) return false;
  const Morpheme& m = ms[i];
  const Morpheme& before = ms[i - 1];
  // 所 after a verbal noun, the place where it is done (休憩所 きゅうけいじょ,
  // 観測所).
  bool listed =
      m.surface == u"所" && m.reading == u"ショ" && before.wordClass == WordClass::kVerbalNoun;
  // Every morpheme after another comes here, and few begin a word listed.
  static const std::bitset<0x10000> kFirsts = [] {
    std::bitset<0x10000> firsts;
    for (auto [surface, reading] : kVoicedAtTheEnd) firsts.set(surface[0]);
    return firsts;
  }();
  if (!m.surface.empty() && kFirsts.test(m.surface[0])) {
    for (auto [surface, reading] : kVoicedAtTheEnd) {
      if (m.surface == surface) {
        listed = m.reading == reading;
        break;
      }
    }
  }
  if (!listed) return false;
  if (IsNumeral(before) || IsGrammatical(before.wordClass) || before.surface.empty()) return false;
  for (std::u16string_view p : kUnvoicingPrefixes) {
    if (before.surface == p) return false;
  }
  // A verb or an adjective that ends its form describes the word rather
  // than makes a compound with it (黄色い声 きいろいこえ, いける口).
  return !(before.wordClass == WordClass::kOther &&
           std::u16string_view(u"いうくすつぬふむゆるぐずづぶ").find(before.surface.back()) !=
               std::u16string_view::npos);
}

// Two on readings joined: つ and ち before k, s, t, h sounds become っ, and h
// after っ becomes p (圧 あつ + 迫 はく あっぱく, 日 にち + 記 き にっき), as
// after ん mostly (温 おん + 風 ふう おんぷう; 新聞 しんぶん is rarer). く and
// き before k change about as often as they do not (学校 がっこう, 液果
// えきか), so they stay. Both in hiragana.
void JoinOnReadings(std::u16string& left, std::u16string& right) {
  if (left.size() < 2 || right.empty()) return;
  char16_t last = left.back();
  char row = UnvoicedRow(KatakanaOf(right.substr(0, 1)));
  if (!row) return;
  if (last == u'つ' || last == u'ち')
    left.back() = u'っ';
  else if (last != u'ん' || row != 'h')
    return;
  if (row == 'h') right[0] = static_cast<char16_t>(right[0] + 2);
}

// A kun reading without its okurigana (はか.る はか).
std::u16string_view KunStem(std::u16string_view kun) { return kun.substr(0, kun.find(u'.')); }

// Whether two hiragana are of one consonant row (む み め も ま).
bool SameKanaRow(char16_t a, char16_t b) {
  static constexpr std::u16string_view kRows[] = {
      u"あいうえお",   u"かきくけこ", u"がぎぐげご", u"さしすせそ", u"ざじずぜぞ",
      u"たちつてとっ", u"だぢづでど", u"なにぬねの", u"はひふへほ", u"ばびぶべぼ",
      u"ぱぴぷぺぽ",   u"まみむめも", u"やゆよ",     u"らりるれろ", u"わをいう"};
  for (std::u16string_view row : kRows) {
    if (row.find(a) != std::u16string_view::npos && row.find(b) != std::u16string_view::npos)
      return true;
  }
  return false;
}

// The kun reading whose okurigana the text after the kanji begins with
// (its last kana conjugated, or with more of the word written in kana),
// then the on reading, then the first kun reading, without okurigana.
std::u16string ReadingOfKanji(const KanjiReading& r, std::u16string_view after) {
  for (const std::u16string& kun : r.kun) {
    size_t dot = kun.find(u'.');
    if (dot == std::u16string::npos) continue;
    if (after.starts_with(std::u16string_view(kun).substr(dot + 1))) return kun.substr(0, dot);
  }
  // A verb's last kana changes with its form (たの.む: 憑み たのみ).
  for (const std::u16string& kun : r.kun) {
    size_t dot = kun.find(u'.');
    if (dot == std::u16string::npos) continue;
    std::u16string_view okurigana = std::u16string_view(kun).substr(dot + 1);
    if (okurigana.empty() || after.size() < okurigana.size()) continue;
    size_t last = okurigana.size() - 1;
    if (after.substr(0, last) == okurigana.substr(0, last) &&
        SameKanaRow(after[last], okurigana[last]))
      return kun.substr(0, dot);
  }
  // The text may write more of the word in kana than the kanji's reading
  // leaves out (擽ぐったい for くすぐ.ったい): that kana is not read twice.
  for (const std::u16string& kun : r.kun) {
    size_t dot = kun.find(u'.');
    if (dot == std::u16string::npos || dot < 2) continue;
    std::u16string_view okurigana = std::u16string_view(kun).substr(dot + 1);
    for (size_t keep = dot - 1; keep > 0; --keep) {
      std::u16string_view written = std::u16string_view(kun).substr(keep, dot - keep);
      if (after.starts_with(written) && after.substr(written.size()).starts_with(okurigana))
        return kun.substr(0, keep);
    }
  }
  if (!r.on.empty()) return r.on;
  if (r.kun.empty()) return std::u16string();
  return std::u16string(KunStem(r.kun[0]));
}

// How many kana at the start of morpheme i only repeat the end of the
// reading of the kanji word before it: the okurigana the dictionary has
// already read with the word (押売 おしうり + り, 為 ため + め, 隠 かくれ +
// れる). Particles and today's auxiliaries are words of their own (国 + に),
// except a particle that ends the text (早死 はやじに + に).
size_t RepeatedOkurigana(const std::vector<Morpheme>& ms, size_t i) {
  if (i == 0) return 0;
  const Morpheme& m = ms[i];
  const Morpheme& before = ms[i - 1];
  if (!m.space.empty() || m.surface.empty() || !IsHiragana(m.surface[0])) return 0;
  if (m.surface.size() > 1) {
    // Longer kana only after a verb's stem (隠 かくれ + れる), never after a
    // noun (金属 + くず, 心配 + いらない).
    if (before.wordClass != WordClass::kOther || m.wordClass != WordClass::kOther) return 0;
    for (char16_t c : m.surface) {
      if (!IsHiragana(c)) return 0;
    }
  }
  if (m.wordClass == WordClass::kAuxiliary) return 0;
  if (m.wordClass == WordClass::kParticle && i + 1 < ms.size()) return 0;
  if (before.surface.empty() || !IsKanji(before.surface.back()) || before.reading.empty()) return 0;
  if (m.reading.size() < m.surface.size() && m.surface.size() > 1) return 0;
  return before.reading.back() == m.surface[0] + 0x60 ? 1 : 0;
}

// The morphemes a split compound is made of: all but numbers, counters and the grammatical
// words.
bool OnCompoundClass(WordClass c) {
  return c != WordClass::kNumeral && c != WordClass::kCounter && c != WordClass::kParticle &&
         c != WordClass::kAuxiliary && c != WordClass::kOldAuxiliary;
}

// True when a word of one kanji is read as one Sino-Japanese syllable that
// is the kanji's on reading or none of its kun readings: 時 とき, 口 くち and
// 日 び (-び, after another word) only look like on readings.
bool IsReadInOn(const Morpheme& m, const KanjiReadings& kanji) {
  if (!IsOneSinoSyllable(m.reading)) return false;
  auto it = kanji.find(m.surface[0]);
  if (it == kanji.end()) return true;
  std::u16string hiragana = KatakanaToHiragana(m.reading);
  if (hiragana == it->second.on) return true;
  for (const std::u16string& kun : it->second.kun) {
    std::u16string_view stem = KunStem(kun);
    if (stem == hiragana || (stem.starts_with(u'-') && stem.substr(1) == hiragana)) return false;
  }
  return true;
}

// True when a run of single kanji ending at to ends in the unit of a
// municipality or a ward (市 区 町 村 郡) after a name the dictionary has:
// the whole is a place's name, not a compound of the kanji.
bool NamesAPlace(const std::vector<Morpheme>& ms, size_t to) {
  constexpr std::u16string_view kUnits = u"市区町村郡";
  return ms[to - 1].surface.size() == 1 &&
         kUnits.find(ms[to - 1].surface[0]) != std::u16string_view::npos &&
         ms[to - 2].wordClass == WordClass::kProperNoun;
}

}  // namespace

bool HasOnReadingShape(std::u16string_view katakana, std::u16string_view surface) {
  size_t kanji = 0;
  for (char16_t c : surface) kanji += IsKanji(c) && c != u'々';
  return kanji > 0 && HasSinoShape(katakana, kanji);
}

bool IsNounClass(WordClass c) {
  switch (c) {
    case WordClass::kNoun:
    case WordClass::kNounSuffix:
    case WordClass::kVerbalNoun:
    case WordClass::kNumeral:
    case WordClass::kCounter:
    case WordClass::kPronoun:
    case WordClass::kPersonName:
    case WordClass::kProperNoun:
      return true;
    default:
      return false;
  }
}

bool IsVoicedKana(char16_t c) {
  // They lie between ガ and ボ: one bit each, by the distance from ガ.
  static constexpr uint64_t kVoiced = [] {
    uint64_t bits = 0;
    for (char16_t k : std::u16string_view(u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ"))
      bits |= uint64_t{1} << (k - u'ガ');
    return bits;
  }();
  const unsigned offset = static_cast<unsigned>(c) - u'ガ';  // wraps below ガ
  return offset < 64 && ((kVoiced >> offset) & 1) != 0;
}

std::u16string KatakanaToHiragana(std::u16string_view text) {
  std::u16string out(text);
  ToHiraganaInPlace(out);
  return out;
}

bool HasHalfWidthKatakana(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; });
}

std::u16string WidenHalfWidthKatakana(std::u16string_view text) {
  auto halfWidth = [](char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; };
  if (!HasHalfWidthKatakana(text)) return std::u16string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    while (end < text.size() && halfWidth(text[end])) ++end;
    if (end == i) {
      out += text[i++];
      continue;
    }
    // Only the run: the compatibility forms of full-width letters and digits
    // are words of the dictionary as they are (ＣＤ, ２５日).
    icu::UnicodeString run(false, text.data() + i, static_cast<int32_t>(end - i));
    icu::UnicodeString wide = U_SUCCESS(status) ? nfkc->normalize(run, status) : run;
    for (int32_t k = 0; k < wide.length(); ++k) {
      char16_t c = wide.charAt(k);
      out += c == 0x3099 ? u'゛' : c == 0x309A ? u'゜' : c;
    }
    i = end;
  }
  return out;
}

std::optional<std::u16string> KanaTextReading(std::u16string_view text) {
  auto kana = [](char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || c == u'ゝ' || c == u'ゞ' ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE) || c == u'・';
  };
  // Most texts have kanji: they are told before anything is made.
  if (!std::all_of(text.begin(), text.end(), kana)) return std::nullopt;
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'・') continue;
    out += c >= 0x30A1 && c <= 0x30F6 ? static_cast<char16_t>(c - 0x60) : c;
  }
  return out;
}

std::u16string KanaForOldSpellings(std::u16string_view text) {
  if (!HasOldSpellingStart(text)) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [old, kana] : kOldSpellings) {
      std::u16string_view o(old);
      if (text.substr(i, o.size()) != o) continue;
      if (o == u"丈" && !TakeIsDake(text, i)) continue;
      out += kana;
      i += o.size();
      replaced = true;
      break;
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

bool SplitsOldSpelling(std::u16string_view text, const std::vector<Morpheme>& morphemes) {
  if (!HasOldSpellingStart(text) || KanaForOldSpellings(text) == text) return false;
  size_t at = 0;
  for (const Morpheme& m : morphemes) {
    at += m.space.size();
    for (const auto& [old, kana] : kOldSpellings) {
      std::u16string_view o(old);
      if (text.substr(at, o.size()) == o && m.surface.size() > o.size() && !m.reading.empty())
        return false;
    }
    at += m.surface.size();
  }
  return true;
}

std::u16string JoinJapaneseReading(const std::vector<Morpheme>& morphemes) {
  std::u16string out;
  // Where a number after 何 なん begins: its ひゃく and せん are voiced
  // there as after さん (何百 なんびゃく, 何千 なんぜん).
  size_t afterNan = std::u16string::npos;
  auto voiceAfterNan = [&] {
    if (afterNan == std::u16string::npos) return;
    std::u16string_view number = std::u16string_view(out).substr(afterNan);
    if (number.starts_with(u"ひゃく") || number.starts_with(u"せん"))
      out[afterNan] = static_cast<char16_t>(out[afterNan] + 1);
    afterNan = std::u16string::npos;
  };
  for (size_t i = 0; i < morphemes.size(); ++i) {
    voiceAfterNan();
    const Morpheme& m = morphemes[i];
    // A middle dot between words is not said.
    if (m.surface == u"・") continue;
    size_t repeated = RepeatedOkurigana(morphemes, i);
    if (repeated == m.surface.size()) continue;
    out += m.space;
    if (!IsNumeral(m)) {
      std::u16string reading = ReadingInContext(morphemes, i);
      ToHiraganaInPlace(reading);
      if (repeated) reading.erase(0, repeated);
      if (TakesRendaku(morphemes, i) || VoicedAtTheEnd(morphemes, i))
        reading[0] = static_cast<char16_t>(reading[0] + 1);
      // After the sound changes, which look at the dictionary's reading.
      if (const ReadingRule* rule = japanese::WordStartRule(m.surface, reading))
        reading.replace(0, rule->given->size(), rule->reading);
      // Nor inside a word the dictionary does not know (アーツ・アンド).
      std::erase(reading, u'・');
      out += reading;
      continue;
    }
    // A run of numeral morphemes is read as one number.
    if (i > 0 && m.space.empty() && morphemes[i - 1].surface == u"何" && out.ends_with(u"なん"))
      afterNan = out.size();
    size_t end = i;
    std::u16string written;
    while (end < morphemes.size() && IsNumeral(morphemes[end]) &&
           (end == i || morphemes[end].space.empty())) {
      written += morphemes[end].surface;
      ++end;
    }
    std::optional<WrittenNumber> number = ParseNumber(written);
    // 何 before a counter in h takes the counter's form after さん, as なん
    // ends the same way (何本 なんぼん, 何杯 なんばい, 何泊 なんぱく); before
    // the others (何階 なんかい, 何足) dictionaries keep the plain form.
    if (!number && written == u"何" && morphemes[i].reading == u"ナン" && end < morphemes.size() &&
        morphemes[end].space.empty()) {
      const Counter* c = FindCounter(morphemes[end].surface);
      if (c && c->row == 'h' && c->afterThree) {
        out += u"なん";
        out += c->afterThree;
        i = end;
        continue;
      }
    }
    if (!number) {
      for (size_t k = i; k < end; ++k) {
        if (k > i) out += morphemes[k].space;
        out += KatakanaToHiragana(MorphemeReading(morphemes[k]));
      }
      i = end - 1;
      continue;
    }
    NumberReading reading = ReadNumber(*number);
    if (end < morphemes.size() && morphemes[end].space.empty()) {
      std::u16string counter = morphemes[end].surface;
      std::optional<std::u16string> counted = CountReading(*number, reading, counter);
      // Two-morpheme counters (ヶ + 月, 時 + 間).
      if (!counted && end + 1 < morphemes.size() && morphemes[end + 1].space.empty()) {
        counter += morphemes[end + 1].surface;
        counted = CountReading(*number, reading, counter);
        if (counted) ++end;
      }
      if (counted) {
        out += *counted;
        i = end;
        continue;
      }
      const Morpheme& next = morphemes[end];
      if (const ReadingRule* rule = japanese::NumberRule(written, next)) {
        out += rule->reading;
        continue;
      }
      // Counters and words the table lacks: いち ろく はち じゅう ひゃく lose
      // their last sound before a Sino-Japanese syllable in k s t h (一失
      // いっしつ, 一手 いって); for words other than counters only after 一.
      bool onlyOne = written == u"一" || written == u"１" || written == u"1";
      char row = UnvoicedRow(next.reading);
      bool isCounter = next.wordClass == WordClass::kCounter;
      if (row && IsNounClass(next.wordClass) && IsOneSinoSyllable(next.reading) &&
          (isCounter ? Geminates(reading, row) : onlyOne)) {
        out += reading.head + Geminated(reading) +
               KatakanaToHiragana(row == 'h' ? HalfVoiced(next.reading) : next.reading);
        i = end;
        continue;
      }
    }
    out += reading.head + reading.last;
    i = end - 1;
  }
  voiceAfterNan();
  return out;
}

std::u16string JoinDictionaryReadings(const std::vector<Morpheme>& morphemes) {
  std::u16string out;
  for (const Morpheme& m : morphemes) out += m.space + KatakanaToHiragana(MorphemeReading(m));
  return out;
}

bool IsWrittenNumber(const std::vector<Morpheme>& morphemes) {
  std::u16string written;
  for (const Morpheme& m : morphemes) {
    if (!IsNumeral(m) || (!written.empty() && !m.space.empty())) return false;
    written += m.surface;
  }
  // Kanji digits without a unit are mostly words of their own (七五三
  // しちごさん, 三三五五), whatever their length.
  const bool unit = written.find_first_of(u"十百千万億兆") != std::u16string::npos;
  std::optional<WrittenNumber> n = ParseNumber(written);
  return n && (unit || n->inDigits);
}

bool HasPersonName(const std::vector<Morpheme>& morphemes) {
  for (const Morpheme& m : morphemes) {
    if (m.wordClass == WordClass::kPersonName) return true;
  }
  return false;
}

void ReadSplitCompoundsInOn(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji) {
  if (!kanji) return;
  // A kanji the dictionary does not know, as a word of its own, is a word
  // of the compound around it, to be read in on with the others (西 + 予 +
  // 市 せいよし, not にしよし); before kana it is a word with its okurigana
  // (緊める), which FillUnreadKanji reads in kun.
  for (size_t k = 0; k < morphemes.size(); ++k) {
    Morpheme& m = morphemes[k];
    if (!m.reading.empty() || m.surface.size() != 1 || !IsKanji(m.surface[0]) ||
        m.surface[0] == u'々')
      continue;
    const bool kanaAfter = k + 1 < morphemes.size() && !morphemes[k + 1].surface.empty() &&
                           (IsHiragana(morphemes[k + 1].surface[0]) ||
                            japanese::IsKatakana(morphemes[k + 1].surface[0]));
    if (kanaAfter) continue;
    auto it = kanji->find(m.surface[0]);
    if (it != kanji->end() && !it->second.on.empty()) m.reading = KatakanaOf(it->second.on);
  }
  auto single = [](const Morpheme& m) {
    return m.surface.size() == 1 && IsKanji(m.surface[0]) && m.surface[0] != u'々' &&
           OnCompoundClass(m.wordClass) && !m.reading.empty();
  };
  // Only runs of two or more change; most texts have none, and need not
  // look up their kanji.
  bool run = false;
  for (size_t k = 1; k < morphemes.size() && !run; ++k)
    run = single(morphemes[k - 1]) && single(morphemes[k]) && morphemes[k].space.empty();
  if (!run) return;
  auto kanjiAt = [&](size_t k, bool last) {
    const std::u16string& t = morphemes[k].surface;
    return !t.empty() && IsKanji(last ? t.back() : t.front());
  };
  auto firstOn = [&](const Morpheme& m) {
    auto it = kanji->find(m.surface[0]);
    return it != kanji->end() && it->second.on == KatakanaToHiragana(m.reading);
  };
  // Sound changes between the on readings of morphemes k and k + 1.
  auto join = [&](size_t k) {
    std::u16string left = KatakanaToHiragana(morphemes[k].reading);
    std::u16string right = KatakanaToHiragana(morphemes[k + 1].reading);
    JoinOnReadings(left, right);
    morphemes[k].reading = KatakanaOf(left);
    morphemes[k + 1].reading = KatakanaOf(right);
  };
  // Runs of kanji all read in kun are native compounds where they are nouns
  // or pronouns standing alone (犬 + 萩 いぬはぎ, 私 + 達 わたしたち) or one
  // kanji repeated (粘 + 粘 ねばねば); where a verb's or a name's reading is in
  // them (燃 もえ + 素 ねんそ, 修 おさむ + 営), or they stand among other kanji
  // words, they are mostly an unknown compound read in on.
  auto nativeCompound = [&](size_t from, size_t to) {
    bool nouns = true, repeated = true;
    for (size_t k = from; k < to; ++k) {
      WordClass c = morphemes[k].wordClass;
      nouns = nouns &&
              (c == WordClass::kNoun || c == WordClass::kNounSuffix || c == WordClass::kPronoun);
      repeated = repeated && morphemes[k].surface == morphemes[from].surface;
    }
    return nouns || repeated;
  };
  std::vector<bool> onReading;  // of the run's morphemes
  for (size_t i = 0; i < morphemes.size();) {
    size_t end = i;
    while (end < morphemes.size() && single(morphemes[end]) &&
           (end == i || morphemes[end].space.empty()))
      ++end;
    // A name of single kanji before its unit (周 + 南 + 市) is a run of its
    // own: the unit keeps its reading, the name's kanji go as any others.
    if (end - i >= 3 && NamesAPlace(morphemes, end)) --end;
    onReading.clear();
    for (size_t k = i; k < end; ++k) onReading.push_back(IsReadInOn(morphemes[k], *kanji));
    const size_t onShaped = std::count(onReading.begin(), onReading.end(), true);
    const bool alone =
        (i == 0 || !kanjiAt(i - 1, true)) && (end == morphemes.size() || !kanjiAt(end, false));
    if (end - i >= 2 && NamesAPlace(morphemes, end)) {
      // A place's name keeps its own readings (堺 + 市 さかいし, 南 + 区
      // みなみく), which are mostly native ones.
    } else if (end - i == 2 && onShaped == 2 && alone) {
      // Two kanji read in on, a compound of their own: its sound change too
      // (欝 うつ + 積 せき うっせき), where the first is read in the kanji's
      // first on reading (not 街 まち, 厚 あつ, which only look so). Next to
      // other kanji words they are mostly words of a longer compound (研究室
      // + 棟 しつとう).
      if (firstOn(morphemes[i])) join(i);
    } else if (end - i >= 2 && (onShaped > 0 || !alone || !nativeCompound(i, end))) {
      bool converted = false;
      for (size_t k = i; k < end; ++k) {
        Morpheme& m = morphemes[k];
        if (onReading[k - i]) continue;
        auto it = kanji->find(m.surface[0]);
        if (it == kanji->end() || it->second.on.empty()) continue;
        m.reading = KatakanaOf(it->second.on);
        converted = true;
      }
      if (converted) {
        for (size_t k = i; k + 1 < end; ++k) join(k);
      }
    }
    i = end > i ? end : i + 1;
  }
}

void ReadRepeatedKanjiInOn(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji) {
  if (!kanji) return;
  // Most texts have no 々, and need not look up their kanji.
  if (std::none_of(morphemes.begin(), morphemes.end(),
                   [](const Morpheme& m) { return m.surface.find(u'々') != std::u16string::npos; }))
    return;
  auto onOf = [&](char16_t c) -> const std::u16string* {
    auto it = kanji->find(c);
    return it == kanji->end() || it->second.on.empty() ? nullptr : &it->second.on;
  };
  auto plain = [](const Morpheme& m) {
    return m.space.empty() && !m.reading.empty() && m.wordClass != WordClass::kPersonName &&
           m.wordClass != WordClass::kProperNoun && OnCompoundClass(m.wordClass);
  };
  for (size_t i = 0; i + 1 < morphemes.size(); ++i) {
    // The kanji and its 々 as one word (先々) or as two (北 + 々).
    Morpheme& first = morphemes[i];
    const bool whole = first.surface.size() == 2 && first.surface[1] == u'々';
    const bool apart = first.surface.size() == 1 && morphemes[i + 1].surface == u"々" &&
                       morphemes[i + 1].space.empty();
    const size_t last = whole ? i + 1 : i + 2;
    if ((!whole && !apart) || last >= morphemes.size() || !IsKanji(first.surface[0]) ||
        first.surface[0] == u'々')
      continue;
    Morpheme& unit = morphemes[last];
    // Some dictionaries file the unit as a counter (月, 回); it is still
    // the Sino-Japanese word the repeat stands before.
    const bool unitPlain = plain(unit) || (unit.space.empty() && !unit.reading.empty() &&
                                           unit.wordClass == WordClass::kCounter);
    if (!plain(first) || !unitPlain || unit.surface.size() != 1 || !IsKanji(unit.surface[0]) ||
        unit.surface[0] == u'々' ||
        (last + 1 < morphemes.size() && morphemes[last + 1].space.empty() &&
         IsKanji(morphemes[last + 1].surface[0])))
      continue;
    const std::u16string* on = onOf(first.surface[0]);
    const std::u16string* unitOn = onOf(unit.surface[0]);
    if (!on || !unitOn) continue;
    std::u16string repeated = KatakanaToHiragana(first.reading);
    if (repeated.starts_with(*on)) {
      // The repeat is in on already (種々 しゅじゅ, 先々 せんせん); the unit
      // after it is the word's own kanji, in its first on reading where the
      // analysis gave it another one (月 がつ of the months, 相 しょう).
      if (IsReadInOn(unit, *kanji) && KatakanaToHiragana(unit.reading) != *unitOn)
        unit.reading = KatakanaOf(*unitOn);
      continue;
    }
    std::u16string left = *on, right = *on;
    JoinOnReadings(left, right);
    first.reading = KatakanaOf(whole ? left + right : left);
    if (!IsReadInOn(unit, *kanji)) unit.reading = KatakanaOf(*unitOn);
  }
}

void ReadZodiacYears(std::vector<Morpheme>& morphemes) {
  // The signs, their kun readings and their animals.
  static constexpr std::u16string_view kSigns[][3] = {
      {u"子", u"ネ", u"ネズミ"}, {u"丑", u"ウシ", u"ウシ"},     {u"寅", u"トラ", u"トラ"},
      {u"卯", u"ウ", u"ウサギ"}, {u"辰", u"タツ", u"タツ"},     {u"巳", u"ミ", u"ヘビ"},
      {u"午", u"ウマ", u"ウマ"}, {u"未", u"ヒツジ", u"ヒツジ"}, {u"申", u"サル", u"サル"},
      {u"酉", u"トリ", u"トリ"}, {u"戌", u"イヌ", u"イヌ"},     {u"亥", u"イ", u"イノシシ"}};
  for (size_t i = 0; i + 1 < morphemes.size(); ++i) {
    Morpheme& year = morphemes[i + 1];
    if (year.surface != u"年" || !year.space.empty()) continue;
    Morpheme& sign = morphemes[i];
    std::u16string katakana = KatakanaOf(sign.surface);
    for (const auto& [kanji, kun, animal] : kSigns) {
      if (sign.surface != kanji && katakana != animal) continue;
      if (sign.surface == kanji) sign.reading = std::u16string(kun);
      year.reading = u"ドシ";
      break;
    }
  }
}

void ModernizeKanaSpelling(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji) {
  if (!kanji) return;
  for (Morpheme& m : morphemes) {
    if (std::none_of(m.reading.begin(), m.reading.end(),
                     [](char16_t c) { return c == u'ヅ' || c == u'ヂ'; }) ||
        m.surface.find_first_of(u"づぢヅヂ") != std::u16string::npos)  // written so (基づく)
      continue;
    // What the word's kanji are read with: a つ or ち that voicing makes づ or
    // ぢ (月 三日月 みかづき, 血 鼻血 はなぢ, 続 つづ.く), or a ず or じ (預 あず.ける,
    // 図 ず). Words read apart from their kanji (梅雨 つゆ, 提灯 ちょうちん) have
    // neither, and keep their kana.
    bool tsu = false, chi = false, zu = false, ji = false, unknown = false;
    auto add = [&](std::u16string_view r) {
      tsu = tsu || r.starts_with(u"つ") || r.find(u'づ') != std::u16string_view::npos;
      chi = chi || r.starts_with(u"ち") || r.find(u'ぢ') != std::u16string_view::npos;
      zu = zu || r.find(u'ず') != std::u16string_view::npos;
      ji = ji || r.find(u'じ') != std::u16string_view::npos;
    };
    for (size_t i = 0; i < m.surface.size();) {
      UChar32 code;
      U16_NEXT(m.surface.data(), i, m.surface.size(), code);
      const char32_t c = static_cast<char32_t>(code);
      if (!IsKanji(c) || c == U'々') continue;
      auto it = kanji->find(c);
      if (it == kanji->end()) {
        unknown = true;
        break;
      }
      add(it->second.on);
      for (const std::u16string& kun : it->second.kun) add(kun);
    }
    if (unknown) continue;
    // A ヅ after a ツ repeats it (つれづれ, ちぢむ).
    bool tsuBefore = false, chiBefore = false;
    for (char16_t& k : m.reading) {
      if (k == u'ヅ' && zu && !tsu && !tsuBefore) k = u'ズ';
      if (k == u'ヂ' && ji && !chi && !chiBefore) k = u'ジ';
      tsuBefore = tsuBefore || k == u'ツ';
      chiBefore = chiBefore || k == u'チ';
    }
  }
}

void UnvoiceNativeStart(std::vector<Morpheme>& morphemes, const KanjiReadings* kanji) {
  if (!kanji || morphemes.empty()) return;
  Morpheme& m = morphemes[0];
  if (m.surface.empty() || !IsKanji(m.surface[0]) || m.surface[0] == u'々' || m.reading.empty() ||
      m.wordClass == WordClass::kPronoun)
    return;
  if (!IsVoicedKana(m.reading[0])) return;
  std::u16string voiced = KatakanaToHiragana(m.reading);
  auto it = kanji->find(m.surface[0]);
  // On readings begin voiced of their own (断 だん, 示 じ).
  if (it == kanji->end() || (!it->second.on.empty() && voiced.starts_with(it->second.on))) return;
  std::u16string unvoiced = voiced;
  unvoiced[0] = static_cast<char16_t>(unvoiced[0] - 1);
  bool unvoicedKun = false;
  for (const std::u16string& kun : it->second.kun) {
    std::u16string_view stem = KunStem(kun);
    if (stem.empty()) continue;
    const std::vector<std::u16string>& after = it->second.kunAfterAWord;
    if (stem[0] == voiced[0] && std::find(after.begin(), after.end(), kun) == after.end()) return;
    unvoicedKun = unvoicedKun || std::u16string_view(unvoiced).starts_with(stem);
  }
  if (unvoicedKun) m.reading[0] = static_cast<char16_t>(m.reading[0] - 1);
}

std::u16string FillUnreadKanji(std::u16string_view reading, const KanjiReadings* kanji) {
  // Most readings are kana through and through, and come back as they are.
  const std::bitset<0x10000>& ruled = japanese::UnreadCharacterRuleStarts();
  auto leftAsItIs = [&](char16_t c) {
    return !U16_IS_SURROGATE(c) && !IsKanji(c) && !ruled.test(c);
  };
  if (std::all_of(reading.begin(), reading.end(), leftAsItIs)) return std::u16string(reading);
  std::u16string out;
  out.reserve(reading.size());
  std::u16string previous;  // what the kanji before read, for a 々 after it
  for (size_t i = 0; i < reading.size();) {
    const size_t start = i;
    UChar32 code;
    U16_NEXT(reading.data(), i, reading.size(), code);
    const char32_t c = static_cast<char32_t>(code);
    // Signs kanjidic2 has no entry for (〆).
    if (const ReadingRule* rule = japanese::UnreadCharacterRule(reading.substr(start, i - start))) {
      out += rule->reading;
      previous.clear();
      continue;
    }
    if (!IsKanji(c)) {
      out.append(reading.substr(start, i - start));
      previous.clear();
      continue;
    }
    std::u16string kana;
    if (c == U'々') {
      kana = previous;
    } else if (kanji) {
      auto it = kanji->find(c);
      if (it != kanji->end()) kana = ReadingOfKanji(it->second, reading.substr(i));
    }
    if (kana.empty()) return std::u16string();
    if (!previous.empty() && c != U'々' && out.ends_with(previous)) {
      std::u16string left = previous;
      JoinOnReadings(left, kana);
      out.replace(out.size() - previous.size(), previous.size(), left);
    }
    out += kana;
    previous = std::move(kana);
  }
  return out;
}

}  // namespace mrv
