// Big-endian numbers in the card's files (the archive's record headers, the
// add journal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mrv {

// Appends the low `bytes` bytes of v, most significant first.
inline void PutBigEndian(std::string* out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// The n-byte number at p, most significant byte first.
inline uint64_t GetBigEndian(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

inline uint64_t GetBigEndian(std::string_view bytes, size_t at, int n) {
  return GetBigEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at, n);
}

}  // namespace mrv
