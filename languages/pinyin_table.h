// Word-level PinYin of Chinese text, from three kinds of data: phrases with
// their toneless syllables (which settle the reading of characters with
// several readings, 银行 yin hang rather than yin xing), words with tones
// (which settle the tone where a character has several on one syllable,
// 应答 ying4 da2), and every character's readings with tones in order of
// preference (which give the rest). Readings come out as the bracketed
// PinYin of dictionary files write it: syllables separated by one blank,
// tone numbers 1 to 5, lower case, ü written "u:".
//
// A table is filled once and then only read, so one table serves any
// number of threads. Characters, simplified forms and phrases are kept
// apart: one thread may add characters while another adds simplified forms
// and a third phrases and words.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mrv {

// One syllable with tone marks ("xíng", "lǜ", "men", "ḿ") in numbered form
// ("xing2", "lu:4", "men5", "m2"); "" when the text holds anything but
// Latin letters and the PinYin tone marks.
std::string NumberedPinyin(std::u32string_view marked);

// The syllable without its tone and with ü, "u:" and "v" all written "v",
// the form phrase data and numbered readings are compared in.
std::string TonelessPinyin(std::string_view syllable);

// True for the characters read as Chinese syllables (the Han script).
bool IsHanCharacter(char32_t c);

class PinyinTable {
 public:
  // Adds a reading (numbered form) of a character; the first one added is
  // the character's reading on its own. Duplicates are ignored.
  // standard: the reading is one the mainland's standard dictionaries give
  // the character; the tones of whole-word sources are taken only where
  // they are such a reading.
  void AddCharacterReading(char32_t c, std::string numbered, bool standard = true);
  // Adds a phrase of two or more characters with one toneless syllable per
  // character and its frequency; of two entries for one phrase the more
  // frequent one stays.
  void AddPhrase(std::u32string phrase, uint32_t frequency, std::vector<std::string> toneless);
  struct TonelessPhrase {
    std::u32string text;
    uint32_t frequency = 0;
    std::vector<std::string> toneless;
  };

  // A word from a source of whole words with tones, made ready to be added:
  // the work that needs only the simplified forms, so that it can be done
  // while the toneless phrases load.
  struct TonedWord {
    std::u32string key, kept, written;
    uint32_t frequency = 0;
    std::vector<std::string> numbered, syllables;
  };
  // The word written in either set of characters, with one reading (numbered
  // form) per character; its key is empty when it cannot be added. The tones
  // of 一 and 不 are kept in their dictionary form (yi1, bu4), whatever the
  // source says of their changes before other tones. Call after the
  // simplified forms are in; may run beside AddPhrase.
  TonedWord PrepareTonedWord(std::u32string_view written, uint32_t frequency,
                             std::vector<std::string> numbered) const;
  // Adds the word's tones. Where the toneless phrases know the word under
  // other syllables they stay; of several readings of a word with the same
  // syllables the more frequent wins, the first of equally frequent ones.
  // Call after the toneless phrases are in.
  void AddTonedWord(TonedWord word);
  void AddTonedPhrase(std::u32string_view written, uint32_t frequency,
                      std::vector<std::string> numbered) {
    AddTonedWord(PrepareTonedWord(written, frequency, std::move(numbered)));
  }
  // AddPhrase for every phrase, then AddTonedWord for every word, in their
  // order, on up to threads threads: the same table as one after the other.
  void AddPhrases(std::vector<TonelessPhrase> phrases, std::vector<TonedWord> words,
                  unsigned threads);

  // Notes, for each character, the syllable the phrases and words give it
  // most often at the start, inside and at the end of a word, which a
  // character outside the phrases takes at that place (弹 tan in 弹窗, 都 du
  // at the end of 宜都), and the tone the words with tones give each of its
  // syllables at each place, for the characters no word with tones covers.
  // Call once, after the phrases and words are in; counts on up to threads
  // threads, the same in any case.
  void CountWordPlaces(unsigned threads = 1);

  void ReservePhrases(size_t count) {
    for (size_t k = 0; k < kShards; ++k) {
      phrases_[k].max_load_factor(0.5);
      phrases_[k].reserve(count / kShards);
      GrowPhraseSlots(k, count / kShards);
    }
  }
  // The simplified form of a traditional character, under which the phrases
  // (kept in simplified characters) are looked up; characters without one
  // are looked up as they are. only: the character has no other form; a
  // character that may also stay as it is (乾 qian2, 干 gan1) is looked up
  // as it is and files the words with tones under the simplified form.
  void AddSimplifiedForm(char32_t traditional, char32_t simplified, bool only = true);

  bool HasCharacter(char32_t c) const { return Readings(c).all != nullptr; }
  size_t PhraseCount() const {
    size_t n = 0;
    for (const auto& shard : phrases_) n += shard.size();
    return n;
  }

  // The PinYin of text, or "" when it has no Han character. The text is cut
  // into the fewest phrases (ties go to the more frequent ones); each
  // character takes the reading with tone that matches its phrase's
  // syllable. Letters stand for themselves one by one, digit runs and other
  // signs as they are (full-width forms in their ASCII form), blanks only
  // separate. fallback gives the numbered reading of a Han character the
  // table lacks ("" when it has none either; the character then stands for
  // itself).
  std::string Reading(std::u32string_view text,
                      const std::function<std::string(char32_t)>& fallback) const;

