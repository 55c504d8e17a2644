// Hiragana readings for "MSIME.Japan" from MeCab. The dictionary is loaded
// (memory-mapped) once per process; a session is a tagger and a lattice on
// it, so making one costs next to nothing and sessions on other threads
// parse in parallel.
#include <mecab.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "languages/japanese_reading.h"
#include "languages/kanji_readings.h"
#include "languages/linux/mecab_feature_file.h"
#include "languages/mecab_dictionaries.h"
#include "languages/reading_provider.h"
#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace mrv {

const char* MecabDictionaryName(MecabDictionaryKind kind) {
  switch (kind) {
    case MecabDictionaryKind::kUnidic:
      return "UniDic";
    case MecabDictionaryKind::kNaistJdic:
      return "NAIST-jdic";
    case MecabDictionaryKind::kIpadic:
      return "IPADIC";
  }
  return "";
}

std::vector<MecabDictionary> KnownMecabDictionaries() {
  using K = MecabDictionaryKind;
  return {
      {K::kUnidic, "/var/lib/mecab/dic/unidic"},
      {K::kUnidic, "/usr/lib/x86_64-linux-gnu/mecab/dic/unidic"},
      {K::kNaistJdic, "/var/lib/mecab/dic/naist-jdic"},
      {K::kNaistJdic, "/usr/lib/x86_64-linux-gnu/mecab/dic/naist-jdic"},
      {K::kIpadic, "/var/lib/mecab/dic/ipadic-utf8"},
      {K::kIpadic, "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8"},
      {K::kIpadic, "/usr/lib/mecab/dic/ipadic-utf8"},
  };
}

namespace {

bool HasFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsUtf8Charset(const char* charset) {
  const std::string_view c = charset ? charset : "";
  return platform::EqualsIgnoringAsciiCase(c, "utf-8") ||
         platform::EqualsIgnoringAsciiCase(c, "utf8");
}

std::unique_ptr<MeCab::Model> OpenModel(const MecabDictionary& dictionary) {
  if (!HasFile(dictionary.folder + "/sys.dic")) return nullptr;
  std::string arg = "-d " + dictionary.folder;
  std::unique_ptr<MeCab::Model> model(MeCab::createModel(arg.c_str()));
  if (!model) return nullptr;
  const MeCab::DictionaryInfo* info = model->dictionary_info();
  if (!info || !IsUtf8Charset(info->charset)) return nullptr;
  return model;
}

// The bytes the split of features stops at: comma, double quote, the end.
constexpr std::array<bool, 256> kFeatureMarks = [] {
  std::array<bool, 256> marks{};
  marks[','] = marks['"'] = marks['\0'] = true;
  return marks;
}();

// The first fields of a node's features, split in place. A field in double
// quotes may hold commas (UniDic's "B1SjS,B1S8SjS"); its quotes are left
// on, as no field read here is quoted.
struct Features {
  static constexpr int kMax = 21;
  std::string_view field[kMax];
  int count = 0;

