// Errors as values. A Status is either OK or carries the kind of failure
// (its code, what callers decide by), the message to show the user (UTF-8,
// lines joined with CR LF as the message boxes expect) and, when the fault
// lies in a file, the 0-based byte position where it was found.
//
// The message is complete as it is: nobody parses it, and a caller that
// needs to tell failures apart asks for the code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace mrv {

enum class StatusCode {
  kOk,
  // A request, name or choice the operation cannot take as given; on the
  // command line, a usage error.
  kInvalidArgument,
  // A file, folder or part of a file that is not there.
  kNotFound,
  // A file that must not exist yet is there.
  kExists,
  // The system does not let us read or write it.
  kPermission,
  // Another program holds it.
  kInUse,
  // The disk or card is full.
  kNoSpace,
  // Any other failure of the system to read, write or create.
  kIo,
  // The input breaks the rules of its own format.
  kCorrupt,
  // A well-formed input, or a name, of a kind, version or size this program
  // does not take.
  kUnsupported,
  // The user stopped it.
  kCancelled,
};

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  // code is never kOk.
  static Status Error(StatusCode code, std::string message, int64_t position = -1) {
    Status s;
    s.code_ = code == StatusCode::kOk ? StatusCode::kIo : code;
    s.message_ = std::move(message);
    s.position_ = position;
    return s;
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  explicit operator bool() const { return ok(); }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }
  // Byte position of the fault in the input, or -1 when none applies.
  int64_t position() const { return position_; }

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
  int64_t position_ = -1;
};

// The code of a failed system call's errno: ENOENT kNotFound, EACCES
// kPermission, ENOSPC kNoSpace, ...; kIo for the rest.
StatusCode StatusCodeOfErrno(int err);

// "not found", "permission", ... for logs and test output.
const char* StatusCodeName(StatusCode code);

}  // namespace mrv
