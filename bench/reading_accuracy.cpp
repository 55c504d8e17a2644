// Helper of bench/reading_accuracy.sh: takes the measuring pairs out of the
// dictionary files, scores what `mrvtool readings` made of them, reads the
// Japanese words with each installed MeCab dictionary, and gives ICU's
// character-by-character PinYin as the baseline.
//
//   reading_accuracy pairs-ja EDICT            word TAB reading TAB P|-
//   reading_accuracy pairs-skk SKK-JISYO       word TAB reading|reading... TAB -
//   reading_accuracy ja-dictionaries           the installed MeCab dictionaries
//   reading_accuracy ja-dictionary-folder NAME  where one of them is installed
//   reading_accuracy read-ja DICTIONARY rules|plain [THREADS] < words > readings
//   reading_accuracy compare PAIRS GOT-BEFORE GOT-AFTER   Japanese wins, losses
//   reading_accuracy pairs-zh CEDICT           word TAB pinyin TAB -
//   reading_accuracy pairs-zh-traditional CEDICT  (the traditional headwords)
//   reading_accuracy score ja|zh PAIRS GOT [MISSES]
//   reading_accuracy han-latin < words > pinyin
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "languages/japanese_reading.h"
#include "languages/mecab_dictionaries.h"
#include "languages/pinyin_table.h"
#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace {

using mrv::platform::Utf16ToUtf8;
using mrv::platform::Utf8ToUtf16;

// Reads in binary mode, so the bytes arrive unchanged for the decoders. A file that can't be
// opened gives an empty string, which callers see as a text without lines.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty lines are kept, because Score and Compare match files by line position. A newline at the
// very end adds no extra line, and one trailing carriage return is dropped, so files with either
// line ending compare equal.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One matching character is enough. Characters beyond 16 bits are recognised by their high
// surrogate alone, so any such character counts as kanji, as does the repeat mark.
bool HasKanji(std::u16string_view s) {
  for (char16_t c : s) {
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == u'々' ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD800 && c <= 0xDBFF))
      return true;
  }
  return false;
}

// EDICT: "headword [reading] /gloss/.../(P)/"; only headwords with kanji and
// a bracketed reading.
int PairsJa(const char* path) {
  std::u16string text = mrv::platform::Decode(ReadFile(path), mrv::platform::kCodePageEucJp);
  std::string utf8 = Utf16ToUtf8(text);
  for (const std::string& line : Lines(utf8)) {
    size_t space = line.find(' ');
    // The first space must be followed directly by the bracket. A kana-only entry, whose gloss
    // follows the space, is dropped here.
    if (space == std::string::npos || line.compare(space, 2, " [") != 0) continue;
    size_t close = line.find(']', space);
    if (close == std::string::npos) continue;
    std::string word = line.substr(0, space);
    // Offsets are in UTF-8 bytes. For "辞書 [じしょ]" the space is at 6 and the closing bracket at 17,
    // so the reading starts at 8 and is 17 - 6 - 2 = 9 bytes long, three kana.
    std::string reading = line.substr(space + 2, close - space - 2);
    if (!HasKanji(Utf8ToUtf16(word))) continue;
    bool common = line.find("/(P)/") != std::string::npos;
    std::cout << word << '\t' << reading << '\t' << (common ? "P" : "-") << '\n';
  }
  return 0;
}

// Unlike HasKanji, every unit must pass, so both halves of a surrogate pair are accepted here. An
// empty string gives false.
bool IsKanaOrKanji(std::u16string_view s) {
  for (char16_t c : s) {
    bool kana = (c >= 0x3041 && c <= 0x30FF);
    bool kanji = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
                 (c >= 0xF900 && c <= 0xFAFF) || c == u'々' || (c >= 0xD800 && c <= 0xDFFF);
    if (!kana && !kanji) return false;
  }
  return !s.empty();
}

