// PinYin for "MSIME.China". Phrases and their toneless syllables come from
// libpinyin's system data (the phrase tables of its input method), words
// with their tones from libchewing's dictionary (Taiwan's readings, in
// traditional characters), the characters' readings with tones from the
// Unihan database of the unicode-data package, and ICU's Han-Latin
// transliterator reads what all lack. Everything is loaded once into a
// PinyinTable shared by all sessions; libpinyin itself is closed again after
// the load, since its own segmentation is far too slow for a dictionary's
// worth of headwords.
#include <fcntl.h>
#include <pinyin.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "languages/chewing_phrases.h"
#include "languages/pinyin_table.h"
#include "languages/reading_provider.h"
#include "languages/zhuyin.h"
#include "platform/bzip2_file.h"
#include "platform/cpu_count.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

// Unihan_*.txt.bz2, or the file without .bz2 where it was unpacked.
bool ReadUnihanFile(const std::string& name, std::string& text) {
  const std::string path = "/usr/share/unicode/" + name;
  if (platform::ReadBzip2File(path + ".bz2", text)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The Unihan fields with Mandarin readings, in the order their readings are
// preferred: the usual reading, the readings by frequency of use, then the
// standard dictionaries' readings.
int UnihanFieldRank(std::string_view field) {
  if (field == "kMandarin") return 0;
  if (field == "kHanyuPinlu") return 1;
  if (field == "kXHC1983") return 2;
  if (field == "kTGHZ2013") return 3;
  if (field == "kHanyuPinyin") return 4;
  return -1;
}

// Splits a Unihan value into its readings: "xíng(2943) háng(218)",
// "0442.080:háng 1290.030:xíng", "20811.060:háng,xìng".
std::vector<std::string> UnihanReadings(std::string_view value) {
  std::vector<std::string> readings;
  size_t i = 0;
  while (i < value.size()) {
    size_t end = value.find(' ', i);
    if (end == std::string_view::npos) end = value.size();
    std::string_view item = value.substr(i, end - i);
    i = end + 1;
    size_t colon = item.find(':');
    if (colon != std::string_view::npos) item = item.substr(colon + 1);
    size_t paren = item.find('(');
    if (paren != std::string_view::npos) item = item.substr(0, paren);
    size_t p = 0;
    while (p <= item.size()) {
      size_t comma = item.find(',', p);
      if (comma == std::string_view::npos) comma = item.size();
      std::string numbered = NumberedPinyin(platform::Utf8ToUtf32(item.substr(p, comma - p)));
      if (!numbered.empty()) readings.push_back(std::move(numbered));
      p = comma + 1;
    }
  }
  return readings;
}

// The simplified forms of traditional characters (kSimplifiedVariant).
void LoadSimplifiedForms(PinyinTable& table) {
  std::string text;
  if (!ReadUnihanFile("Unihan_Variants.txt", text)) return;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.rfind("U+", 0) != 0) continue;
    size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos || line.compare(tab1 + 1, 19, "kSimplifiedVariant\t") != 0)
      continue;
    std::string value = line.substr(tab1 + 20);
    if (value.rfind("U+", 0) != 0) continue;
    char32_t from = static_cast<char32_t>(std::strtoul(line.c_str() + 2, nullptr, 16));
    if (value.find(' ') == std::string::npos) {
      char32_t to = static_cast<char32_t>(std::strtoul(value.c_str() + 2, nullptr, 16));
      if (from != to) table.AddSimplifiedForm(from, to);
      continue;
    }
    // 乾 stays 乾 (qian2) or becomes 干 (gan1): words are filed under the
    // other form.
    for (size_t at = 0; at != std::string::npos; at = value.find(" U+", at + 1)) {
      char32_t to = static_cast<char32_t>(
          std::strtoul(value.c_str() + at + (value[at] == ' ' ? 3 : 2), nullptr, 16));
      if (to != from) {
        table.AddSimplifiedForm(from, to, /*only=*/false);
        break;
      }
    }
  }
}

