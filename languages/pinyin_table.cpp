#include "languages/pinyin_table.h"

#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

struct MarkedVowel {
  char32_t letter;
  const char* base;
  int tone;
};

constexpr MarkedVowel kMarkedVowels[] = {
    {U'ā', "a", 1},  {U'á', "a", 2},  {U'ǎ', "a", 3},  {U'à', "a", 4},  {U'ē', "e", 1},
    {U'é', "e", 2},  {U'ě', "e", 3},  {U'è', "e", 4},  {U'ī', "i", 1},  {U'í', "i", 2},
    {U'ǐ', "i", 3},  {U'ì', "i", 4},  {U'ō', "o", 1},  {U'ó', "o", 2},  {U'ǒ', "o", 3},
    {U'ò', "o", 4},  {U'ū', "u", 1},  {U'ú', "u", 2},  {U'ǔ', "u", 3},  {U'ù', "u", 4},
    {U'ǖ', "u:", 1}, {U'ǘ', "u:", 2}, {U'ǚ', "u:", 3}, {U'ǜ', "u:", 4}, {U'ü', "u:", 0},
    {U'ń', "n", 2},  {U'ň', "n", 3},  {U'ǹ', "n", 4},  {U'ḿ', "m", 2},  {U'ê', "e", 0},
};

// Ideographic punctuation in the ASCII form dictionary readings use.
char32_t NarrowSign(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
  switch (c) {
    case U'、':
      return U',';
    case U'。':
      return U'.';
    case U'・':
      return U'·';
    case 0x3000:
      return U' ';
  }
  return c;
}

constexpr std::u32string_view kToneless2ndOfPair =
    U"爸妈媽爷爺奶哥姐弟妹叔伯姑婶嬸舅姥婆公嫂太娃星猩蝈蛐饽";

constexpr std::u32string_view kParticles = U"的了着著吧呀呢哇呗唄啊啦吗嗎嘛嘞么麼们們哒噠咯喽嘍";

// The words of place before which 头 is toneless.
constexpr std::u32string_view kPlacesBeforeTonelessHead = U"上下前后後里裡外";

bool IsNot(char32_t c) { return c == U'不' || c == U'没' || c == U'沒'; }

// V一V, V了V, V不V, V没V and V来V去 (also in traditional characters).
bool IsRepeatedVerbPattern(std::u32string_view run) {
  if (run.size() == 3) {
    return run[0] == run[2] && (run[1] == U'一' || run[1] == U'了' || IsNot(run[1])) &&
           run[0] != run[1];
  }
  return run.size() == 4 && run[0] == run[2] && (run[1] == U'来' || run[1] == U'來') &&
         run[3] == U'去' && run[0] != U'来' && run[0] != U'來';
}