// SKK-JISYO (EUC-JP): "よみ /候補;注釈/候補/" lines; from the entries without
// okurigana, each candidate written with kanji (and kana only) and all the
// readings it is listed under, so a reading counts when it is one of them.
int PairsSkk(const char* path) {
  std::string utf8 =
      Utf16ToUtf8(mrv::platform::Decode(ReadFile(path), mrv::platform::kCodePageEucJp));
  // Words in the order they were first met; the hash map has no order of its own, so output taken
  // from it directly could not be relied on to stay the same.
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<std::string>> readings;
  bool withoutOkurigana = false;
  for (const std::string& line : Lines(utf8)) {
    // Nothing counts before this marker line. The marker itself starts with a semicolon, so the
    // next test skips it together with the other comments.
    if (line.starts_with(";; okuri-nasi")) withoutOkurigana = true;
    if (!withoutOkurigana || line.empty() || line[0] == ';') continue;
    size_t space = line.find(" /");
    if (space == std::string::npos) continue;
    std::string reading = line.substr(0, space);
    std::u16string r16 = Utf8ToUtf16(reading);
    bool kana = !r16.empty();
    // Only hiragana and the long-vowel mark are allowed, which drops headings with Latin letters,
    // digits or other signs.
    for (char16_t c : r16) kana = kana && ((c >= 0x3041 && c <= 0x309F) || c == u'ー');
    if (!kana) continue;
    // Starting after " /" avoids an empty first candidate, and the slash that ends the line yields
    // no further one.
    std::istringstream candidates(line.substr(space + 2));
    std::string candidate;
    while (std::getline(candidates, candidate, '/')) {
      // Cuts the annotation off. Without a semicolon find returns npos, and substr then keeps the
      // whole candidate.
      candidate = candidate.substr(0, candidate.find(';'));
      std::u16string c16 = Utf8ToUtf16(candidate);
      // Both tests are needed: the first drops candidates written in kana alone, the second those
      // that mix in Latin letters, digits or punctuation.
      if (!HasKanji(c16) || !IsKanaOrKanji(c16)) continue;
      auto [it, added] = readings.try_emplace(candidate);
      if (added) order.push_back(candidate);
      // The same word can turn up again under the same reading, which must not be listed twice.
      if (std::find(it->second.begin(), it->second.end(), reading) == it->second.end())
        it->second.push_back(reading);
    }
  }
  // Readings of one word are joined by a bar, the separator on which Score and Compare split the
  // second field.
  for (const std::string& word : order) {
    std::cout << word << '\t';
    const std::vector<std::string>& r = readings[word];
    for (size_t i = 0; i < r.size(); ++i) std::cout << (i ? "|" : "") << r[i];
    std::cout << "\t-\n";
  }
  return 0;
}

int JaDictionaries() {
  using namespace mrv;
  for (const MecabDictionary& d : InstalledMecabDictionaries(KnownMecabDictionaries()))
    std::cout << MecabDictionaryName(d.kind) << '\n';
  return 0;
}

// Finds the folder by the exact name that ja-dictionaries prints. An unknown name gives exit code
// 1 and nothing on standard output, so a script can tell the two cases apart.
int JaDictionaryFolder(const std::string& name) {
  using namespace mrv;
  for (const MecabDictionary& d : InstalledMecabDictionaries(KnownMecabDictionaries())) {
    if (name != MecabDictionaryName(d.kind)) continue;
    std::cout << d.folder << '\n';
    return 0;
  }
  std::cerr << "no installed MeCab dictionary " << name << '\n';
  return 1;
}

