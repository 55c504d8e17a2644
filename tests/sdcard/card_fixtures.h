// Archive bytes built by hand for the card tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mrv::cardtest {

inline std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The UTF-16LE bytes of an ASCII name.
inline std::string AsciiUtf16(const std::string& name) {
  std::string out;
  for (char c : name) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// One archive record storing content under an ASCII name.
inline std::string Record(const std::string& name, const std::string& content) {
  return Be32(static_cast<uint32_t>(8 + 2 * name.size() + content.size())) +
         Be32(static_cast<uint32_t>(name.size())) + AsciiUtf16(name) + content;
}

// A dictionary file (.mrv) the viewer can read: a header of no headwords,
// the collation table, then meaningBlock as its meaning block.
inline std::string Dictionary(const std::string& meaningBlock = "") {
  std::string header = Be32(100) + Be32(1033) + Be32(1041) + Be32(1252) + Be32(932) + Be32(200) +
                       Be32(24) + Be32(0) + Be32(0);
  return header + std::string(65536 * 2, '\0') + meaningBlock;
}

// A dictionary file of exactly size bytes (at least Dictionary()'s) whose
// meaning block is a pattern that differs from byte to byte.
inline std::string DictionaryOfSize(size_t size, char seed) {
  std::string block(size - Dictionary().size(), '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(seed + i * 31 + i / 977);
  return Dictionary(block);
}

// A font file (.mvf) of one half-width glyph.
inline std::string Font() {
  return std::string("\x08\x00\x01\x00\x00\x00\x41", 7) + std::string(16, '\x18');
}

// A header with any lengths, for broken archives.
inline std::string Header(uint32_t length, uint32_t nameUnits) {
  return Be32(length) + Be32(nameUnits);
}

}  // namespace mrv::cardtest