void MakeToneless(std::string& numbered) {
  if (!numbered.empty() && numbered.back() >= '1' && numbered.back() <= '4') numbered.back() = '5';
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
// The toneless syllable of a numbered one; the r of erhua is the syllable er.
std::string SyllableOf(std::string_view numbered) {
  return numbered == "r5" ? std::string("er") : TonelessPinyin(numbered);
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string NumberedPinyin(std::u32string_view marked) {
  std::string out;
  int tone = 0;
  for (char32_t c : marked) {
    c = platform::AsciiLower(c);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case 0x0304:
        tone = 1;
        continue;
      case 0x0301:
        tone = 2;
        continue;
      case 0x030C:
        tone = 3;
        continue;
      case 0x0300:
        tone = 4;
        continue;
      case 0x0302:  // the circumflex of ê
        continue;
      case 0x0308:
        if (!out.empty() && out.back() == 'u') {
          out += ':';
          continue;
        }
        return std::string();
    }
    auto it = std::find_if(std::begin(kMarkedVowels), std::end(kMarkedVowels),
                           [c](const MarkedVowel& v) { return v.letter == c; });
    if (it == std::end(kMarkedVowels)) return std::string();
    out += it->base;
    if (it->tone) tone = it->tone;
  }
  if (out.empty()) return out;
  out += static_cast<char>('0' + (tone ? tone : 5));
  return out;
}

std::string TonelessPinyin(std::string_view syllable) {
  std::string out;
  for (char c : syllable) {
    if (c >= '0' && c <= '9') continue;
    c = platform::AsciiLower(c);
    if (c == ':') {
      if (!out.empty() && out.back() == 'u') out.back() = 'v';
      continue;
    }
    out += c;
  }
  // After l and n only ü can stand before e, so "lue" is written "lve" too.
  if (out.size() >= 3 && (out[0] == 'l' || out[0] == 'n') && out[1] == 'u' && out[2] == 'e') {
    out[1] = 'v';
  }
  return out;
}

bool IsHanCharacter(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

void PinyinTable::AddSimplifiedForm(char32_t traditional, char32_t simplified, bool only) {
  if (traditional > 0x10FFFF) return;
  if (only) {
    if (simplified_.size() <= traditional) simplified_.resize(traditional + 1, 0);
    simplified_[traditional] = simplified;
  }
  if (tonedSimplified_.size() <= traditional) tonedSimplified_.resize(traditional + 1, 0);
  tonedSimplified_[traditional] = simplified;
}

bool PinyinTable::IsStandardReading(char32_t c, std::string_view numbered) const {
  for (char32_t form : {c, c < simplified_.size() ? simplified_[c] : char32_t(0)}) {
    const std::vector<std::string>* list = Readings(form).standard;
    if (!list) continue;
    if (std::find(list->begin(), list->end(), numbered) != list->end()) return true;
  }
  return false;
}

void PinyinTable::AddCharacterReading(char32_t c, std::string numbered, bool standard) {
  if (numbered.empty() || c > 0x10FFFF) return;
  if (standard) {
    auto& list = standard_[c];
    ReadingsSlot(c).standard = &list;
    if (std::find(list.begin(), list.end(), numbered) == list.end()) list.push_back(numbered);
  }
  auto& readings = characters_[c];
  ReadingsSlot(c).all = &readings;
  if (std::find(readings.begin(), readings.end(), numbered) == readings.end()) {
    readings.push_back(std::move(numbered));
  }
}

bool PinyinTable::ToSyllables(const std::vector<std::string>& from, std::vector<Syllable>& to) {
  to.assign(from.size(), Syllable{});
  for (size_t k = 0; k < from.size(); ++k) {
    if (from[k].size() >= to[k].text.size()) return false;
    std::copy(from[k].begin(), from[k].end(), to[k].text.begin());
  }
  return true;
}

void PinyinTable::AddPhrase(std::u32string phrase, uint32_t frequency,
                            std::vector<std::string> toneless) {
  if (phrase.size() < 2 || phrase.size() > 255 || toneless.size() != phrase.size()) return;
  std::vector<Syllable> syllables;
  if (!ToSyllables(toneless, syllables)) return;
  NoteLongest(phrase);
  auto [it, added] = ShardOf(phrase).try_emplace(std::move(phrase));
  if (added) IndexPhrase(*it);
  if (!added && it->second.frequency >= frequency) return;
  it->second = Phrase{frequency, std::move(syllables), {}, 0, {}, false};
}

PinyinTable::TonedWord PinyinTable::PrepareTonedWord(std::u32string_view written,
                                                     uint32_t frequency,
                                                     std::vector<std::string> numbered) const {
  TonedWord word;
  if (written.size() < 2 || written.size() > 255 || numbered.size() != written.size()) return word;
  // Filed under the simplified form and, where a character may also stay as
  // it is (乾淨), under the form that keeps it.
  std::u32string key(written), kept(written);
  for (size_t k = 0; k < key.size(); ++k) {
    char32_t& c = key[k];
    if (c < simplified_.size() && simplified_[c]) kept[k] = simplified_[c];
    if (c < tonedSimplified_.size() && tonedSimplified_[c]) c = tonedSimplified_[c];
    std::string& r = numbered[k];
    if (r.empty()) return word;
    if (c == U'一' && r.size() == 3 && r.compare(0, 2, "yi") == 0) r[2] = '1';
    if (c == U'不' && r.size() == 3 && r.compare(0, 2, "bu") == 0 && r[2] != '5') r[2] = '4';
    // Zhuyin writes the r of erhua as ㄦ in the first tone.
    if (k > 0 && c == U'儿' && r == "er1") r = "r5";
    word.syllables.push_back(SyllableOf(r));
  }
  word.key = std::move(key);
  if (kept != word.key) word.kept = std::move(kept);
  word.written = written;
  word.frequency = frequency;
  word.numbered = std::move(numbered);
  return word;
}

void PinyinTable::AddTonedWord(TonedWord word) {
  if (word.key.empty()) return;
  if (!word.kept.empty()) FileTonedWord(std::move(word.kept), word);
  FileTonedWord(std::move(word.key), word);
}

void PinyinTable::AddPhrases(std::vector<TonelessPhrase> phrases, std::vector<TonedWord> words,
                             unsigned threads) {
  // Each shard takes its phrases and words in their order, so the result is
  // the one of adding them one after the other. A thread moves its phrases
  // out of the list, so which thread takes a phrase is settled before they
  // start: another thread must not read the phrase meanwhile.
  constexpr uint8_t kNoShard = 0xFF;
  std::vector<uint8_t> shardOf(phrases.size(), kNoShard);
  for (size_t i = 0; i < phrases.size(); ++i) {
    if (!phrases[i].text.empty()) shardOf[i] = static_cast<uint8_t>(phrases[i].text[0] % kShards);
  }
  auto fill = [&](size_t first, size_t step) {
    auto mine = [&](std::u32string_view key) {
      return !key.empty() && (key[0] % kShards) % step == first;
    };
    for (size_t i = 0; i < phrases.size(); ++i) {
      if (shardOf[i] == kNoShard || shardOf[i] % step != first) continue;
      TonelessPhrase& p = phrases[i];
      AddPhrase(std::move(p.text), p.frequency, std::move(p.toneless));
    }
    for (const TonedWord& w : words) {
      if (w.key.empty()) continue;
      if (!w.kept.empty() && mine(w.kept)) FileTonedWord(w.kept, w);
      if (mine(w.key)) FileTonedWord(w.key, w);
    }
  };
  size_t n = std::clamp<size_t>(threads, 1, kShards);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < n; ++t) pool.emplace_back(fill, t, n);
  fill(0, n);
  for (auto& t : pool) t.join();
}

void PinyinTable::FileTonedWord(std::u32string key, const TonedWord& word) {
  auto [it, added] = ShardOf(key).try_emplace(std::move(key));
  Phrase& known = it->second;
  if (added) {
    NoteLongest(it->first);
    IndexPhrase(*it);
    known.tonedOnly = true;
  } else if (!known.toned.empty() && known.tonedFrequency >= word.frequency) {
    return;
  }
  std::vector<Syllable> syllables, numbered;
  if (!ToSyllables(word.syllables, syllables) || !ToSyllables(word.numbered, numbered)) return;
  if (!known.tonedOnly && known.toneless != syllables) {
    // The toneless phrases' syllables are the mainland's; the word's tones
    // count only where they are said on the same syllables.
    return;
  }
  if (known.tonedOnly) {
    known.frequency = word.frequency;
    known.toneless = std::move(syllables);
  }
  known.toned = std::move(numbered);
  known.tonedFrequency = word.frequency;
  known.written = word.written;
}

void PinyinTable::CountWordPlaces(unsigned threads) {
  // Phrases are counted, not weighted by their use: the words this decides
  // are those the phrases (or the words with tones) lack, rarer than most.
  struct Count {
    Syllable syllable;
    std::array<uint32_t, 3> at{};
  };
  // A syllable one word gives a character at a place is no pattern yet.
  constexpr uint32_t kMinWords = 2;
  // A tone needs many words behind it, and most of them: the words with
  // tones are Taiwan's, and where they are nearly all of one mind they are
  // as often Taiwan's as the mainland's (菌 jun4, 迹 ji1); below that the
  // character's first mainland reading is the safer guess.
  constexpr uint32_t kMinToneWords = 20;
  // The counts by character: the place of a character's counts in the
  // lists by code point, then its counts of syllables and of tones.
  struct Counts {
    std::vector<uint32_t> at;
    std::vector<char32_t> characters;
    std::vector<std::vector<Count>> syllables, tones;
    size_t Of(char32_t c) {
      if (at.size() <= c) at.resize(c + 1, UINT32_MAX);
      if (at[c] == UINT32_MAX) {
        at[c] = static_cast<uint32_t>(characters.size());
        characters.push_back(c);
        syllables.emplace_back();
        tones.emplace_back();
      }
      return at[c];
    }
    static void Add(std::vector<Count>& list, const Syllable& syllable,
                    const std::array<uint32_t, 3>& by) {
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const Count& c) { return c.syllable == syllable; });
      if (it == list.end()) it = list.insert(list.end(), Count{syllable, {}});
      for (size_t p = 0; p < 3; ++p) it->at[p] += by[p];
    }
  };
  // Each thread counts the phrases of its own shards.
  auto countShards = [&](size_t first, size_t step, Counts& counts) {
    for (size_t k = first; k < kShards; k += step) {
      for (const auto& [text, phrase] : phrases_[k]) {
        for (size_t i = 0; i < text.size() && i < phrase.toneless.size(); ++i) {
          std::array<uint32_t, 3> one{};
          ++one[PlaceInWord(i, 0, text.size())];
          const size_t slot = counts.Of(text[i]);
          Counts::Add(counts.syllables[slot], phrase.toneless[i], one);
          if (i < phrase.toned.size() && IsStandardReading(text[i], phrase.toned[i].view()))
            Counts::Add(counts.tones[slot], phrase.toned[i], one);
        }
      }
    }
  };
  const size_t n = std::clamp<size_t>(threads, 1, kShards);
  std::vector<Counts> shares(n);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < n; ++t) pool.emplace_back(countShards, t, n, std::ref(shares[t]));
  countShards(0, n, shares[0]);
  for (auto& t : pool) t.join();
  Counts& all = shares[0];
  for (size_t t = 1; t < n; ++t) {
    for (size_t k = 0; k < shares[t].characters.size(); ++k) {
      const size_t slot = all.Of(shares[t].characters[k]);
      for (const Count& c : shares[t].syllables[k])
        Counts::Add(all.syllables[slot], c.syllable, c.at);
      for (const Count& c : shares[t].tones[k]) Counts::Add(all.tones[slot], c.syllable, c.at);
    }
  }
  placeSyllables_.clear();
  placeTones_.clear();
  for (size_t k = 0; k < all.characters.size(); ++k) {
    const char32_t c = all.characters[k];
    std::array<Syllable, 3> best{};
    for (int place = kFirst; place <= kLast; ++place) {
      // Two syllables as often as each other make no pattern either.
      uint32_t most = 0;
      bool tie = false;
      Syllable syllable{};
      for (const Count& count : all.syllables[k]) {
        if (count.at[place] > most) {
          most = count.at[place];
          syllable = count.syllable;
          tie = false;
        } else if (count.at[place] == most) {
          tie = true;
        }
      }
      if (most >= kMinWords && !tie) best[place] = syllable;
    }
    placeSyllables_.emplace(c, best);
    const std::vector<Count>& tones = all.tones[k];
    std::vector<std::string> tonelessOf(tones.size());
    for (size_t t = 0; t < tones.size(); ++t) tonelessOf[t] = SyllableOf(tones[t].syllable.view());
    std::vector<PlaceTone> bestTones;
    for (int place = kFirst; place <= kLast; ++place) {
      for (size_t t = 0; t < tones.size(); ++t) {
        const Count& one = tones[t];
        if (!one.at[place]) continue;
        const std::string& toneless = tonelessOf[t];
        uint32_t most = 0, sum = 0;
        const Syllable* winner = nullptr;
        for (size_t u = 0; u < tones.size(); ++u) {
          const Count& other = tones[u];
          if (tonelessOf[u] != toneless) continue;
          sum += other.at[place];
          if (other.at[place] > most) {
            most = other.at[place];
            winner = &other.syllable;
          }
        }
        if (winner != &one.syllable || most < kMinToneWords || 2 * most <= sum) continue;
        PlaceTone tone{static_cast<WordPlace>(place), {}, one.syllable};
        if (toneless.size() >= tone.toneless.text.size()) continue;
        std::copy(toneless.begin(), toneless.end(), tone.toneless.text.begin());
        bestTones.push_back(tone);
      }
    }
    if (!bestTones.empty()) placeTones_.emplace(c, std::move(bestTones));
  }
}

