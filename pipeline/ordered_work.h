// Work cut into numbered pieces that are made in parallel and used in order:
// make(i) runs on worker threads, take(i, result) on the calling thread for
// i = 0, 1, 2, ... in turn. At most `ahead` results are made but not yet
// taken, which bounds the memory they hold. When take returns false no
// further piece is started; the pieces being made are finished and dropped.
// With one thread (or one piece) everything runs on the calling thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mrv {

template <typename Result, typename Make, typename Take>
void RunInOrder(size_t count, unsigned threads, size_t ahead, Make make, Take take) {
  threads = static_cast<unsigned>(std::min<size_t>(threads, count));
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) {
      Result r = make(i);
      if (!take(i, r)) return;
    }
    return;
  }
  ahead = std::max<size_t>(ahead, threads);
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> slots(count);
  size_t next = 0, taken = 0;
  bool stop = false;

  auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
      if (stop || next >= count) return;
      size_t i = next++;
      lock.unlock();
      Result r = make(i);
      lock.lock();
      slots[i].emplace(std::move(r));
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);

  for (size_t i = 0; i < count; ++i) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return slots[i].has_value(); });
    Result r = std::move(*slots[i]);
    slots[i].reset();
    taken = i + 1;
    changed.notify_all();
    lock.unlock();
    if (!take(i, r)) {
      lock.lock();
      stop = true;
      changed.notify_all();
      break;
    }
  }
  for (auto& w : workers) w.join();
}

}  // namespace mrv