bool LoadUnihan(PinyinTable& table) {
  std::string text;
  if (!ReadUnihanFile("Unihan_Readings.txt", text)) return false;
  // Readings per character and rank, added in rank order at the end.
  std::unordered_map<char32_t, std::vector<std::string>[5]> ranked;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.size() < 3 || line[0] != 'U' || line[1] != '+') continue;
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    int rank = UnihanFieldRank(line.substr(tab1 + 1, tab2 - tab1 - 1));
    if (rank < 0) continue;
    char32_t c = static_cast<char32_t>(
        std::strtoul(std::string(line.substr(2, tab1 - 2)).c_str(), nullptr, 16));
    std::string_view value = line.substr(tab2 + 1);
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    auto& slot = ranked[c][rank];
    for (std::string& r : UnihanReadings(value)) slot.push_back(std::move(r));
  }
  for (auto& [c, ranks] : ranked) {
    // Where the standard dictionary of 2013 gives one reading, it is the
    // reading of the character on its own (罗 luo2 where kMandarin has
    // luo1); not for characters with a neutral reading, whose usual
    // reading kMandarin knows better (子 zi in most words).
    const std::vector<std::string>& of2013 = ranks[3];
    bool neutral = false;
    for (auto& readings : ranks) {
      for (const std::string& r : readings) neutral = neutral || r.back() == '5';
    }
    if (of2013.size() == 1 && !neutral) table.AddCharacterReading(c, of2013.front());
    for (int rank = 0; rank < 5; ++rank) {
      for (size_t k = 0; k < ranks[rank].size(); ++k) {
        // kMandarin's second reading is Taiwan's; kHanyuPinyin holds old and
        // rare readings as well, and so does the dictionary of 1983 where
        // the standard of 2013 has dropped them (胜 sheng1, 行 xing4 in 品行).
        bool standard = rank == 0 ? k == 0 : rank != 4 && !(rank == 2 && !of2013.empty());
        table.AddCharacterReading(c, std::move(ranks[rank][k]), standard);
      }
    }
  }
  return !ranked.empty();
}

// libpinyin reports a missing user folder on standard error; it has no user
// data to read here, so the report is silenced for the one call.
pinyin_context_t* OpenPinyinContext(const char* dataDir) {
  static std::mutex stderrMutex;
  std::lock_guard<std::mutex> lock(stderrMutex);
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  pinyin_context_t* context = pinyin_init(dataDir, nullptr);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (devNull >= 0) close(devNull);
  return context;
}

// Every phrase of the system phrase libraries with its first pronunciation.
bool LoadLibpinyinPhrases(std::vector<PinyinTable::TonelessPhrase>& phrases) {
  const char* dataDir = MRV_LIBPINYIN_DATADIR;
  if (access((std::string(dataDir) + "/phrase_index.bin").c_str(), R_OK) != 0) return false;
  pinyin_context_t* context = OpenPinyinContext(dataDir);
  if (!context) return false;
  pinyin_instance_t* instance = pinyin_alloc_instance(context);
  if (!instance) {
    pinyin_fini(context);
    return false;
  }
  phrases.reserve(160000);
  // A ChewingKey is one 16-bit word; the header keeps the type opaque.
  constexpr guint kKeySize = 2;
  GArray* keys = g_array_new(FALSE, TRUE, kKeySize);
  // Libraries 1 to 4: the GB and GBK characters, the open-gram phrases and
  // the merged phrases; tokens are numbered from 1 within each.
  for (phrase_token_t library = 1; library <= 4; ++library) {
    for (phrase_token_t n = 1; n < (1u << 24); ++n) {
      phrase_token_t token = (library << 24) | n;
      guint length = 0;
      gchar* utf8 = nullptr;
      if (!pinyin_token_get_phrase(instance, token, &length, &utf8) || !utf8) break;
      std::u32string phrase = platform::Utf8ToUtf32(utf8);
      g_free(utf8);
      if (phrase.size() < 2) continue;
      guint count = 0, frequency = 0;
      pinyin_token_get_n_pronunciation(instance, token, &count);
      pinyin_token_get_unigram_frequency(instance, token, &frequency);
      if (count == 0) continue;
      g_array_set_size(keys, 0);
      if (!pinyin_token_get_nth_pronunciation(instance, token, 0, keys)) continue;
      std::vector<std::string> syllables;
      for (guint k = 0; k < keys->len; ++k) {
        gchar* pinyin = nullptr;
        auto* key = reinterpret_cast<ChewingKey*>(keys->data + k * kKeySize);
        if (pinyin_get_pinyin_string(instance, key, &pinyin) && pinyin) {
          syllables.push_back(TonelessPinyin(pinyin));
        }
        g_free(pinyin);
      }
      phrases.push_back({std::move(phrase), frequency, std::move(syllables)});
    }
  }
  g_array_free(keys, TRUE);
  pinyin_free_instance(instance);
  pinyin_fini(context);
  return true;
}

struct TonedPhrase {
  std::u32string text;
  uint32_t frequency;
  std::vector<std::string> numbered;
};

