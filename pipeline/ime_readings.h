// The IME side of Step 2: one reading request per written entry, with a new
// instance after every 1,001 requests. Kept apart from the split so that the
// requests can be served in batches without changing what is written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "languages/ifelang.h"
#include "pipeline/reading_cache.h"

namespace mrv {

// Entries a batch holds: a whole number of instances' worth of requests, so
// that batches keep the instances' bounds where one request after another
// would put them.
inline constexpr int kImeRequestsPerInstance = 1001;
inline constexpr size_t kImeBatchSize = 16 * kImeRequestsPerInstance;

class PrefetchedReadings;

// The reading of word as GetImeReading gives it: from the readings made
// ahead or from cache when it is kept there (either may be null), else
// from the instance, and then kept in cache. Readings made ahead are only
// for IMEs whose readings depend on the text alone.
std::u16string CachedImeReading(ReadingCache* cache, ImeInstance& instance,
                                std::u16string_view word,
                                const PrefetchedReadings* prefetched = nullptr);

class ImeReadingSequence {
 public:
  // Creates the first instance of progId (none when the IME is missing).
  // threads: how many threads a batch may use; 0 for one per processor
  // this process may run on (at most 16). More than one only where the IME's instances run
  // concurrently.
  explicit ImeReadingSequence(const char* progId, int threads = 1);
  ~ImeReadingSequence();
  ImeReadingSequence(const ImeReadingSequence&) = delete;
  ImeReadingSequence& operator=(const ImeReadingSequence&) = delete;

  bool HasInstance() const { return static_cast<bool>(instance_); }
  int threads() const { return threads_; }
  const char* progId() const { return progId_; }
  // True when readings may be kept by their text (ReadingCache), for the
  // IMEs whose readings depend on the text alone. A reading found there
  // still counts as a request of its instance.
  bool Cacheable() const { return static_cast<bool>(cache_); }
  // The instance that serves the next request, for a caller that serves the
  // requests itself from the first on (1,001 per instance, as Next does);
  // the sequence is left without one.
  ImeInstance TakeInstance() { return std::move(instance_); }
  // Readings made ahead (reading_prefetch.h) that Next and NextBatch take
  // before they ask; null for none. They must outlive the sequence's use.
  void UsePrefetched(const PrefetchedReadings* prefetched) { prefetched_ = prefetched; }
  const PrefetchedReadings* prefetched() const { return prefetched_; }
  // The reading of the next written entry's word ("" without an instance).
  std::u16string Next(std::u16string_view word);
  // The readings of the next words, exactly as Next gives them one by one:
  // request n goes to instance n / 1001, and once a creation gives no
  // instance the rest get "". Each instance is used by one thread.
  std::vector<std::u16string> NextBatch(const std::vector<std::u16string_view>& words);

 private:
  const char* progId_;
  ImeInstance instance_;
  int requests_ = 0;
  int threads_;
  std::unique_ptr<ReadingCache> cache_;  // Next's, when cacheable
  const PrefetchedReadings* prefetched_ = nullptr;
};

}  // namespace mrv