  Features(const char* feature, int wanted) {
    const char* start = feature;
    bool quoted = false;
    for (const char* p = feature; count < wanted; ++p) {
      // Every node's features are split: the bytes that are none of the
      // three marks are passed over with one look each.
      while (!kFeatureMarks[static_cast<unsigned char>(*p)]) ++p;
      if (*p == '"' && (p == start || quoted)) quoted = !quoted;
      if ((*p == ',' && !quoted) || *p == '\0') {
        field[count++] = std::string_view(start, p - start);
        if (*p == '\0') break;
        start = p + 1;
      }
    }
  }
  std::string_view operator[](int i) const { return i < count ? field[i] : std::string_view(); }
};

// Where the dictionaries keep the part of speech and the reading:
//   IPADIC, NAIST-jdic: 品詞,細分類1,細分類2,細分類3,活用型,活用形,原形,読み,発音
//   UniDic: pos1,pos2,pos3,pos4,cType,cForm,lForm,lemma,orth,pron,...,kana (20)
// UniDic's kana is the reading of the form written (押売り オシウリ); its
// pron has the long vowels as ー, lForm is the lemma's.
struct Layout {
  int readingField;
  bool unidic;
};

constexpr Layout kIpaLayout = {7, false};
constexpr Layout kUnidicLayout = {20, true};

// The dictionaries' names for the parts of speech the rules tell apart
// (IPA: 名詞,数 / 名詞,サ変接続 / 名詞,接尾,助数詞; UniDic: 名詞,数詞 /
// 名詞,普通名詞,サ変可能 / 接尾辞,名詞的,助数詞 and 名詞,普通名詞,助数詞可能).
WordClass ClassOf(const Features& f, const Layout& layout) {
  std::string_view pos = f[0], sub = f[1], sub2 = f[2];
  if (pos == "名詞") {
    if (sub == (layout.unidic ? "数詞" : "数")) return WordClass::kNumeral;
    if (sub == "固有名詞") return sub2 == "人名" ? WordClass::kPersonName : WordClass::kProperNoun;
    if (sub == "代名詞") return WordClass::kPronoun;
    if (layout.unidic) {
      if (sub2 == "サ変可能" || sub2 == "サ変形状詞可能") return WordClass::kVerbalNoun;
      if (sub2 == "助数詞可能") return WordClass::kCounter;
    } else {
      if (sub == "サ変接続") return WordClass::kVerbalNoun;
      if (sub == "接尾") return sub2 == "助数詞" ? WordClass::kCounter : WordClass::kNounSuffix;
    }
    return WordClass::kNoun;
  }
  if (pos == "代名詞") return WordClass::kPronoun;
  if (pos == "接尾辞" && sub == "名詞的") {
    return sub2 == "助数詞" ? WordClass::kCounter : WordClass::kNounSuffix;
  }
  if (pos == "助詞") return WordClass::kParticle;
  if (pos == "助動詞") {
    // 文語・リ (IPA), 文語助動詞-リ (UniDic)
    return f[4].starts_with("文語") ? WordClass::kOldAuxiliary : WordClass::kAuxiliary;
  }
  return WordClass::kOther;
}

// What the choices and the rules take from a word's features.
struct WordFacts {
  const char* feature = nullptr;  // the features they were taken from
  std::u16string reading;         // katakana; empty where the dictionary has none
  WordClass wordClass = WordClass::kOther;
  bool conjugates = false;       // a conjugation type is given
  bool inflected = false;        // in another form than the one listed
  bool classical = false;        // of the classical language
  bool adjectiveStem = false;    // an adjective's stem before がる
  bool okuriganaLeft = false;    // IPADIC's verb without okurigana (体言接続特殊２)
  bool proper = false;           // a name of any kind (名詞,固有名詞,)
  bool named = false;            // a person's name (名詞,固有名詞,人名)
  bool familyName = false;       // of them, a family name (人名,姓)
  bool givenName = false;        // of them, a given name (人名,名)
  std::string_view conjugation;  // its conjugation type, where okuriganaLeft
};

WordFacts FactsOf(const char* feature, const Layout& layout) {
  Features f(feature, std::max(6, layout.readingField + 1));
  WordFacts facts;
  facts.feature = feature;
  std::string_view reading = f[layout.readingField];
  if (!reading.empty() && reading != "*") facts.reading = platform::Utf8ToUtf16(reading);
  facts.wordClass = ClassOf(f, layout);
  facts.conjugates = !f[4].empty() && f[4] != "*";
  facts.inflected = facts.conjugates && !f[5].empty() && f[5] != "*" &&
                    (layout.unidic ? !f[5].starts_with("終止形") : f[5] != "基本形");
  facts.classical = f[4].starts_with("文語") || f[5].starts_with("文語");
  facts.adjectiveStem = f[0] == "形容詞" && f[5] == (layout.unidic ? "語幹-一般" : "ガル接続");
  facts.okuriganaLeft = !layout.unidic && f[5] == "体言接続特殊２";
  facts.conjugation = f[4];
  // Prefixes compared without measuring the whole features first.
  constexpr std::string_view kProper = "名詞,固有名詞,";
  constexpr std::string_view kPerson = "人名";
  facts.proper = std::strncmp(feature, kProper.data(), kProper.size()) == 0;
  facts.named =
      facts.proper && std::strncmp(feature + kProper.size(), kPerson.data(), kPerson.size()) == 0;
  facts.familyName = facts.named && f[3] == "姓";
  facts.givenName = facts.named && f[3] == "名";
  return facts;
}

// The facts of the words of one dictionary for all its sessions: kept by
// the address of the features, else taken from the features, which are
// read from the dictionary file (MecabFeatureFile).
class DictionaryWords {
 public:
  explicit DictionaryWords(const Layout& layout) : layout_(layout) {}

