// The MeCab dictionaries the Japanese reading provider reads with, and the
// choice among those installed. The dictionaries differ in quality and size
// (UniDic about 5 GB, NAIST-jdic and IPADIC under 100 MB) and in their
// feature layout; the provider maps each onto the same reading rules.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "languages/reading_provider.h"

namespace mrv {

enum class MecabDictionaryKind { kUnidic, kNaistJdic, kIpadic };

struct MecabDictionary {
  MecabDictionaryKind kind;
  std::string folder;  // the folder holding sys.dic and dicrc
};

// "UniDic", "NAIST-jdic", "IPADIC".
const char* MecabDictionaryName(MecabDictionaryKind kind);

// Where Debian's packages put the UTF-8 builds (unidic-mecab,
// mecab-naist-jdic, mecab-ipadic-utf8), best dictionary first. The system's
// default dictionary (mecabrc) is not asked: it may be another dictionary or
// another encoding.
std::vector<MecabDictionary> KnownMecabDictionaries();

// The candidates that MeCab opens as UTF-8 dictionaries, in their order.
std::vector<MecabDictionary> InstalledMecabDictionaries(
    const std::vector<MecabDictionary>& candidates);

// The first candidate that MeCab opens as a UTF-8 dictionary.
std::optional<MecabDictionary> ChooseMecabDictionary(
    const std::vector<MecabDictionary>& candidates);

struct JapaneseReadingOptions {
  // false: the dictionary's readings joined, nothing more (the baseline the
  // benchmark compares with).
  bool rules = true;
};

// A "MSIME.Japan" provider over one dictionary, or nullptr when MeCab cannot
// open it. Its sessions must not outlive it.
std::unique_ptr<ReadingProvider> MakeMecabReadingProvider(const MecabDictionary& dictionary,
                                                          JapaneseReadingOptions options = {});

// A provider that reads with first and, where first's analysis has more
// than one word, with second too, and takes second's reading where second
// cut the text into fewer words. nullptr when either does not open.
std::unique_ptr<ReadingProvider> MakePairedMecabReadingProvider(
    const MecabDictionary& first, const MecabDictionary& second,
    JapaneseReadingOptions options = {});

// The default provider over the candidates: UniDic paired with NAIST-jdic
// where both are installed (UniDic alone reads names of places and numbers
// worse, NAIST-jdic alone general words and names of people), else the
// first candidate that opens. The choice was measured on several kinds of
// word list (docs/performance.md). nullptr when none opens.
std::unique_ptr<ReadingProvider> MakeDefaultMecabReadingProvider(
    const std::vector<MecabDictionary>& candidates);

}  // namespace mrv