const PinyinTable::Syllable* PinyinTable::PlaceToneOf(char32_t c, WordPlace place,
                                                      std::string_view toneless) const {
  auto it = placeTones_.find(c);
  if (it == placeTones_.end()) return nullptr;
  for (const PlaceTone& t : it->second) {
    if (t.place == place && t.toneless.view() == toneless) return &t.toned;
  }
  return nullptr;
}

void PinyinTable::GrowPhraseSlots(size_t k, size_t count) {
  std::vector<PhraseSlot>& slots = phraseSlots_[k];
  if (2 * count <= slots.size()) return;
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  std::vector<PhraseSlot> old(size);
  old.swap(slots);
  const size_t mask = size - 1;
  for (const PhraseSlot& slot : old) {
    if (!slot.entry) continue;
    size_t i = slot.hash & mask;
    while (slots[i].entry) i = (i + 1) & mask;
    slots[i] = slot;
  }
}

void PinyinTable::IndexPhrase(const PhraseMap::value_type& entry) {
  const size_t k = entry.first[0] % kShards;
  GrowPhraseSlots(k, phrases_[k].size());
  std::vector<PhraseSlot>& slots = phraseSlots_[k];
  const size_t hash = Hash()(entry.first);
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].entry) i = (i + 1) & mask;
  slots[i] = {hash, &entry};
}

