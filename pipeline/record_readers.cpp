/*
 * Indexes every whole record's start once, so that later lookups by number need no scan.
 */
#include "pipeline/record_readers.h"

namespace mrv {

cachedHeader::cachedHeader(cachedInput input) : input_(std::move(input)) {
  const int64_t size = input_.SizeOfFile();
  int64_t pos = 1;
  while (pos <= size) {
    int32_t n = input_.GetLongBE(pos + 4);
    if (!input_.InRange(pos, 8) || n < 0 || !input_.InRange(pos + 8, n)) {
      complete_ = false;
      break;
    }
    positions_.push_back(pos);
    // Offset and length take 8 bytes before the text: from 1, n = 6 leads to 15.
    pos += 8 + static_cast<int64_t>(n);
  }
}

}  // namespace mrv
