// BOCU-1 (Binary Ordered Compression for Unicode) decoding of the texts of
// Unicode PDIC dictionaries.
//
// Each call starts in the initial state (previous code point 0x40); nothing
// passes from one text to the next. Decoding never fails, and differs from
// the published algorithm in four ways the dictionary reader relies on:
//  1. a code point above U+FFFF is not output, but still sets the state, so
//     the characters after it decode as they were meant;
//  2. a byte that cannot be a trail byte, where one is expected, counts as
//     trail value 0;
//  3. a code point below 0 ends the text: what was decoded so far is
//     returned and the error flag is set to -1;
//  4. a multi-byte form cut short by the end of the bytes gives nothing and
//     ends the text.
// Every input byte gives at most one UTF-16 code unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mrv {

// The decoded text. errorFlag is only ever set (to -1), never cleared.
std::u16string DecodeBOCU1(std::string_view bytes, int16_t& errorFlag);

// The same decoding into out, which has room for at least n code units.
// Returns the number of code units written; sets *negative when decoding
// stopped at a code point below 0.
size_t DecodeBOCU1Into(const uint8_t* bytes, size_t n, char16_t* out, bool* negative);

}  // namespace mrv
