// The IME side of Step 2: one reading request per written entry, with a new
// instance after every 1,001 requests. Kept apart from the split so that the
// requests can be served in batches without changing what is written.
#pragma once

#include <string>
#include <string_view>

#include "languages/ifelang.h"

namespace mrv {

class ImeReadingSequence {
 public:
  // Creates the first instance of progId (none when the IME is missing).
  explicit ImeReadingSequence(const char* progId);
  ~ImeReadingSequence();
  ImeReadingSequence(const ImeReadingSequence&) = delete;
  ImeReadingSequence& operator=(const ImeReadingSequence&) = delete;

  bool HasInstance() const { return static_cast<bool>(instance_); }
  // The reading of the next written entry's word ("" without an instance).
  std::u16string Next(std::u16string_view word);

 private:
  const char* progId_;
  ImeInstance instance_;
  int requests_ = 0;
};

}  // namespace mrv
