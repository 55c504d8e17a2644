// Readings of single kanji, for the kanji a morphological analyser cannot
// read: from kanjidic2 (the KANJIDIC project's XML file, Debian package
// kanjidic-xml), each kanji's first on reading, or its first kun reading
// when it has no on reading.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace mrv::platform {

// code point → reading in hiragana
using KanjiReadings = std::unordered_map<char32_t, std::u16string>;

// The readings of kanjidic2's XML text: on readings turned into hiragana,
// kun readings without their okurigana (はか.る gives はか) and without the
// - that marks prefixes and suffixes. Characters without either are left out.
KanjiReadings ParseKanjidic2(std::string_view xml);

// The installed kanjidic2 file's readings, read once per process (the first
// call takes about a tenth of a second); nullptr when the file is missing.
// Thread-safe.
const KanjiReadings* InstalledKanjiReadings();

}  // namespace mrv::platform
