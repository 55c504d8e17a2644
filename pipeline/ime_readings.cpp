#include "pipeline/ime_readings.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "pipeline/reading_prefetch.h"
#include "platform/cpu_count.h"

namespace mrv {
namespace {

// How many threads may ask progId's instances at once.
int ImeReadingThreads(const char* progId, int threads) {
  if (threads <= 0) threads = static_cast<int>(std::min(16u, platform::UsableCpuCount()));
  if (threads > 1 && !ImeInstancesRunConcurrently(progId)) threads = 1;
  return threads;
}

}  // namespace

std::u16string CachedImeReading(ReadingCache* cache, ImeInstance& instance,
                                std::u16string_view word, const PrefetchedReadings* prefetched) {
  std::u16string reading;
  if (!instance || word.size() > kMaxReadingTextLength) return reading;
  if (prefetched && prefetched->Find(word, &reading)) return reading;
  if (cache && cache->Find(word, &reading)) return reading;
  reading = GetImeReading(instance, word);
  if (cache) cache->Add(word, reading);
  return reading;
}

ImeReadingSequence::ImeReadingSequence(const char* progId, int threads)
    : progId_(progId),
      instance_(CreateImeInstance(progId)),
      threads_(ImeReadingThreads(progId, threads)) {
  if (ImeInstancesRunConcurrently(progId)) cache_ = std::make_unique<ReadingCache>();
}

ImeReadingSequence::~ImeReadingSequence() { ReleaseImeInstance(instance_); }

std::u16string ImeReadingSequence::Next(std::u16string_view word) {
  if (!instance_) return std::u16string();
  std::u16string reading = CachedImeReading(cache_.get(), instance_, word, prefetched_);
  if (++requests_ >= kImeRequestsPerInstance) {
    // Bounds what one instance accumulates over a long run.
    ReleaseImeInstance(instance_);
    instance_ = CreateImeInstance(progId_);
    requests_ = 0;
  }
  return reading;
}

std::vector<std::u16string> ImeReadingSequence::NextBatch(
    const std::vector<std::u16string_view>& words) {
  std::vector<std::u16string> readings(words.size());
  // Small batches and single threads: one request after the other.
  if (threads_ <= 1 || !instance_ || words.size() < 2 * kImeRequestsPerInstance) {
    for (size_t i = 0; i < words.size(); ++i) readings[i] = Next(words[i]);
    return readings;
  }
  // Segment k holds the requests one instance serves: the current instance
  // finishes its 1,001 first, every later segment gets a new instance.
  struct Segment {
    size_t begin, end;
    ImeInstance instance;
    bool created = true;
  };
  std::vector<Segment> segments;
  size_t first = std::min(words.size(), size_t(kImeRequestsPerInstance - requests_));
  segments.push_back({0, first, std::move(instance_), true});
  for (size_t b = first; b < words.size(); b += kImeRequestsPerInstance) {
    segments.push_back({b, std::min(words.size(), b + kImeRequestsPerInstance), nullptr, true});
  }
  std::atomic<size_t> nextSegment{0};
  auto work = [&] {
    std::unique_ptr<ReadingCache> cache;
    if (cache_) cache = std::make_unique<ReadingCache>();
    for (size_t k; (k = nextSegment.fetch_add(1)) < segments.size();) {
      Segment& s = segments[k];
      if (k > 0) {
        s.instance = CreateImeInstance(progId_);
        s.created = static_cast<bool>(s.instance);
      }
      for (size_t i = s.begin; i < s.end && s.instance; ++i) {
        readings[i] = CachedImeReading(cache.get(), s.instance, words[i], prefetched_);
      }
      // A full segment's instance is done; the last one may serve on.
      if (s.end - s.begin + (k == 0 ? requests_ : 0) >= size_t(kImeRequestsPerInstance)) {
        ReleaseImeInstance(s.instance);
      }
    }
  };
  std::vector<std::thread> pool;
  size_t n = std::min(segments.size(), size_t(threads_));
  for (size_t t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  // Where one request after another would have met a failed creation, the
  // rest of the run has no instance: drop what later instances read.
  for (size_t k = 1; k < segments.size(); ++k) {
    if (segments[k].created) continue;
    for (size_t i = segments[k].begin; i < words.size(); ++i) readings[i].clear();
    for (size_t j = k; j < segments.size(); ++j) ReleaseImeInstance(segments[j].instance);
    instance_ = nullptr;
    requests_ = 0;
    return readings;
  }
  Segment& last = segments.back();
  size_t served = last.end - last.begin + (segments.size() == 1 ? requests_ : 0);
  if (served >= size_t(kImeRequestsPerInstance)) {
    instance_ = CreateImeInstance(progId_);
    requests_ = 0;
  } else {
    instance_ = std::move(last.instance);
    requests_ = static_cast<int>(served);
  }
  return readings;
}

}  // namespace mrv
