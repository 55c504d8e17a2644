// The hand-overs between the threads of a book's read: a bounded pool of
// batch objects used again and again (so that their buffers keep their
// room), a queue from one thread to another, and workers that process the
// batches they are given and then hand each on in the order given.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mrv {

// At most `limit` batches exist; Acquire waits for one to come back when
// they are all out, and returns null once Stop has been called.
template <typename Batch>
class BatchPool {
 public:
  explicit BatchPool(size_t limit) : limit_(limit) {}

  Batch* Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || !free_.empty() || all_.size() < limit_; });
    if (stopped_) return nullptr;
    if (free_.empty()) {
      all_.push_back(std::make_unique<Batch>());
      return all_.back().get();
    }
    // The last one given back is the one still in the processor's caches.
    Batch* b = free_.back();
    free_.pop_back();
    return b;
  }
  void Release(Batch* b) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(b);
    changed_.notify_all();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Batch>> all_;
  std::vector<Batch*> free_;
  bool stopped_ = false;
};

// First in, first out; Pop waits, and returns null once the queue is closed
// and empty.
template <typename Batch>
class BatchQueue {
 public:
  void Push(Batch* b) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(b);
    changed_.notify_all();
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  Batch* Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return nullptr;
    Batch* b = items_.front();
    items_.pop_front();
    return b;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> items_;
  bool closed_ = false;
};

// work(batch) on `threads` worker threads, several batches at once; then
// take(batch) for each batch in the order of Submit, one at a time, on the
// worker that finds it next in turn. Finish waits until every batch
// submitted has been taken.
template <typename Batch>
class OrderedBatchWorkers {
 public:
  OrderedBatchWorkers(unsigned threads, std::function<void(Batch&)> work,
                      std::function<void(Batch&)> take)
      : work_(std::move(work)), take_(std::move(take)) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) threads_.emplace_back([this] { Run(); });
  }
  ~OrderedBatchWorkers() { Finish(); }
  OrderedBatchWorkers(const OrderedBatchWorkers&) = delete;
  OrderedBatchWorkers& operator=(const OrderedBatchWorkers&) = delete;

  void Submit(Batch* b) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({submitted_++, b});
    changed_.notify_all();
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finishing_ = true;
      changed_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return finishing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      auto [number, b] = queue_.front();
      queue_.pop_front();
      lock.unlock();
      work_(*b);
      lock.lock();
      done_[number] = b;
      if (taking_) continue;
      // Whoever finds the next batch in turn done hands on every batch
      // done in turn from there.
      taking_ = true;
      for (auto it = done_.find(taken_); it != done_.end(); it = done_.find(taken_)) {
        Batch* next = it->second;
        done_.erase(it);
        lock.unlock();
        take_(*next);
        lock.lock();
        ++taken_;
      }
      taking_ = false;
    }
  }

  std::function<void(Batch&)> work_, take_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, Batch*>> queue_;
  std::map<uint64_t, Batch*> done_;
  uint64_t submitted_ = 0, taken_ = 0;
  bool taking_ = false, finishing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace mrv
