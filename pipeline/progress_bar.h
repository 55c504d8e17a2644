// A two-label progress bar: a frame of fixed width and a fill whose width
// shows progress. The work updates it on its own thread; a front end reads
// FillWidth() whenever it repaints (the counter tells it something changed).
#pragma once

#include <atomic>
#include <cstdint>

namespace mrv {

class ProgressBar {
 public:
  // Width of the frame, in the window's units (twips, as the window layouts are given).
  explicit ProgressBar(int frameWidth = 6400) : frame_(frameWidth) {}

  int FrameWidth() const { return frame_; }
  int FillWidth() const { return fill_.load(std::memory_order_relaxed); }
  // Red, green, blue of the fill.
  uint32_t FillColor() const { return color_.load(std::memory_order_relaxed); }
  // Grows by one on every visible change.
  uint64_t Changes() const { return changes_.load(std::memory_order_relaxed); }

  void SetFill(int width, uint32_t color) {
    fill_.store(width, std::memory_order_relaxed);
    color_.store(color, std::memory_order_relaxed);
    changes_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  int frame_;
  std::atomic<int> fill_{0};
  std::atomic<uint32_t> color_{0x0000FF};
  std::atomic<uint64_t> changes_{0};
};

inline constexpr uint32_t kProgressBlue = 0x0000FF;

// Fill width 0, blue.
void ResetProgressBar(ProgressBar& bar);
// Nothing when total <= 0. Otherwise the width is frame / total * position,
// rounded half to even; it is set only when greater than 0 and different from
// the current width.
void UpdateProgressBar(ProgressBar& bar, int64_t position, int64_t total);
// Fill as wide as the frame.
void CompleteProgressBar(ProgressBar& bar);

}  // namespace mrv
