// Archive bytes built by hand for the card tests.
#pragma once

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

// A header with any lengths, for broken archives.
inline std::string Header(uint32_t length, uint32_t nameUnits) {
  return Be32(length) + Be32(nameUnits);
}

}  // namespace mrv::cardtest