// libchewing's words of two or more characters with their tones.
std::vector<TonedPhrase> ReadChewingWords() {
  std::vector<TonedPhrase> words;
  std::vector<std::string> pinyin(65536);
  std::vector<bool> converted(65536);
  bool ok =
      ReadChewingPhrases(kChewingDataFolder, [&](std::string_view text, uint32_t frequency,
                                                 const std::vector<ChewingSyllable>& syllables) {
        if (syllables.size() < 2) return;
        TonedPhrase p{platform::Utf8ToUtf32(text), frequency, {}};
        if (p.text.size() != syllables.size()) return;
        for (ChewingSyllable s : syllables) {
          if (!converted[s]) {
            pinyin[s] = NumberedPinyinFromZhuyin(ChewingZhuyin(s));
            converted[s] = true;
          }
          if (pinyin[s].empty()) return;
          p.numbered.push_back(pinyin[s]);
        }
        words.push_back(std::move(p));
      });
  if (!ok) words.clear();
  return words;
}

std::unique_ptr<icu::Transliterator> MakeHanLatin() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
  if (U_FAILURE(status)) return nullptr;
  return t;
}

// ICU reads the few characters the data lacks. One transliterator serves
// every session, its readings kept once made: cloning one for each session
// would cost more than a thousand readings, and the characters are rare.
class HanLatinSource {
 public:
  // Starts making the transliterator, which takes as long as a good part
  // of the data's load, on a thread of its own: a dictionary's worth of
  // headwords nearly always meets a character that needs it.
  void Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
  }
  // The numbered reading of c; "" when ICU has none.
  std::string Read(char32_t c) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = readings_.find(c);
    if (it != readings_.end()) return it->second;
    StartLocked();
    const std::unique_ptr<icu::Transliterator>& t = transliterator_.get();
    std::string numbered;
    if (t) {
      icu::UnicodeString u(static_cast<UChar32>(c));
      t->transliterate(u);
      std::string utf8;
      u.toUTF8String(utf8);
      numbered = NumberedPinyin(platform::Utf8ToUtf32(utf8));
    }
    readings_[c] = numbered;
    return numbered;
  }
  bool Available() {
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
    return transliterator_.get() != nullptr;
  }

 private:
  void StartLocked() {
    if (!transliterator_.valid())
      transliterator_ = std::async(std::launch::async, MakeHanLatin).share();
  }

  std::mutex mutex_;
  std::shared_future<std::unique_ptr<icu::Transliterator>> transliterator_;
  std::unordered_map<char32_t, std::string> readings_;
};

class PinyinSession : public ReadingSession {
 public:
  PinyinSession(const PinyinTable& table, HanLatinSource& hanLatin)
      : table_(table), source_(hanLatin) {}

  std::u16string Reading(std::u16string_view text) override {
    std::string reading = table_.Reading(platform::Utf16ToUtf32(text),
                                         [this](char32_t c) { return source_.Read(c); });
    return platform::Utf8ToUtf16(reading);
  }

 private:
  const PinyinTable& table_;
  HanLatinSource& source_;
};

class PinyinProvider : public ReadingProvider {
 public:
  // Loads the data; false when there is none, not even ICU's.
  bool Load() {
    // The loads take about as long each and fill different parts of the
    // table, so they run side by side: the characters; the simplified forms;
    // the words with tones, made ready once the simplified forms are in;
    // libpinyin's phrases. The phrases and words then go in together, shard
    // by shard on all processors.
    hanLatin_.Start();
    std::vector<PinyinTable::TonedWord> toned;
    std::thread simplified([&] { LoadSimplifiedForms(table_); });
    std::thread tones([&] {
      std::vector<TonedPhrase> words = ReadChewingWords();
      simplified.join();
      toned.reserve(words.size());
      for (TonedPhrase& p : words)
        toned.push_back(table_.PrepareTonedWord(p.text, p.frequency, std::move(p.numbered)));
    });
    bool phrasesLoaded = false;
    std::thread phrases([&] {
      std::vector<PinyinTable::TonelessPhrase> toneless;
      phrasesLoaded = LoadLibpinyinPhrases(toneless);
      tones.join();
      table_.ReservePhrases(toneless.size() + toned.size());
      table_.AddPhrases(std::move(toneless), std::move(toned), platform::UsableCpuCount());
      table_.CountWordPlaces(platform::UsableCpuCount());
    });
    bool charactersLoaded = LoadUnihan(table_);
    phrases.join();
    return charactersLoaded || phrasesLoaded || hanLatin_.Available();
  }

  bool SessionsRunConcurrently() const override { return true; }

  std::unique_ptr<ReadingSession> OpenSession() override {
    return std::make_unique<PinyinSession>(table_, hanLatin_);
  }

 private:
  HanLatinSource hanLatin_;
  PinyinTable table_;
};

}  // namespace

// libpinyin's BerkeleyDB keeps a few small blocks after pinyin_fini; they
// are not ours to free, so leak checks of sanitized builds pass over them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdb-5.3.so\n"; }

ReadingProvider* MakeChineseReadingProvider() {
  auto provider = std::make_unique<PinyinProvider>();
  if (!provider->Load()) return nullptr;
  return provider.release();
}

}  // namespace mrv
