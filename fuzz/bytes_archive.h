// Shared by the card targets: an archive over the fuzzer's own buffer, so
// that a read past its end is one the address sanitizer sees, and any write
// stops the run (the readers must not write).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/card_files.h"

namespace mrv::fuzzing {

class BytesArchive : public mrv::platform::ArchiveFile {
 public:
  BytesArchive(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  mrv::Status Size(int64_t* size) override {
    *size = static_cast<int64_t>(size_);
    return mrv::Status::Ok();
  }
  mrv::Status ReadAt(int64_t offset, void* data, size_t n, size_t* got) override {
    if (offset < 0) std::abort();
    size_t at = static_cast<size_t>(offset);
    *got = at >= size_ ? 0 : std::min(n, size_ - at);
    if (*got) std::memcpy(data, data_ + at, *got);
    return mrv::Status::Ok();
  }
  mrv::Status WriteAt(int64_t, const void*, size_t) override { std::abort(); }
  mrv::Status Truncate(int64_t) override { std::abort(); }
  mrv::Status Sync() override { std::abort(); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace mrv::fuzzing