  // Finds the file by the features of a word the model analyses.
  void Open(MeCab::Model& model) {
    std::unique_ptr<MeCab::Tagger> tagger(model.createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(model.createLattice());
    if (!tagger || !lattice) return;
    lattice->set_sentence("日本");
    if (!tagger->parse(lattice.get())) return;
    for (const MeCab::Node* node = lattice->bos_node(); node; node = node->next) {
      if (node->stat == MECAB_NOR_NODE) {
        file_.Open(node->feature);
        return;
      }
    }
  }

  void Prefetch(const char* feature) const { table_.Prefetch(feature); }
  WordFacts Of(const char* feature, MecabFeatureFile::Blocks& blocks) {
    WordFacts facts;
    uint16_t bits = 0;
    if (table_.Find(feature, &facts.reading, &bits)) {
      facts.wordClass = static_cast<WordClass>(bits & 15);
      for (size_t i = 0; i < std::size(kFlags); ++i) facts.*kFlags[i] = bits >> (4 + i) & 1;
    } else {
      facts = FactsOf(file_.Text(feature, blocks), layout_);
      // The features were read into blocks that the next word reuses.
      facts.conjugation = facts.okuriganaLeft ? Kept(facts.conjugation) : std::string_view();
      // The conjugation type is not in the table: those words are read
      // each time a session meets them first.
      if (!facts.okuriganaLeft) {
        bits = static_cast<uint16_t>(facts.wordClass);
        for (size_t i = 0; i < std::size(kFlags); ++i)
          bits |= static_cast<uint16_t>(facts.*kFlags[i]) << (4 + i);
        table_.Add(feature, facts.reading, bits);
      }
    }
    facts.feature = feature;
    return facts;
  }

 private:
  // The facts kept in the table: the word class in 4 bits, then these.
  static constexpr bool WordFacts::*kFlags[] = {&WordFacts::conjugates, &WordFacts::inflected,
                                                &WordFacts::classical,  &WordFacts::adjectiveStem,
                                                &WordFacts::proper,     &WordFacts::named,
                                                &WordFacts::familyName, &WordFacts::givenName};
  static_assert(static_cast<int>(WordClass::kOldAuxiliary) < 16);
  static_assert(4 + std::size(kFlags) <= 16);
  // The conjugation types met (a few dozen), for as long as the words.
  std::string_view Kept(std::string_view conjugation) {
    std::lock_guard<std::mutex> lock(conjugationsMutex_);
    return *conjugations_.emplace(conjugation).first;
  }

  const Layout& layout_;
  MecabFeatureFile file_;
  MecabWordTable table_;
  std::mutex conjugationsMutex_;
  std::set<std::string, std::less<>> conjugations_;
};

// The tables of facts of a provider's sessions (MecabSession::Facts): the
// table of a closed session serves the next one, as the addresses it holds
// are those of the same dictionary, and need not be made and cleared again.
class FactTables {
 public:
  using Table = std::unique_ptr<WordFacts[]>;
  static constexpr int kSlotBits = 10;

  Table Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) return std::make_unique<WordFacts[]>(size_t{1} << kSlotBits);
    Table t = std::move(spare_.back());
    spare_.pop_back();
    return t;
  }
  void Give(Table t) {
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(t));
  }

 private:
  std::mutex mutex_;
  std::vector<Table> spare_;
};

// IPADIC and NAIST-jdic have verbs written without their okurigana (引取,
// 織) as the form before a contracted ん (引取んない), read without the last
// kana (ヒキト); written alone or before a kanji they are the continuative
// form, which ends in the イ kana of the verb's row (ひきとり); before kana
// (嵌 + まる) the okurigana are written.
void AddContinuativeEnding(std::string_view conjugation, Morpheme& m) {
  constexpr std::string_view kGodan = "五段・";
  if (!conjugation.starts_with(kGodan) || m.reading.empty() || m.surface.empty() ||
      m.surface.back() < 0x4E00 || m.surface.back() > 0x9FFF)
    return;
  static const std::pair<std::u16string_view, char16_t> kRows[] = {
      {u"カ", u'キ'}, {u"ガ", u'ギ'}, {u"サ", u'シ'}, {u"タ", u'チ'}, {u"ナ", u'ニ'},
      {u"バ", u'ビ'}, {u"マ", u'ミ'}, {u"ラ", u'リ'}, {u"ワ", u'イ'}};
  std::u16string row = platform::Utf8ToUtf16(conjugation.substr(kGodan.size()));
  for (auto [kana, ending] : kRows) {
    if (row.starts_with(kana)) {
      m.reading += ending;
      return;
    }
  }
}

class MecabSession : public ReadingSession {
 public:
  MecabSession(MeCab::Tagger* tagger, MeCab::Lattice* lattice, const Layout& layout,
               JapaneseReadingOptions options, FactTables& tables, DictionaryWords& dictionary)
      : tagger_(tagger),
        lattice_(lattice),
        tables_(tables),
        facts_(tables.Take()),
        dictionary_(dictionary),
        layout_(layout),
        options_(options) {}
  ~MecabSession() override { tables_.Give(std::move(facts_)); }

