// The system dictionary of the libchewing input method (Debian's
// libchewing3-data): traditional-character words with their syllables in
// Zhuyin, tones included, and a frequency of use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// Where Debian installs the dictionary.
inline constexpr const char* kChewingDataFolder = "/usr/share/libchewing";

// A syllable as the dictionary codes it: initial, medial, final and tone in
// one 16-bit number.
using ChewingSyllable = uint16_t;

// The syllable in Zhuyin ("ㄓㄨㄥ", "ㄍㄜ˙", "ㄌㄩˋ"); "" for a code that
// names no initial, medial or final.
std::u32string ChewingZhuyin(ChewingSyllable syllable);

// Calls phrase(text, frequency, syllables) for every word of the dictionary
// in folder (index_tree.dat, dictionary.dat), single characters included;
// a word with several readings comes once per reading. False when the files
// are missing or not in the expected form (nothing is reported after the
// first fault).
bool ReadChewingPhrases(
    const std::string& folder,
    const std::function<void(std::string_view text, uint32_t frequency,
                             const std::vector<ChewingSyllable>& syllables)>& phrase);

}  // namespace mrv