// The readings of standard input's lines with one installed dictionary,
// with the provider's rules or as the dictionary gives them, on THREADS
// sessions side by side (each a share of the lines), in the input's order;
// the time taken goes to standard error.
// NAME is one dictionary, or FIRST+SECOND for the pair.
int ReadJa(const std::string& name, const std::string& mode, int threads) {
  using namespace mrv;
  std::vector<MecabDictionary> installed = InstalledMecabDictionaries(KnownMecabDictionaries());
  // Returns a pointer into the installed list, which must therefore stay unchanged for as long as
  // first and second are used.
  auto find = [&](std::string_view n) -> const MecabDictionary* {
    for (const MecabDictionary& d : installed) {
      if (n == MecabDictionaryName(d.kind)) return &d;
    }
    return nullptr;
  };
  size_t plus = name.find('+');
  // Without a plus sign, plus is npos and substr takes the whole name. With "A+B" it is 1, giving
  // "A" here and "B" for the second.
  const MecabDictionary* first = find(std::string_view(name).substr(0, plus));
  const MecabDictionary* second =
      plus == std::string::npos ? nullptr : find(std::string_view(name).substr(plus + 1));
  // Runs at most once, since the body ends in a return or a break. The loop form lets a missing
  // dictionary and a provider that can't be made both fall through to the one message below.
  for (; first && (plus == std::string::npos || second); first = nullptr) {
    JapaneseReadingOptions options;
    // Any mode other than "rules" means plain.
    options.rules = mode == "rules";
    std::unique_ptr<ReadingProvider> provider =
        second ? MakePairedMecabReadingProvider(*first, *second, options)
               : MakeMecabReadingProvider(*first, options);
    if (!provider) break;
    std::vector<std::u16string> lines;
    std::string line;
    while (std::getline(std::cin, line)) lines.push_back(Utf8ToUtf16(line));
    // Sized in full before the threads start. Each thread writes only the elements of its own
    // share, so no lock is needed and the input's order is kept.
    std::vector<std::u16string> readings(lines.size());
    // The clock covers opening the sessions, reading and joining the threads, but not making the
    // provider, taking in the input or printing.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    // Rounded up so that no line is left over: 10 lines on 4 threads give (10 + 3) / 4 = 3, hence
    // shares of 3, 3, 3 and 1. The count of threads must be at least 1, which main sees to.
    size_t share = (lines.size() + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
      // The thread number is captured by value because the loop goes on changing t while the
      // workers run.
      workers.emplace_back([&, t] {
        std::unique_ptr<ReadingSession> session = provider->OpenSession();
        // With fewer lines than threads, the later threads start at or past the end and do
        // nothing.
        for (size_t i = t * share; i < std::min(lines.size(), (t + 1) * share); ++i)
          readings[i] = session->Reading(lines[i]);
      });
    }
    // Every worker must be joined before the readings are used, and before the vectors they refer
    // to go out of scope.
    for (std::thread& w : workers) w.join();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::string out;
    for (const std::u16string& r : readings) out += Utf16ToUtf8(r) + '\n';
    std::cout << out;
    // Kept off standard output, which must hold exactly one reading per input line for scoring.
    std::fprintf(stderr, "%s %s, %d thread(s): %zu lines in %.3f s\n", name.c_str(), mode.c_str(),
                 threads, lines.size(), took.count());
    return 0;
  }
  std::cerr << "reading_accuracy: dictionary " << name << " is not installed\n";
  return 1;
}

// CC-CEDICT: "traditional simplified [pin1 yin1] /gloss/".
int PairsZh(const char* path, bool traditional) {
  // The bytes are used as they are, without decoding, since CC-CEDICT is UTF-8 already.
  for (const std::string& line : Lines(ReadFile(path))) {
    if (line.empty() || line[0] == '#') continue;
    size_t s1 = line.find(' ');
    // A line without a first space passes npos on, so the single test below covers both missing
    // spaces.
    size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
    if (s2 == std::string::npos || line.compare(s2, 2, " [") != 0) continue;
    size_t close = line.find(']', s2);
    if (close == std::string::npos) continue;
    // For "中國 中国 [Zhong1 guo2]" s1 is 6 and s2 is 13. The simplified word then starts at 7 and is
    // 13 - 6 - 1 = 6 bytes long.
    std::string word = traditional ? line.substr(0, s1) : line.substr(s1 + 1, s2 - s1 - 1);
    std::cout << word << '\t' << line.substr(s2 + 2, close - s2 - 2) << "\t-\n";
  }
  return 0;
}

// Makes a reading in katakana equal to the same one in hiragana, so the choice of script is no
// error in scoring.
std::string FoldJa(const std::string& s) {
  return Utf16ToUtf8(mrv::KatakanaToHiragana(Utf8ToUtf16(s)));
}