  std::u16string Reading(std::u16string_view text) override {
    words_ = 0;
    if (text.empty()) return std::u16string();
    if (!options_.rules) {
      std::string sentence = platform::Utf16ToUtf8(text);
      if (!Parse(sentence, MECAB_ONE_BEST)) return std::u16string();
      return JoinDictionaryReadings(Morphemes());
    }
    std::u16string widened;
    if (HasHalfWidthKatakana(text)) {
      widened = WidenHalfWidthKatakana(text);
      text = widened;
    }
    // Kana need no analysis, and are the slowest texts to analyse: a long
    // katakana word is tried as many unknown words of every length.
    if (std::optional<std::u16string> kana = KanaTextReading(text)) return *std::move(kana);
    // The best analysis alone: an n-best analysis links every pair of
    // neighbouring words of the lattice, which costs more than the analysis
    // itself, and most texts need no other path. The text is analysed
    // again for the other paths where a choice below looks at them; the
    // n-best analysis has the same best path.
    std::string sentence = platform::Utf16ToUtf8(text);
    if (!Parse(sentence, MECAB_ONE_BEST)) return std::u16string();
    std::vector<Morpheme> morphemes = Morphemes();
    if (SplitsOldSpelling(text, morphemes)) {
      sentence = platform::Utf16ToUtf8(KanaForOldSpellings(text));
      if (!Parse(sentence, MECAB_ONE_BEST)) return std::u16string();
      morphemes = Morphemes();
    }
    if (morphemes.size() == 1 && IsStemAlone()) {
      if (!Parse(sentence, MECAB_NBEST)) return std::u16string();
      ReadWordForStem(morphemes);
    } else if (morphemes.size() > 1 && EndsInStem()) {
      if (!Parse(sentence, MECAB_NBEST)) return std::u16string();
      ReadLastWordForStem(morphemes);
    } else if (morphemes.size() == 1 && IsInflectedAlone()) {
      if (!Parse(sentence, MECAB_NBEST)) return std::u16string();
      ReadBaseForm(morphemes);
    } else if (HasPersonName(morphemes) ||
               (morphemes.size() > 1 && FewestKnownWords() < morphemes.size())) {
      if (!Parse(sentence, MECAB_NBEST)) return std::u16string();
      ChooseAnalysis(morphemes);
    }
    if (JoinsNameToUnit(morphemes)) CutBeforeUnit(sentence, morphemes.back().surface, morphemes);
    const KanjiReadings* kanji = InstalledKanjiReadings();
    if (StartsVoiced(morphemes)) PreferUnvoicedStart(sentence, morphemes);
    UnvoiceNativeStart(morphemes, kanji);
    ReadSplitCompoundsInOn(morphemes, kanji);
    ReadRepeatedKanjiInOn(morphemes, kanji);
    ReadZodiacYears(morphemes);
    ModernizeKanaSpelling(morphemes, kanji);
    words_ = morphemes.size();
    std::u16string reading = JoinJapaneseReading(morphemes);
    return FillUnreadKanji(reading, kanji);
  }

  // The words of the analysis the last Reading read; 0 where it analysed
  // nothing (kana, an empty text, a failed parse).
  size_t Words() const { return words_; }

 private:
  static constexpr int kAlternatives = 7;
  static constexpr int kFewerLookahead = 2;

