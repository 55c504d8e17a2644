// Errors as values. A Status is either OK or carries the message to show the
// user (UTF-8, lines joined with CR LF as the message boxes expect) and, when
// the fault lies in a file, the 0-based byte position where it was found.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace mrv {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message, int64_t position = -1) {
    Status s;
    s.failed_ = true;
    s.message_ = std::move(message);
    s.position_ = position;
    return s;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }
  // Byte position of the fault in the input, or -1 when none applies.
  int64_t position() const { return position_; }

 private:
  bool failed_ = false;
  std::string message_;
  int64_t position_ = -1;
};

}  // namespace mrv