 private:
  // A syllable kept in place (at most 7 letters and digits, "zhuang1"): a
  // table holds a few hundred thousand of them.
  struct Syllable {
    std::array<char, 8> text{};
    std::string_view view() const { return std::string_view(text.data()); }
    bool operator==(const Syllable&) const = default;
  };
  // False when s is too long to be a syllable.
  static bool ToSyllables(const std::vector<std::string>& from, std::vector<Syllable>& to);
  struct Phrase {
    uint32_t frequency = 0;
    std::vector<Syllable> toneless;
    // One numbered syllable per character, or empty when only the syllables
    // are known.
    std::vector<Syllable> toned;
    uint32_t tonedFrequency = 0;
    // The word as the source of tones writes it, whose characters read where
    // the tones are not the mainland's (頭髮: 髮 fa4, not 发 fa1).
    std::u32string written;
    // Only the source of whole words with tones knows the phrase.
    bool tonedOnly = false;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>()(s); }
  };
  std::string CharacterReading(char32_t c, std::string_view toneless, bool neutralAllowed,
                               const std::function<std::string(char32_t)>& fallback) const;

  bool IsStandardReading(char32_t c, std::string_view numbered) const;
  // The tones of each character of a phrase (key: its simplified text);
  // nullptr where they are unknown.
  void PhraseTones(std::u32string_view key, const Phrase& phrase,
                   std::vector<const Syllable*>& tones) const;

  std::unordered_map<char32_t, std::vector<std::string>> characters_;
  std::unordered_map<char32_t, std::vector<std::string>> standard_;
  // The same by code point (the maps' values do not move), so that a
  // reading looks a character up in one step.
  struct CharacterReadings {
    const std::vector<std::string>* all = nullptr;
    const std::vector<std::string>* standard = nullptr;
  };
  std::vector<CharacterReadings> characterAt_;
  CharacterReadings Readings(char32_t c) const {
    return c < characterAt_.size() ? characterAt_[c] : CharacterReadings{};
  }
  CharacterReadings& ReadingsSlot(char32_t c) {
    if (characterAt_.size() <= c) characterAt_.resize(c + 1);
    return characterAt_[c];
  }
  // By character, the likeliest syllable at each place in a word (first,
  // inside, last); empty where the phrases do not have it there.
  enum WordPlace { kFirst, kInside, kLast };
  // The place of the character at k in the word of length characters that
  // starts at from.
  static WordPlace PlaceInWord(size_t k, size_t from, size_t length) {
    return k == from ? kFirst : k + 1 == from + length ? kLast : kInside;
  }
  std::unordered_map<char32_t, std::array<Syllable, 3>> placeSyllables_;
  // By character, the tone the words with tones give each of its syllables
  // most often at each place.
  struct PlaceTone {
    WordPlace place;
    Syllable toneless, toned;
  };
  std::unordered_map<char32_t, std::vector<PlaceTone>> placeTones_;
  const Syllable* PlaceToneOf(char32_t c, WordPlace place, std::string_view toneless) const;
  // By code point; 0 where the character has no simplified form.
  std::vector<char32_t> simplified_;
  // The same for the words with tones, with the characters that have
  // several forms.
  std::vector<char32_t> tonedSimplified_;
  // Phrases by their first character, so that shards fill side by side.
  static constexpr size_t kShards = 16;
  using PhraseMap = std::unordered_map<std::u32string, Phrase, Hash, std::equal_to<>>;
  std::array<PhraseMap, kShards> phrases_;
  PhraseMap& ShardOf(std::u32string_view key) { return phrases_[key[0] % kShards]; }
  // Each shard's phrases again in an open-addressed table of their hashes
  // and entries (which do not move), at most half full: a look-up probes a
  // slot or two where a chained bucket walks from node to node.
  struct PhraseSlot {
    size_t hash = 0;
    const PhraseMap::value_type* entry = nullptr;
  };
  std::array<std::vector<PhraseSlot>, kShards> phraseSlots_;
  // Room for at least count phrases in shard k's slots.
  void GrowPhraseSlots(size_t k, size_t count);
  void IndexPhrase(const PhraseMap::value_type& entry);
  const Phrase* FindPhrase(std::u32string_view key) const {
    const std::vector<PhraseSlot>& slots = phraseSlots_[key[0] % kShards];
    if (slots.empty()) return nullptr;
    const size_t hash = Hash()(key);
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const PhraseSlot& slot = slots[i];
      if (!slot.entry) return nullptr;
      if (slot.hash == hash && slot.entry->first == key) return &slot.entry->second;
    }
  }
  void FileTonedWord(std::u32string key, const TonedWord& word);
  // The longest phrase that starts with a pair of characters, so that the
  // cut only looks up lengths that can exist. Pairs share slots (the longest
  // of them counts); each shard has slots of its own, so that shards fill
  // side by side.
  static constexpr size_t kPairSlotsPerShard = size_t(1) << 16;
  std::vector<uint8_t> longestFrom_ = std::vector<uint8_t>(kShards * kPairSlotsPerShard, 0);
  static size_t PairSlot(char32_t first, char32_t second) {
    uint64_t h = ((uint64_t(first) << 21) | second) * 0x9E3779B97F4A7C15ull;
    return (first % kShards) * kPairSlotsPerShard + (h >> 48);
  }
  void NoteLongest(std::u32string_view phrase) {
    uint8_t& slot = longestFrom_[PairSlot(phrase[0], phrase[1])];
    slot = std::max<uint8_t>(slot, static_cast<uint8_t>(phrase.size()));
  }
  size_t Longest(char32_t first, char32_t second) const {
    return longestFrom_[PairSlot(first, second)];
  }
};

}  // namespace mrv