  // A headword is mostly one word: of the next two analyses, one that cuts
  // the text into fewer known words without a person's name is read instead
  // of the best. And a headword is seldom a person's name, but the
  // dictionary's names often win the analysis (金 キム, 大西洋 おおにし
  // ひろし): the best analysis without a name among the next seven is read
  // instead, unless it cuts the word into more pieces (博和 ひろかず, not はく
  // + わ), or the name is one word whose other analyses are names too (相田
  // as a surname or a place).
  void ChooseAnalysis(std::vector<Morpheme>& chosen) {
    // A text the best analysis reads as a number is that number (八百
    // はっぴゃく, 六百); the dictionary's words written with the same
    // numerals are longer texts (八百屋, 八百長) or other analyses of
    // this one (八百 やお) that a headword seldom means.
    if (IsWrittenNumber(chosen)) return;
    if (IsFullName()) return;
    bool nameSettled = !HasPersonName(chosen);
    // Digits are read as a number (十一 じゅういち), and a number of days as
    // a count or a date (一日 いちにち, 二日目 ふつかめ, 三日間), not as a
    // place's name written so (十三 じゅうそう, 一日 ひといち, 二日 にの);
    // words of digits stay (九九 くく), and so do names of other counts and
    // of places after the days (九戸 くのへ, 十日市 とおかいち).
    auto numeral = [](const Morpheme& m) { return m.wordClass == WordClass::kNumeral; };
    auto other = std::find_if_not(chosen.begin(), chosen.end(), numeral);
    auto days = [&] {
      size_t after = chosen.end() - other;
      return other->wordClass == WordClass::kCounter && other->surface == u"日" &&
             (after == 1 ||
              (after == 2 && (other[1].surface == u"目" || other[1].surface == u"間")));
    };
    bool number = other != chosen.begin() && (other == chosen.end() || days());
    // Nor is a number of several numerals cut into a numeral and a word
    // that begins inside it (十 + 万人 ばんにん for 十万 + 人), nor a count
    // into a number and a word that begins with its counter (三 + 人目
    // ひとめ for 三人 + 目).
    size_t numberBytes = 0, countBytes = 0;
    for (auto m = chosen.begin(); m != other; ++m)
      numberBytes += platform::Utf16ToUtf8(m->space + m->surface).size();
    if (other != chosen.begin() && other != chosen.end() && other->wordClass == WordClass::kCounter)
      countBytes = numberBytes + platform::Utf16ToUtf8(other->space + other->surface).size();
    if (other - chosen.begin() < 2) numberBytes = 0;
    // The n-best walk begins with the best analysis again.
    if (!lattice_->next()) return;
    for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
      // Only the analysis taken is turned into morphemes.
      auto [size, named, unknown, proper] = CurrentShape();
      // A word the dictionary lacks makes any cut "fewer" (一括購入 as one
      // unknown numeral); only analyses of known words count.
      if (n < kFewerLookahead && !(number && proper) && !named && !unknown &&
          size < chosen.size() && !CutsInside(numberBytes) && !CutsInside(countBytes)) {
        chosen = Morphemes();
        nameSettled = true;
        continue;
      }
      if (!nameSettled && !named) {
        if (proper && chosen.size() == 1) continue;
        if (size <= chosen.size()) chosen = Morphemes();
        nameSettled = true;
      }
      if (nameSettled && n + 1 >= kFewerLookahead) break;
    }
  }

  // True when the best analysis is a family name of two characters or more
  // and a given name, and nothing else (天地 + 真理 あまちまり, 新井 + 白石
  // あらいはくせき, 宮本 + 茂 みやもとしげる): such a text is mostly that
  // person's name. A family name of one kanji is as often a word's first
  // part (音 + 楽堂 for 音楽堂); so is a given name of one kanji that the
  // dictionary also has as a common noun or a suffix (松本 + 大 だい, 天満 +
  // 宮 ぐう), or after a family name it also has as a common noun (入場 +
  // 税 ぜい). Those are left to the choice.
  bool IsFullName() const {
    const MeCab::Node* family = lattice_->bos_node()->next;
    if (!family || family->stat != MECAB_NOR_NODE || !Facts(family).familyName ||
        CharactersOf(family) < 2)
      return false;
    const MeCab::Node* given = family->next;
    if (!given || given->stat != MECAB_NOR_NODE || !given->next ||
        given->next->stat != MECAB_EOS_NODE || given->rlength != given->length ||
        !Facts(given).givenName)
      return false;
    if (CharactersOf(given) >= 2) return true;
    auto suffix = [](WordClass c) {
      return c == WordClass::kNounSuffix || c == WordClass::kCounter;
    };
    auto common = [](WordClass c) {
      return IsNounClass(c) && c != WordClass::kPersonName && c != WordClass::kProperNoun;
    };
    return !SpanHasWord(given, suffix) && !SpanHasWord(given, common) &&
           !SpanHasWord(family, common);
  }

  // True when the lattice has a word of the dictionary over the same text as
  // node whose class is one of those asked for.
  template <typename Pred>
  bool SpanHasWord(const MeCab::Node* node, Pred classAsked) const {
    const size_t pos = node->surface - node->rlength + node->length - lattice_->sentence();
    for (const MeCab::Node* other = lattice_->begin_nodes(pos); other; other = other->bnext) {
      if (other->stat == MECAB_NOR_NODE && other->length == node->length &&
          classAsked(Facts(other).wordClass))
        return true;
    }
    return false;
  }
  // The characters of a node's text: its bytes that begin one.
  static size_t CharactersOf(const MeCab::Node* node) {
    return static_cast<size_t>(std::count_if(node->surface, node->surface + node->length,
                                             [](char c) { return (c & 0xC0) != 0x80; }));
  }

  // True when the best analysis is one word in the form of an adjective's
  // stem before がる (等 ヒトシ, 難 ムズカシ, 軽 カル): a headword is seldom
  // that, and is then mostly the kanji as a word of its own (難 ナン).
  bool IsStemAlone() const {
    const MeCab::Node* node = lattice_->bos_node()->next;
    return node && node->stat != MECAB_EOS_NODE && IsAdjectiveStem(node);
  }
  bool IsAdjectiveStem(const MeCab::Node* node) const { return Facts(node).adjectiveStem; }

  // True when the best analysis ends in such a stem with no がる after it
  // (佐久 + 平 ヒラタ): the end of a name or a compound, mostly a noun
  // written with the same kanji (平 たいら).
  bool EndsInStem() const {
    const MeCab::Node* last = lattice_->eos_node()->prev;
    return last && last->stat == MECAB_NOR_NODE && IsAdjectiveStem(last);
  }

  // The next analysis with the same cut whose last word is neither such a
  // stem nor a form of the classical language, among the next seven.
  void ReadLastWordForStem(std::vector<Morpheme>& chosen) {
    if (!lattice_->next()) return;
    for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
      if (CurrentShape().size != chosen.size()) continue;
      const MeCab::Node* last = lattice_->eos_node()->prev;
      if (IsAdjectiveStem(last) || IsClassicalForm(last)) continue;
      std::vector<Morpheme> other = Morphemes();
      bool sameCut = true;
      for (size_t i = 0; i < other.size() && sameCut; ++i)
        sameCut = other[i].surface == chosen[i].surface;
      if (!sameCut) continue;
      chosen = std::move(other);
      return;
    }
  }

  // True when the best analysis is one word in an inflected form other than
  // the one dictionaries list (空く as 空しい's 空く むなしく, not the verb
  // 空く あく): a headword is mostly in its listed form.
  bool IsInflectedAlone() const {
    const MeCab::Node* node = lattice_->bos_node()->next;
    return node && node->stat == MECAB_NOR_NODE && node->next &&
           node->next->stat == MECAB_EOS_NODE && IsInflected(node);
  }
  bool IsInflected(const MeCab::Node* node) const { return Facts(node).inflected; }

  // The next analysis of one word in its listed form, among the next seven.
  void ReadBaseForm(std::vector<Morpheme>& chosen) {
    if (!lattice_->next()) return;
    for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
      Shape shape = CurrentShape();
      const MeCab::Node* word = lattice_->bos_node()->next;
      if (shape.size != 1 || shape.named || shape.unknown || !Facts(word).conjugates ||
          IsInflected(word) || IsClassicalForm(word))
        continue;
      chosen = Morphemes();
      return;
    }
  }

  bool IsClassicalForm(const MeCab::Node* node) const { return Facts(node).classical; }

  // The next analysis of one word that is neither such a stem, nor a form
  // of the classical language, nor a person's name, if there is one among
  // the next seven.
  void ReadWordForStem(std::vector<Morpheme>& chosen) {
    if (!lattice_->next()) return;
    for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
      Shape shape = CurrentShape();
      const MeCab::Node* word = lattice_->bos_node()->next;
      if (shape.size != 1 || shape.named || IsAdjectiveStem(word) || IsClassicalForm(word))
        continue;
      chosen = Morphemes();
      return;
    }
  }

  // True when the text ends in the unit of a municipality, a ward or a
  // district (市 区 町 村 郡) and the analysis has made the unit the end of
  // a word of two kanji that begins inside the name before it: a name of
  // one kanji before it (周 + 南市 みなみいち for 周南 + 市), or a word the
  // dictionary lacks (西 + 予市): the name loses its last kanji to the
  // word. After a common noun such words are mostly names of their own (曙
  // + 川村), and longer ones too (四条 + 河原町, 武蔵 + 五日市).
  static bool JoinsNameToUnit(const std::vector<Morpheme>& ms) {
    if (ms.size() < 2) return false;
    const Morpheme& last = ms.back();
    const Morpheme& before = ms[ms.size() - 2];
    return last.surface.size() == 2 && last.space.empty() &&
           std::u16string_view(u"市区町村郡").find(last.surface.back()) !=
               std::u16string_view::npos &&
           before.surface.size() == 1 && IsNounClass(before.wordClass) &&
           (last.reading.empty() || (last.wordClass == WordClass::kProperNoun &&
                                     before.wordClass == WordClass::kProperNoun));
  }

  // The text analysed again with a cut before its unit, which the
  // analysis then reads as a word of its own after the name; the next
  // sentence set on the lattice drops the cut.
  void CutBeforeUnit(const std::string& sentence, std::u16string_view word,
                     std::vector<Morpheme>& chosen) {
    const std::string unit = platform::Utf16ToUtf8(word.substr(word.size() - 1));
    if (sentence.size() <= unit.size() || !sentence.ends_with(unit)) return;
    lattice_->set_request_type(MECAB_ONE_BEST);
    lattice_->set_sentence(sentence.c_str(), sentence.size());
    lattice_->set_boundary_constraint(sentence.size() - unit.size(), MECAB_TOKEN_BOUNDARY);
    if (!tagger_->parse(lattice_.get())) return;
    std::vector<Morpheme> cut = Morphemes();
    if (cut.size() >= 2 && cut.back().surface.size() == 1) chosen = std::move(cut);
  }

  // True when the first morpheme is kanji read with a voiced first sound, in
  // a native reading (on readings begin voiced of their own: 賀 ガ), and not
  // a pronoun (誰 ダレ, older タレ).
  static bool StartsVoiced(const std::vector<Morpheme>& ms) {
    if (ms.empty() || ms[0].reading.empty() || ms[0].surface.empty() ||
        ms[0].wordClass == WordClass::kPronoun)
      return false;
    char16_t s = ms[0].surface[0];
    return s >= 0x4E00 && s <= 0x9FFF && IsVoicedKana(ms[0].reading[0]) &&
           !HasOnReadingShape(ms[0].reading, ms[0].surface);
  }

  // The dictionaries have the voiced forms words take inside compounds (斬り
  // ギリ, 積み ヅミ, 時 ドキ) and sometimes let them win at the start of a
  // text, where a word is never voiced so: the same cut with the unvoiced
  // form, when it is among the next analyses, is read instead.
  void PreferUnvoicedStart(const std::string& sentence, std::vector<Morpheme>& chosen) {
    if (!Parse(sentence, MECAB_NBEST) || !lattice_->next()) return;
    std::u16string unvoiced = chosen[0].reading;
    unvoiced[0] = static_cast<char16_t>(unvoiced[0] - 1);
    for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
      if (CurrentShape().size != chosen.size()) continue;
      std::vector<Morpheme> other = Morphemes();
      bool sameCut = true;
      for (size_t i = 0; i < other.size() && sameCut; ++i)
        sameCut = other[i].surface == chosen[i].surface;
      if (sameCut && other[0].reading == unvoiced) {
        chosen = std::move(other);
        return;
      }
    }
  }

  // The fewest words of the dictionary (no unknown ones) that cut the whole
  // text, from the lattice. Without a person's name to avoid, the choice
  // of analyses can only take one of fewer words, so where there is none
  // it need not walk the alternatives.
  size_t FewestKnownWords() {
    const size_t size = lattice_->size();
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    fewest_.assign(size + 1, kNone);
    fewest_[0] = 0;
    for (size_t pos = 0; pos < size; ++pos) {
      if (fewest_[pos] == kNone) continue;
      for (const MeCab::Node* node = lattice_->begin_nodes(pos); node; node = node->bnext) {
        size_t end = pos + node->rlength;
        if (node->stat == MECAB_NOR_NODE && end <= size && fewest_[pos] + 1 < fewest_[end])
          fewest_[end] = fewest_[pos] + 1;
      }
    }
    return fewest_[size];
  }

  // True when a word of the lattice's current analysis begins after the
  // text's start and before byte end and reaches beyond it.
  bool CutsInside(size_t end) const {
    size_t pos = 0;
    for (const MeCab::Node* node = lattice_->bos_node()->next; node && pos < end;
         node = node->next) {
      if (node->stat == MECAB_EOS_NODE) break;
      if (pos > 0 && pos + node->rlength > end) return true;
      pos += node->rlength;
    }
    return false;
  }

  // What the choice needs to know of the lattice's current analysis.
  struct Shape {
    size_t size = 0;       // morphemes
    bool named = false;    // one of them is a person's name
    bool unknown = false;  // one of them is not in the dictionary
    bool proper = false;   // one of them is a name of any kind
  };
  Shape CurrentShape() const {
    Shape shape;
    for (const MeCab::Node* node = lattice_->bos_node(); node; node = node->next) {
      if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
      ++shape.size;
      const WordFacts& facts = Facts(node);
      shape.proper = shape.proper || facts.proper;
      shape.named = shape.named || facts.named;
      shape.unknown = shape.unknown || node->stat == MECAB_UNK_NODE;
    }
    return shape;
  }

  bool Parse(const std::string& sentence, int requestType) {
    lattice_->set_request_type(requestType);
    lattice_->set_sentence(sentence.c_str(), sentence.size());
    return tagger_->parse(lattice_.get());
  }

  std::vector<Morpheme> Morphemes() const {
    std::vector<Morpheme> morphemes;
    morphemes.reserve(8);
    std::vector<std::pair<size_t, std::string_view>> stems;  // verbs without okurigana
    // The words this session has not met are looked up in the dictionary's
    // table, whose slots miss the caches: all are asked for at once.
    for (const MeCab::Node* node = lattice_->bos_node()->next; node && node->next;
         node = node->next) {
      if (SlotOf(node).feature != node->feature) dictionary_.Prefetch(node->feature);
    }
    for (const MeCab::Node* node = lattice_->bos_node(); node; node = node->next) {
      if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
      Morpheme& m = morphemes.emplace_back();
      // MeCab skips blanks; they belong to the reading all the same.
      size_t blanks = node->rlength - node->length;
      if (blanks) m.space = platform::Utf8ToUtf16(std::string_view(node->surface - blanks, blanks));
      m.surface = platform::Utf8ToUtf16(std::string_view(node->surface, node->length));
      const WordFacts& facts = Facts(node);
      m.reading = facts.reading;
      m.wordClass = facts.wordClass;
      if (facts.okuriganaLeft) stems.emplace_back(morphemes.size() - 1, facts.conjugation);
    }
    for (auto [i, conjugation] : stems) {
      bool kanaFollows = i + 1 < morphemes.size() && !morphemes[i + 1].surface.empty() &&
                         morphemes[i + 1].surface[0] >= 0x3041 &&
                         morphemes[i + 1].surface[0] <= 0x3096;
      if (!kanaFollows) AddContinuativeEnding(conjugation, morphemes[i]);
    }
    return morphemes;
  }

  // The facts of a node's word. Every node's features would be split and
  // its reading converted, and the dictionary's words come again and again:
  // they are kept by the address of their features, which lie in the
  // dictionary the provider's model keeps, one slot an address; and the
  // dictionary's words keep them for all sessions.
  const WordFacts& Facts(const MeCab::Node* node) const {
    WordFacts& slot = SlotOf(node);
    if (slot.feature != node->feature) slot = dictionary_.Of(node->feature, blocks_);
    return slot;
  }
  WordFacts& SlotOf(const MeCab::Node* node) const {
    const auto address = reinterpret_cast<uintptr_t>(node->feature);
    return facts_[(address * 0x9E3779B97F4A7C15u) >> (64 - FactTables::kSlotBits)];
  }

  std::unique_ptr<MeCab::Tagger> tagger_;
  std::unique_ptr<MeCab::Lattice> lattice_;
  FactTables& tables_;
  FactTables::Table facts_;
  DictionaryWords& dictionary_;
  mutable MecabFeatureFile::Blocks blocks_;  // of the dictionary file, read last
  std::vector<size_t> fewest_;               // FewestKnownWords' words up to each byte
  size_t words_ = 0;
  const Layout& layout_;
  JapaneseReadingOptions options_;
};