void PinyinTable::PhraseTones(std::u32string_view key, const Phrase& phrase,
                              std::vector<const Syllable*>& tones) const {
  tones.assign(key.size(), nullptr);
  if (!phrase.toned.empty()) {
    for (size_t k = 0; k < key.size(); ++k) tones[k] = &phrase.toned[k];
    return;
  }
  // A phrase without tones takes them from the words with tones inside it,
  // said on its syllables (恐怖分子 from 分子 fen4 zi3), longest first.
  for (size_t p = 0; p + 1 < key.size();) {
    size_t taken = 1;
    size_t maxLen = std::min<size_t>(Longest(key[p], key[p + 1]), key.size() - p - (p == 0));
    for (size_t len = maxLen; len >= 2; --len) {
      const Phrase* found = FindPhrase(key.substr(p, len));
      if (!found || found->toned.empty()) continue;
      const Phrase& inner = *found;
      bool same = true;
      for (size_t k = 0; k < len && same; ++k) same = inner.toneless[k] == phrase.toneless[p + k];
      if (!same) continue;
      for (size_t k = 0; k < len; ++k) tones[p + k] = &inner.toned[k];
      taken = len;
      break;
    }
    p += taken;
  }
}

std::string PinyinTable::CharacterReading(
    char32_t c, std::string_view toneless, bool neutralAllowed,
    const std::function<std::string(char32_t)>& fallback) const {
  if (const std::vector<std::string>* readings = Readings(c).all) {
    if (!toneless.empty()) {
      const std::string* neutral = nullptr;
      for (const std::string& r : *readings) {
        if (TonelessPinyin(r) != toneless) continue;
        if (neutralAllowed || r.back() != '5') return r;
        if (!neutral) neutral = &r;
      }
      if (neutral) return *neutral;
    }
    if (!neutralAllowed) {
      for (const std::string& r : *readings) {
        if (r.back() != '5') return r;
      }
    }
    return readings->front();
  }
  std::string r = fallback ? fallback(c) : std::string();
  if (!r.empty()) return r;
  if (!toneless.empty()) {
    // Only the phrase data knows the character: its syllable, tone unknown.
    std::string s;
    for (char ch : toneless) s += ch == 'v' ? std::string("u:") : std::string(1, ch);
    return s + "5";
  }
  std::string self;
  platform::AppendUtf8(c, &self);
  return self;
}