// Ignores case and the amount of space between syllables: "Zhong1  guo2" becomes "zhong1 guo2".
// Syllable breaks still matter, so "zhong1guo2" stays different.
std::string FoldZh(const std::string& s) {
  std::string out, word;
  std::istringstream in(s);
  while (in >> word) {
    if (!out.empty()) out += ' ';
    out += mrv::platform::AsciiLower(word);
  }
  return out;
}

// Empty fields are kept, so positions stay fixed: a line with two tabs in a row still gives three
// fields, the middle one empty. A line without a tab gives one field, and an empty line one empty
// field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

// Compares line i of the readings with the second field of line i of the pairs, both folded for
// the language. Any language other than "ja" is folded as Chinese.
int Score(const std::string& lang, const char* pairsPath, const char* gotPath,
          const char* missesPath) {
  std::vector<std::string> pairs = Lines(ReadFile(pairsPath));
  std::vector<std::string> got = Lines(ReadFile(gotPath));
  // Matching is by position alone, so one line lost or added would shift every later comparison.
  // The run is refused instead.
  if (pairs.size() != got.size()) {
    std::cerr << "reading_accuracy: " << pairs.size() << " pairs but " << got.size()
              << " readings\n";
    return 1;
  }
  std::unique_ptr<std::ofstream> misses;
  if (missesPath) misses = std::make_unique<std::ofstream>(missesPath);
  long all = 0, allOk = 0, common = 0, commonOk = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::vector<std::string> f = Fields(pairs[i]);
    // A line without all three fields counts neither as right nor as wrong, so the total can be
    // below the number of lines.
    if (f.size() < 3) continue;
    bool ok = false;
    // Several readings, any of which counts, are separated by |.
    auto fold = lang == "ja" ? FoldJa : FoldZh;
    std::istringstream alternatives(f[1]);
    std::string one;
    // Folded once, outside the loop, as it is the same for every alternative.
    std::string reading = fold(got[i]);
    while (!ok && std::getline(alternatives, one, '|')) ok = fold(one) == reading;
    ++all;
    allOk += ok;
    if (f[2] == "P") {
      ++common;
      commonOk += ok;
    }
    // Writes the word, the accepted readings, the reading obtained and the mark, all unfolded, so
    // the misses show the original spelling.
    if (!ok && misses) *misses << f[0] << '\t' << f[1] << '\t' << got[i] << '\t' << f[2] << '\n';
  }
  // An empty set gives 0 instead of a division by zero.
  auto rate = [](long ok, long n) { return n ? 100.0 * ok / n : 0.0; };
  std::printf("%s: %ld of %ld exact (%.2f %%)\n", lang.c_str(), allOk, all, rate(allOk, all));
  if (common)
    std::printf("%s common (P): %ld of %ld exact (%.2f %%)\n", lang.c_str(), commonOk, common,
                rate(commonOk, common));
  return 0;
}

// What changed between two runs over the same pairs: the readings that
// became right (won) and those that became wrong (lost), with examples.
int Compare(const char* pairsPath, const char* beforePath, const char* afterPath) {
  std::vector<std::string> pairs = Lines(ReadFile(pairsPath));
  std::vector<std::string> before = Lines(ReadFile(beforePath));
  std::vector<std::string> after = Lines(ReadFile(afterPath));
  if (pairs.size() != before.size() || pairs.size() != after.size()) {
    std::cerr << "reading_accuracy: the files differ in length\n";
    return 1;
  }
  // The same rule as in Score for Japanese: one matching alternative is enough, after folding. The
  // rule is written out in both places, so a change to one must be made in the other for their
  // figures to agree.
  auto right = [](const std::string& readings, const std::string& got) {
    std::istringstream alternatives(readings);
    std::string one;
    while (std::getline(alternatives, one, '|')) {
      if (FoldJa(one) == FoldJa(got)) return true;
    }
    return false;
  };
  long won = 0, lost = 0, wonCommon = 0, lostCommon = 0;
  std::string wonExamples, lostExamples;
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::vector<std::string> f = Fields(pairs[i]);
    if (f.size() < 3 || before[i] == after[i]) continue;
    bool a = right(f[1], before[i]), b = right(f[1], after[i]);
    // A reading that changed from one wrong form to another, or between two accepted ones, is
    // neither won nor lost.
    if (a == b) continue;
    std::string example = "  " + f[0] + " " + before[i] + " → " + after[i] + " (" + f[1] + ")\n";
    if (b) {
      ++won;
      wonCommon += f[2] == "P";
      // Only the first eight examples in file order are kept, while the counters go on over all
      // pairs. The losses below work the same way.
      if (won <= 8) wonExamples += example;
    } else {
      ++lost;
      lostCommon += f[2] == "P";
      if (lost <= 8) lostExamples += example;
    }
  }
  std::printf("won %ld (common %ld), lost %ld (common %ld)\n", won, wonCommon, lost, lostCommon);
  // Mixing printf and cout keeps its order here because the standard streams stay synchronised by
  // default. Switching that off would need a flush between the two.
  std::cout << "won:\n" << wonExamples << "lost:\n" << lostExamples;
  return 0;
}

