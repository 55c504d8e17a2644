// The hand-over between a thread that works ahead and the caller's thread
// that takes its results in order: a ring of a fixed number of slots, slot k
// of the work in k % slots. The producer fills slot k only once the consumer
// has let go of slot k - slots; the consumer takes slot k once it is filled
// or learns that the producer ended before it. Either side may stop early:
// the consumer by Release(k, true), after which the producer's WaitFree
// gives false; the producer by End, whose status the consumer then gets.
// What a side writes into a slot before Publish or Release is seen by the
// other side after its wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/status.h"

namespace mrv {

class AheadRing {
 public:
  explicit AheadRing(size_t slots) : slots_(slots) {}

  size_t slots() const { return slots_; }

  // Producer: waits until slot k may be filled; false when the consumer has
  // stopped.
  bool WaitFree(size_t k) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || k - released_ < slots_; });
    return !stop_;
  }

  // Producer: slot k is filled (slots are published in order).
  void Publish(size_t k) {
    std::lock_guard lock(mutex_);
    filled_ = k + 1;
    changed_.notify_all();
  }

  // Producer: nothing comes after the slots published so far.
  void End(Status status) {
    std::lock_guard lock(mutex_);
    ending_ = std::move(status);
    ended_ = true;
    changed_.notify_all();
  }

  // Consumer: waits for slot k; false when the producer ended before
  // filling it, with the producer's status in *ending.
  bool WaitFilled(size_t k, Status* ending) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return filled_ > k || ended_; });
    if (filled_ > k) return true;
    *ending = ending_;
    return false;
  }

  // Consumer: done with slot k; stop when no more slots are wanted.
  void Release(size_t k, bool stop) {
    std::lock_guard lock(mutex_);
    released_ = k + 1;
    if (stop) stop_ = true;
    changed_.notify_all();
  }

 private:
  const size_t slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t filled_ = 0, released_ = 0;
  bool ended_ = false, stop_ = false;
  Status ending_;
};

}  // namespace mrv