std::string PinyinTable::Reading(std::u32string_view text,
                                 const std::function<std::string(char32_t)>& fallback) const {
  std::vector<std::string> tokens;
  bool anyHan = false;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = NarrowSign(text[i]);
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (IsAsciiLetter(c)) {
      tokens.emplace_back(1, static_cast<char>(c));
      ++i;
      continue;
    }
    if (IsAsciiDigit(c)) {
      std::string digits;
      while (i < text.size() && IsAsciiDigit(NarrowSign(text[i]))) {
        digits += static_cast<char>(NarrowSign(text[i]));
        ++i;
      }
      tokens.push_back(std::move(digits));
      continue;
    }
    if (!IsHanCharacter(c)) {
      std::string sign;
      platform::AppendUtf8(c, &sign);
      tokens.push_back(std::move(sign));
      ++i;
      continue;
    }
    anyHan = true;
    size_t end = i;
    while (end < text.size() && IsHanCharacter(text[end])) ++end;
    std::u32string_view run = text.substr(i, end - i);
    // Phrases are looked up in simplified characters, readings taken for
    // the characters as written.
    std::u32string key(run);
    for (char32_t& c : key) {
      if (c < simplified_.size() && simplified_[c]) c = simplified_[c];
    }
    // Fewest phrases first, then the larger sum of log frequencies.
    struct Best {
      size_t pieces = SIZE_MAX;
      double score = 0;
      size_t from = 0;
      const Phrase* phrase = nullptr;
    };
    std::vector<Best> best(run.size() + 1);
    best[0].pieces = 0;
    auto offer = [&](size_t from, size_t to, const Phrase* phrase) {
      size_t pieces = best[from].pieces + 1;
      double score = best[from].score + (phrase ? std::log(1.0 + phrase->frequency) : 0.0);
      Best& b = best[to];
      if (pieces < b.pieces || (pieces == b.pieces && score > b.score)) {
        b = Best{pieces, score, from, phrase};
      }
    };
    for (size_t p = 0; p < run.size(); ++p) {
      offer(p, p + 1, nullptr);
      size_t maxLen =
          p + 1 < run.size() ? std::min<size_t>(Longest(key[p], key[p + 1]), run.size() - p) : 0;
      for (size_t len = 2; len <= maxLen; ++len) {
        if (const Phrase* found = FindPhrase(std::u32string_view(key).substr(p, len)))
          offer(p, p + len, found);
      }
    }
    std::vector<std::string> runTokens;
    std::vector<const Syllable*> tones;
    for (size_t to = run.size(); to > 0; to = best[to].from) {
      const Best& b = best[to];
      if (b.phrase) {
        PhraseTones(std::u32string_view(key).substr(b.from, to - b.from), *b.phrase, tones);
      }
      for (size_t k = to; k-- > b.from;) {
        // 儿 at the end of a word is the r of erhua (一点儿 yi1 dian3 r5, 点儿)
        // unless the word with tones says it is a word of its own (女儿, 婴儿
        // er2); in front it is er2 (儿子).
        const std::string_view toned =
            b.phrase && tones[k - b.from] ? tones[k - b.from]->view() : "";
        const bool er = k > 0 && (run[k] == U'儿' || run[k] == U'兒');
        bool erhua = er && k + 1 == to;
        if (er && !toned.empty()) erhua = toned == "r5";
        if (erhua) {
          runTokens.push_back("r5");
          continue;
        }
        // The plural suffix is always toneless on the mainland (我们 wo3
        // men5); Taiwan's words say men2.
        if (k > 0 && (run[k] == U'们' || run[k] == U'們')) {
          runTokens.push_back("men5");
          continue;
        }
        // The word data give Taiwan's tones; where the mainland reads the
        // character otherwise (识 shi2, not shi4), the character data decide.
        if (!toned.empty() && IsStandardReading(run[k], toned)) {
          runTokens.emplace_back(toned);
          continue;
        }
        std::string_view toneless = b.phrase ? b.phrase->toneless[k - b.from].view() : "";
        if (!toned.empty() && !b.phrase->written.empty()) {
          char32_t written = b.phrase->written[k - b.from];
          if (written != run[k] && HasCharacter(written)) {
            runTokens.push_back(CharacterReading(written, toneless, k + 1 == to, fallback));
            continue;
          }
        }
        // The neutral tone belongs to the ends of words (桌子 zhuo1 zi5); in
        // front and inside them the full tone is the likelier (子女, 原子弹).
        // Outside a phrase the toneless readings are those of particles (吗,
        // 我的) and of the end of a longer word; not 地 di4 in 地堑.
        bool neutralAllowed = b.phrase ? k + 1 == to
                                       : (k > 0 && k + 1 == run.size()) ||
                                             kParticles.find(run[k]) != std::u32string_view::npos;
        if (!b.phrase && run.size() > 1) {
          // A character the phrases leave alone inside a word is still part
          // of one: it takes the syllable words give it at its place (弹 tan
          // in 弹窗, 都 du at the end of 宜都).
          auto it = placeSyllables_.find(key[k]);
          if (it != placeSyllables_.end()) {
            toneless = it->second[PlaceInWord(k, 0, run.size())].view();
          }
        }
        // Where no word with tones covers the character, the tone the words
        // with tones give its syllable at the same place in a word is the
        // likelier (为 wei2 in 不足为怪, 差 cha1 in 公差).
        const size_t from = b.phrase ? b.from : 0, length = b.phrase ? to - b.from : run.size();
        if (!toneless.empty() && length >= 2) {
          const Syllable* tone = PlaceToneOf(key[k], PlaceInWord(k, from, length), toneless);
          if (tone && (neutralAllowed || tone->view().back() != '5') &&
              IsStandardReading(run[k], tone->view())) {
            runTokens.emplace_back(tone->view());
            continue;
          }
        }
        runTokens.push_back(CharacterReading(run[k], toneless, neutralAllowed, fallback));
      }
    }
    // Kinship terms and a few other nouns said twice have the second
    // toneless (妈妈 ma1 ma5, 老爷爷); not the second pair of AABB (零零星星).
    const size_t n = run.size();
    if (n >= 2 && run[n - 1] == run[n - 2] && !(n >= 4 && run[n - 3] == run[n - 4]) &&
        kToneless2ndOfPair.find(run.back()) != std::u32string_view::npos) {
      MakeToneless(runTokens.front());
    }
    // 头 after a word of place is a suffix (上头, 外头儿 wai4 tou5 r5).
    const size_t head = n >= 3 && runTokens.front() == "r5" ? n - 2 : n - 1;
    if (head >= 1 && (run[head] == U'头' || run[head] == U'頭') &&
        kPlacesBeforeTonelessHead.find(run[head - 1]) != std::u32string_view::npos) {
      MakeToneless(runTokens[n - 1 - head]);
    }
    // A verb with 不得 after it, "must not" or "cannot help", says both
    // toneless (舍不得 she3 bu5 de5); 不得 on its own is bu4 de2.
    if (n == 3 && run[1] == U'不' && run[2] == U'得' && run[0] != U'不') {
      MakeToneless(runTokens[1]);
      MakeToneless(runTokens[0]);
    }
    // A verb said twice around 一, 了, 不 or 没 (数一数, 看了看, 是不是) or
    // before 来 and 去 (走来走去) is one verb read alike in both places. Its
    // first place inside 了 is the one where the phrases read it as a verb
    // (数了数 shu3; after 一 the phrases read 数 as the number, 数一 shu4):
    // both take the reading the verb has there.
    if (IsRepeatedVerbPattern(run)) {
      std::string verb;
      if (run[1] == U'了') {
        verb = runTokens.back();
      } else {
        const std::u32string perfective{run[0], U'了', run[0]};
        verb = Reading(perfective, fallback);
        verb.resize(verb.find(' '));
      }
      runTokens.back() = verb;
      runTokens[n - 3] = verb;
    } else if (n == 4 && run[0] == run[2] && IsNot(run[1]) && run[0] != run[1] &&
               FindPhrase(std::u32string_view(key).substr(2))) {
      // The question of a word of two said with its first syllable and 不
      // before it (应不应该, 知不知道) reads that syllable as the word does
      // (应该 ying1, not 应 ying4 on its own).
      const std::string word = Reading(run.substr(2), fallback);
      const size_t blank = word.find(' ');
      if (blank != std::string::npos && word.find(' ', blank + 1) == std::string::npos) {
        runTokens[3] = word.substr(0, blank);
        runTokens[1] = word.substr(0, blank);
        runTokens[0] = word.substr(blank + 1);
      }
    }
    tokens.insert(tokens.end(), runTokens.rbegin(), runTokens.rend());
    i = end;
  }
  if (!anyHan) return std::string();
  std::string out;
  for (const std::string& t : tokens) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

}  // namespace mrv
