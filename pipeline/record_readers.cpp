/*
 * Indexes headword records once, up front, and parses meaning records on demand, keeping the
 * latest so its three texts cost one parse.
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
    // Skips offset and length fields plus text: n = 6 at position 1 leads to 15.
    pos += 8 + static_cast<int64_t>(n);
  }
}

const cachedBody::Texts& cachedBody::Load(int64_t offset) {
  if (offset == cachedOffset_) return texts_;
  auto next = [this](int64_t pos) {
    int32_t n = input_.GetLongBE(pos);
    // A negative length counts as zero, so the position still moves forward.
    return pos + 4 + (n > 0 ? n : 0);
  };
  int64_t pos = offset + 1;
  texts_.meaning = input_.GetString(pos);
  pos = next(pos);
  texts_.sample = input_.GetString(pos);
  pos = next(pos);
  texts_.phonetic = input_.GetString(pos);
  cachedOffset_ = offset;
  return texts_;
}

}  // namespace mrv