class MecabProvider : public ReadingProvider {
 public:
  MecabProvider(std::unique_ptr<MeCab::Model> model, const Layout& layout,
                JapaneseReadingOptions options)
      : model_(std::move(model)), words_(layout), layout_(layout), options_(options) {
    words_.Open(*model_);
  }

  bool SessionsRunConcurrently() const override { return true; }
  void Prepare() override {
    if (options_.rules) InstalledKanjiReadings();
  }

  std::unique_ptr<ReadingSession> OpenSession() override { return OpenMecabSession(); }

  std::unique_ptr<MecabSession> OpenMecabSession() {
    std::unique_ptr<MeCab::Tagger> tagger(model_->createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(model_->createLattice());
    if (!tagger || !lattice) return nullptr;
    return std::make_unique<MecabSession>(tagger.release(), lattice.release(), layout_, options_,
                                          factTables_, words_);
  }

 private:
  std::unique_ptr<MeCab::Model> model_;
  FactTables factTables_;
  DictionaryWords words_;
  const Layout& layout_;
  JapaneseReadingOptions options_;
};

// Two dictionaries, one for what the other cuts up. UniDic cuts texts into
// short units and knows fewer names and compounds whole; where NAIST-jdic
// reads a text in fewer words (周南 + 市, not 周 + 南市; 佐久平, 三日間), its
// reading is mostly the right one, and elsewhere UniDic's. A text the first
// reads as one word is not analysed again.
class PairedSession : public ReadingSession {
 public:
  PairedSession(std::unique_ptr<MecabSession> first, std::unique_ptr<MecabSession> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  std::u16string Reading(std::u16string_view text) override {
    std::u16string reading = first_->Reading(text);
    size_t words = first_->Words();
    if (words <= 1) return reading;
    std::u16string other = second_->Reading(text);
    size_t otherWords = second_->Words();
    return otherWords > 0 && otherWords < words ? other : reading;
  }

 private:
  std::unique_ptr<MecabSession> first_, second_;
};

class PairedProvider : public ReadingProvider {
 public:
  PairedProvider(std::unique_ptr<MecabProvider> first, std::unique_ptr<MecabProvider> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  bool SessionsRunConcurrently() const override { return true; }

  std::unique_ptr<ReadingSession> OpenSession() override {
    std::unique_ptr<MecabSession> first = first_->OpenMecabSession();
    std::unique_ptr<MecabSession> second = second_->OpenMecabSession();
    if (!first || !second) return nullptr;
    return std::make_unique<PairedSession>(std::move(first), std::move(second));
  }

 private:
  std::unique_ptr<MecabProvider> first_, second_;
};

std::unique_ptr<MecabProvider> MakeProvider(const MecabDictionary& dictionary,
                                            JapaneseReadingOptions options) {
  std::unique_ptr<MeCab::Model> model = OpenModel(dictionary);
  if (!model) return nullptr;
  const Layout& layout =
      dictionary.kind == MecabDictionaryKind::kUnidic ? kUnidicLayout : kIpaLayout;
  return std::make_unique<MecabProvider>(std::move(model), layout, options);
}

}  // namespace

std::vector<MecabDictionary> InstalledMecabDictionaries(
    const std::vector<MecabDictionary>& candidates) {
  std::vector<MecabDictionary> installed;
  for (const MecabDictionary& d : candidates) {
    if (OpenModel(d)) installed.push_back(d);
  }
  return installed;
}

std::optional<MecabDictionary> ChooseMecabDictionary(
    const std::vector<MecabDictionary>& candidates) {
  for (const MecabDictionary& d : candidates) {
    if (OpenModel(d)) return d;
  }
  return std::nullopt;
}

std::unique_ptr<ReadingProvider> MakeMecabReadingProvider(const MecabDictionary& dictionary,
                                                          JapaneseReadingOptions options) {
  return MakeProvider(dictionary, options);
}

std::unique_ptr<ReadingProvider> MakePairedMecabReadingProvider(const MecabDictionary& first,
                                                                const MecabDictionary& second,
                                                                JapaneseReadingOptions options) {
  std::unique_ptr<MecabProvider> a = MakeProvider(first, options);
  std::unique_ptr<MecabProvider> b = MakeProvider(second, options);
  if (!a || !b) return nullptr;
  return std::make_unique<PairedProvider>(std::move(a), std::move(b));
}

std::unique_ptr<ReadingProvider> MakeDefaultMecabReadingProvider(
    const std::vector<MecabDictionary>& candidates) {
  std::optional<MecabDictionary> unidic, naist;
  for (const MecabDictionary& d : InstalledMecabDictionaries(candidates)) {
    if (d.kind == MecabDictionaryKind::kUnidic && !unidic) unidic = d;
    if (d.kind == MecabDictionaryKind::kNaistJdic && !naist) naist = d;
  }
  if (unidic && naist) {
    if (std::unique_ptr<ReadingProvider> pair = MakePairedMecabReadingProvider(*unidic, *naist))
      return pair;
  }
  for (const MecabDictionary& d : candidates) {
    if (std::unique_ptr<ReadingProvider> provider = MakeMecabReadingProvider(d)) return provider;
  }
  return nullptr;
}

ReadingProvider* MakeJapaneseReadingProvider() {
  return MakeDefaultMecabReadingProvider(KnownMecabDictionaries()).release();
}

}  // namespace mrv
