/*
 * Copies byte ranges and string records out of the bytes held in memory, turning each 1-based
 * position into a 0-based offset after clipping it to the file.
 */
#include "pipeline/cached_input.h"

#include <algorithm>
#include <cstring>

namespace mrv {

void cachedInput::GetBytes(int64_t pos, uint8_t* out, int64_t n) const {
  if (n <= 0) return;
  std::memset(out, 0, static_cast<size_t>(n));
  int64_t size = bytes_.size();
  // from..to is the inclusive overlap with the file: pos -1 and n 4 on a 10-byte file give 1..2,
  // copied to out + 2, while out[0] and out[1] keep the 0 from memset.
  int64_t from = std::max<int64_t>(pos, 1);
  int64_t to = std::min<int64_t>(pos + n - 1, size);
  if (from > to) return;
  std::memcpy(out + (from - pos), bytes_.data() + (from - 1), static_cast<size_t>(to - from + 1));
}

std::u16string cachedInput::GetString(int64_t pos) const {
  int32_t n = GetLongBE(pos);
  if (n <= 0) return std::u16string();
  int64_t start = pos + 4;
  int64_t available = bytes_.size() - (start - 1);
  if (start < 1 || available <= 0) return std::u16string();
  // The big-endian count is in bytes, the text in little-endian units; halving drops an odd last
  // byte.
  int64_t take = std::min<int64_t>(n, available) / 2;
  std::u16string out(static_cast<size_t>(take), u'\0');
  const uint8_t* p = bytes_.data() + (start - 1);
  for (int64_t i = 0; i < take; ++i) out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return out;
}

int64_t cachedInput::GetStrLen(int64_t pos) const {
  if (pos < 1 || pos > bytes_.size()) return 0;
  const uint8_t* start = bytes_.data() + (pos - 1);
  size_t left = static_cast<size_t>(bytes_.size() - (pos - 1));
  const void* zero = std::memchr(start, 0, left);
  return zero ? static_cast<const uint8_t*>(zero) - start : static_cast<int64_t>(left);
}

}  // namespace mrv
