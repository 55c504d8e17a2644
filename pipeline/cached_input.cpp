/*
 * Decodes a string record by clipping its big-endian byte count to the file, then joining byte
 * pairs low byte first.
 */
#include "pipeline/cached_input.h"

#include <algorithm>

namespace mrv {

std::u16string cachedInput::GetString(int64_t pos) const {
  int32_t n = GetLongBE(pos);
  if (n <= 0) return std::u16string();
  int64_t start = pos + 4;
  int64_t available = bytes_.size() - (start - 1);
  if (start < 1 || available <= 0) return std::u16string();
  // Halving drops an odd trailing byte: 7 available bytes give at most 3 units.
  int64_t take = std::min<int64_t>(n, available) / 2;
  std::u16string out(static_cast<size_t>(take), u'\0');
  const uint8_t* p = bytes_.data() + (start - 1);
  for (int64_t i = 0; i < take; ++i) out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return out;
}

}  // namespace mrv
