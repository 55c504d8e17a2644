// The run's cancel flag: set by the front end (Cancel button, Ctrl-C) on any
// thread, read by the steps at their check points. Never cleared during a run.
#pragma once

#include <atomic>

namespace mrv {

class CancelFlag {
 public:
  void Set() { set_.store(true, std::memory_order_relaxed); }
  void Clear() { set_.store(false, std::memory_order_relaxed); }
  bool IsSet() const { return set_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> set_{false};
};

}  // namespace mrv
