// In-memory and failing writable files for tests of the writers.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace mrv::platform {

// Appends to a string the test owns.
class StringWritableFile : public WritableFile {
 public:
  explicit StringWritableFile(std::string* sink) : sink_(sink) {}
  Status Append(const void* data, size_t n) override {
    if (closed_) return Status::Error(StatusCode::kIo, "write after close");
    sink_->append(static_cast<const char*>(data), n);
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Close() override {
    closed_ = true;
    return Status::Ok();
  }

 private:
  std::string* sink_;
  bool closed_ = false;
};

// Accepts the first failAfter bytes, then fails every write as a full disk
// would: the bytes of the failing write that still fit are kept.
class FailingWritableFile : public WritableFile {
 public:
  FailingWritableFile(std::string* sink, size_t failAfter) : sink_(sink), left_(failAfter) {}
  Status Append(const void* data, size_t n) override {
    size_t take = n < left_ ? n : left_;
    sink_->append(static_cast<const char*>(data), take);
    left_ -= take;
    if (take < n)
      return Status::Error(StatusCode::kNoSpace,
                           "書き込みに失敗しました (ディスクの空き容量が不足しています)");
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  std::string* sink_;
  size_t left_;
};

}  // namespace mrv::platform
