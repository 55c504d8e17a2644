// Writes a synthetic EDICT file in EUC-JP for scale tests: a header line,
// then entries shaped like the real dictionary's (kanji headwords with a
// kana reading in brackets, kana-only words without one, full-width Latin
// prefixes, several senses with part-of-speech tags, (P) markers, the same
// headword under a second reading, and a few repeated lines). The same count
// and seed always give the same bytes.
//
// usage: gen_edict_corpus OUT-FILE [ENTRIES (2500000)] [SEED (1)]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// splitmix64: small, fast, and the same everywhere (the standard library's
// distributions are not).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  bool Percent(uint32_t p) { return Below(100) < p; }

 private:
  uint64_t state_;
};

// EUC-JP two-byte characters: row byte, cell byte.
void Put(std::string& s, int row, int cell) {
  s.push_back(static_cast<char>(row));
  s.push_back(static_cast<char>(cell));
}

// Kanji of JIS level 1 (rows 0xB0 to 0xCF), mostly from the first rows, as in
// real text; now and then one of level 2 (0xD0 to 0xF3).
void PutKanji(std::string& s, Random& r) {
  int row = r.Percent(90) ? 0xB0 + static_cast<int>(r.Below(r.Percent(60) ? 8 : 32))
                          : 0xD0 + static_cast<int>(r.Below(0x24));
  int cell = 0xA1 + static_cast<int>(r.Below(row == 0xCF ? 0x33 : 94));
  Put(s, row, cell);
}

void PutHiragana(std::string& s, Random& r) { Put(s, 0xA4, 0xA1 + static_cast<int>(r.Below(83))); }
void PutKatakana(std::string& s, Random& r) { Put(s, 0xA5, 0xA1 + static_cast<int>(r.Below(86))); }

std::string Kana(Random& r, bool katakana, int minLen, int maxLen) {
  std::string s;
  int n = minLen + static_cast<int>(r.Below(static_cast<uint32_t>(maxLen - minLen + 1)));
  for (int i = 0; i < n; ++i) katakana ? PutKatakana(s, r) : PutHiragana(s, r);
  if (katakana && r.Percent(20)) Put(s, 0xA1, 0xBC);  // the long-vowel mark
  return s;
}

const char* const kTags[] = {"n",     "n",      "n",    "v5r", "v1",     "vt",    "vi",
                             "adj-i", "adj-na", "adv",  "exp", "n,vs",   "n-suf", "uk",
                             "abbr",  "comp",   "arch", "sl",  "adj-no", "v5s",   "ctr"};
const char* const kWords[] = {
    "to",      "the",        "of",      "a",       "person",    "thing",  "water",   "mountain",
    "fire",    "to go",      "to come", "letter",  "character", "book",   "small",   "large",
    "quickly", "old",        "new",     "house",   "way",       "method", "company", "work",
    "time",    "year",       "child",   "tree",    "light",     "sound",  "voice",   "heart",
    "mind",    "spirit",     "power",   "country", "language",  "word",   "meaning", "to write",
    "to read", "to see",     "(as of)", "state",   "condition", "number", "point",   "line",
    "surface", "\"quoted\"", "one's",   "e.g.",    "DNA",       "IT",     "(esp.)",  "rough"};

std::string Sense(Random& r) {
  std::string s;
  int n = 1 + static_cast<int>(r.Below(r.Percent(75) ? 3 : 6));
  for (int i = 0; i < n; ++i) {
    if (i) s.push_back(' ');
    s += kWords[r.Below(sizeof kWords / sizeof kWords[0])];
  }
  return s;
}

std::string Meaning(Random& r) {
  std::string m = "/";
  int senses = r.Percent(75) ? 1 : 2 + static_cast<int>(r.Below(3));
  for (int k = 1; k <= senses; ++k) {
    if (k == 1 || r.Percent(40)) {
      m += "(";
      m += kTags[r.Below(sizeof kTags / sizeof kTags[0])];
      m += ") ";
    }
    if (senses > 1) m += "(" + std::to_string(k) + ") ";
    int glosses = 1 + static_cast<int>(r.Below(3));
    for (int g = 0; g < glosses; ++g) m += Sense(r) + "/";
  }
  if (r.Percent(9)) m += "(P)/";
  return m;
}

// Headword and its reading ("" for a kana-only word).
void Headword(Random& r, std::string& word, std::string& reading) {
  word.clear();
  reading.clear();
  uint32_t kind = r.Below(100);
  if (kind < 18) {  // kana only
    word = Kana(r, r.Percent(60), 2, 7);
    return;
  }
  if (kind < 21) {  // full-width Latin, then katakana or kanji
    int n = 1 + static_cast<int>(r.Below(3));
    for (int i = 0; i < n; ++i) Put(word, 0xA3, 0xC1 + static_cast<int>(r.Below(26)));
    reading = Kana(r, true, n + 1, 2 * n + 2);
  }
  int kanji = 1 + static_cast<int>(r.Below(r.Percent(80) ? 2 : 5));
  for (int i = 0; i < kanji; ++i) PutKanji(word, r);
  reading += Kana(r, false, kanji, 2 * kanji + 1);
  if (r.Percent(25)) {  // okurigana
    std::string tail = Kana(r, false, 1, 2);
    word += tail;
    reading += tail;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_edict_corpus OUT-FILE [ENTRIES] [SEED]\n");
    return 2;
  }
  const long entries = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2500000;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  Random r(seed);
  std::string line = "\xA1\xA1\xA1\xA9\xA1\xA9\xA1\xA9 /EDICT-style synthetic file/seed " +
                     std::to_string(seed) + "/\n";
  std::string word, reading, previous;
  long written = 0;
  for (std::fputs(line.c_str(), out); written < entries; ++written) {
    if (!previous.empty() && r.Percent(1)) {  // an exact repeat of the line before
      std::fputs(previous.c_str(), out);
      continue;
    }
    if (!previous.empty() && !reading.empty() && r.Percent(4)) {
      reading = Kana(r, false, 2, 6);  // the same headword under another reading
    } else {
      Headword(r, word, reading);
    }
    line = word;
    if (!reading.empty()) line += " [" + reading + "]";
    line += " " + Meaning(r) + "\n";
    std::fputs(line.c_str(), out);
    previous = line;
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
