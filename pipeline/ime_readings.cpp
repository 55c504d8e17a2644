#include "pipeline/ime_readings.h"

namespace mrv {

ImeReadingSequence::ImeReadingSequence(const char* progId)
    : progId_(progId), instance_(CreateImeInstance(progId)) {}

ImeReadingSequence::~ImeReadingSequence() { ReleaseImeInstance(instance_); }

std::u16string ImeReadingSequence::Next(std::u16string_view word) {
  if (!instance_) return std::u16string();
  std::u16string reading = GetImeReading(instance_, word);
  if (++requests_ > 1000) {
    // Bounds what one instance accumulates over a long run.
    ReleaseImeInstance(instance_);
    instance_ = CreateImeInstance(progId_);
    requests_ = 0;
  }
  return reading;
}

}  // namespace mrv
