/*
 * Gathers small puts in one buffer and appends it to the file when the next put would not fit, so
 * bytes reach the file in call order. PutBytes and PutText share pending_, cursor_ and the sticky
 * status_; the record helpers build on them.
 */
#include "pipeline/buffered_output.h"

#include <bit>
#include <cstring>

namespace mrv {

bufferedOutput::bufferedOutput(platform::WritableFile* file, size_t bufferSize)
    : file_(file), buffer_(bufferSize), capacity_(bufferSize) {}

bufferedOutput::~bufferedOutput() { Flush(); }

void bufferedOutput::PutBytes(const void* data, size_t n) {
  if (!status_.ok()) return;
  // Pending bytes must reach the file before a large block that bypasses the buffer. Afterwards
  // pending_ is 0, so any n below capacity_ fits.
  if (pending_ + n > capacity_) Flush();
  if (n >= capacity_) {
    // A block larger than the buffer goes straight to the file.
    if (status_.ok()) status_ = file_->Append(data, n);
  } else {
    std::memcpy(buffer_.data() + pending_, data, n);
    pending_ += n;
  }
  cursor_ += static_cast<int64_t>(n);
}

void bufferedOutput::PutText(std::u16string_view text) {
  if (text.empty()) return;
  size_t n = text.size() * 2;
  if (!status_.ok()) return;
  if (pending_ + n > capacity_) Flush();
  if (n < capacity_) {
    StoreLittleEndian(buffer_.data() + pending_, text);
    pending_ += n;
  } else if constexpr (std::endian::native == std::endian::little) {
    // A long text is its own bytes: straight to the file.
    if (status_.ok()) status_ = file_->Append(text.data(), n);
  } else {
    // Each piece overwrites the buffer from its start, which is free because nothing is pending
    // here.
    for (size_t at = 0; at < text.size() && status_.ok(); at += capacity_ / 2) {
      std::u16string_view piece = text.substr(at, capacity_ / 2);
      StoreLittleEndian(buffer_.data(), piece);
      status_ = file_->Append(buffer_.data(), piece.size() * 2);
    }
  }
  cursor_ += static_cast<int64_t>(n);
}

Status bufferedOutput::Flush() {
  if (status_.ok() && pending_ > 0) status_ = file_->Append(buffer_.data(), pending_);
  // Reset after a failed append too, so the same bytes are not sent twice.
  pending_ = 0;
  return status_;
}

void PutStringRecord(bufferedOutput& out, std::u16string_view text) {
  out.PutLongBE(static_cast<int32_t>(text.size() * 2));
  out.PutText(text);
}

void PutFixedWidthString(bufferedOutput& out, std::u16string_view text, size_t width) {
  // With width 5 and three units, 6 bytes exceed the width, so units is 2 and the fifth byte is
  // the low half of the third unit.
  size_t units = text.size() * 2 <= width ? text.size() : width / 2;
  out.PutText(text.substr(0, units));
  size_t written = units * 2;
  if (width > written && (width - written) % 2 == 1 && units < text.size()) {
    // An odd width ends with the low byte of the next code unit.
    out.PutByte(static_cast<uint8_t>(text[units] & 0xFF));
    ++written;
  }
  static const uint8_t zeros[64] = {};
  while (written < width) {
    size_t z = width - written < sizeof zeros ? width - written : sizeof zeros;
    out.PutBytes(zeros, z);
    written += z;
  }
}

}  // namespace mrv