// Han-Latin on the whole text, tone marks turned into numbers syllable by
// syllable.
int HanLatin() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
  if (U_FAILURE(status)) return 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(line);
    // Changes the string in place, with the whole line at once, so the transliterator sees each
    // character among its neighbours.
    t->transliterate(u);
    std::string latin;
    u.toUTF8String(latin);
    std::istringstream in(latin);
    std::string word, out;
    while (in >> word) {
      icu::UnicodeString w = icu::UnicodeString::fromUTF8(word);
      std::u32string cps;
      // Steps by code point, not by 16-bit unit: a surrogate pair advances i by 2 and adds one
      // element.
      for (int32_t i = 0; i < w.length(); i += U16_LENGTH(w.char32At(i))) cps += w.char32At(i);
      std::string numbered = mrv::NumberedPinyin(cps);
      if (!out.empty()) out += ' ';
      // An empty result means the word could not be numbered, so it goes out as transliterated and
      // nothing disappears from the line.
      out += numbered.empty() ? word : numbered;
    }
    // Written for empty input lines too, so the output stays line for line with the word list, as
    // Score requires.
    std::cout << out << '\n';
  }
  return 0;
}

}  // namespace

// A command runs only with its exact number of arguments; anything else falls through to the usage
// text and exit code 2, while a command that fails itself returns 1.
int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "pairs-ja" && argc == 3) return PairsJa(argv[2]);
  if (cmd == "pairs-skk" && argc == 3) return PairsSkk(argv[2]);
  if (cmd == "ja-dictionaries" && argc == 2) return JaDictionaries();
  if (cmd == "ja-dictionary-folder" && argc == 3) return JaDictionaryFolder(argv[2]);
  // A thread count that isn't a number becomes 0 in atoi, and max raises it to 1. This keeps
  // ReadJa from dividing by zero when it works out the shares.
  if (cmd == "read-ja" && (argc == 4 || argc == 5))
    return ReadJa(argv[2], argv[3], argc == 5 ? std::max(1, std::atoi(argv[4])) : 1);
  if (cmd == "pairs-zh" && argc == 3) return PairsZh(argv[2], false);
  if (cmd == "pairs-zh-traditional" && argc == 3) return PairsZh(argv[2], true);
  if (cmd == "score" && (argc == 5 || argc == 6))
    return Score(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
  if (cmd == "compare" && argc == 5) return Compare(argv[2], argv[3], argv[4]);
  if (cmd == "han-latin" && argc == 2) return HanLatin();
  std::cerr << "usage: reading_accuracy pairs-ja EDICT | pairs-skk SKK-JISYO | ja-dictionaries | "
               "ja-dictionary-folder NAME | read-ja DICTIONARY rules|plain [THREADS] | "
               "compare PAIRS BEFORE AFTER | pairs-zh[-traditional] CEDICT | "
               "score ja|zh PAIRS GOT [MISSES] | han-latin\n";
  return 2;
}
