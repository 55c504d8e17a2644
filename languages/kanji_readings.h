// Readings of single kanji, for the kanji a morphological analyser cannot
// read: from kanjidic2 (the KANJIDIC project's XML file, Debian package
// kanjidic-xml), each kanji's first on reading, or its first kun reading
// when it has no on reading.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mrv {

// One kanji's readings, in hiragana: its first on reading ("" when it has
// none), and its kun readings with the okurigana after a dot (はか.る) and
// without the - that marks prefixes and suffixes.
struct KanjiReading {
  std::u16string on;
  std::vector<std::u16string> kun;
  // Those of kun that are only read after another word (書 -が.き).
  std::vector<std::u16string> kunAfterAWord;
};

// code point → readings
using KanjiReadings = std::unordered_map<char32_t, KanjiReading>;

// The readings of kanjidic2's XML text; characters with neither on nor kun
// readings are left out.
KanjiReadings ParseKanjidic2(std::string_view xml);

// The installed kanjidic2 file's readings, read once per process (the first
// call takes about a tenth of a second); nullptr when the file is missing.
// Thread-safe.
const KanjiReadings* InstalledKanjiReadings();

}  // namespace mrv
