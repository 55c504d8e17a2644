#include "pipeline/reading_prefetch.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "languages/ifelang.h"
#include "pipeline/ime_readings.h"
#include "platform/cpu_count.h"

namespace mrv {

bool WorthReadingAhead(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x3400; });
}

namespace {
constexpr size_t kFirstSlots = 4096;
}

PrefetchedReadings::PrefetchedReadings() : slots_(kFirstSlots, 0) {
  // Address space only: the pages are taken as the texts come.
  entries_.reserve(kMaxEntries);
  units_.reserve(kMaxUnits);
}

uint32_t PrefetchedReadings::HashOf(std::u16string_view text) {
  return static_cast<uint32_t>(std::hash<std::u16string_view>()(text));
}

size_t PrefetchedReadings::SlotOf(std::u16string_view text, uint32_t hash) const {
  // Never more than half the slots are taken, so the walk ends soon.
  const size_t mask = slots_.size() - 1;
  size_t s = hash & mask;
  for (;; s = (s + 1) & mask) {
    if (slots_[s] == 0) break;
    const Entry& e = entries_[slots_[s] - 1];
    if (e.hash == hash && Text(e) == text) break;
  }
  return s;
}

void PrefetchedReadings::Grow() {
  std::vector<uint32_t> slots(2 * slots_.size(), 0);
  const size_t mask = slots.size() - 1;
  for (size_t e = 0; e < entries_.size(); ++e) {
    size_t s = entries_[e].hash & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = static_cast<uint32_t>(e + 1);
  }
  slots_.swap(slots);
}

bool PrefetchedReadings::Find(std::u16string_view text, std::u16string* reading) const {
  // Every headword of Step 2 is looked up, and most are not kept.
  if (entries_.empty() || !WorthReadingAhead(text)) return false;
  // The texts are asked in about the order they were added (a file's
  // order, a batch of them at a time): the entry after the one this thread
  // found last is tried before the hash, which misses the caches.
  thread_local size_t next = 0;
  uint32_t e = 0;
  if (next < entries_.size() && Text(entries_[next]) == text) {
    e = static_cast<uint32_t>(next + 1);
  } else {
    e = slots_[SlotOf(text, HashOf(text))];
    if (e == 0) return false;
  }
  next = e;
  const Entry& entry = entries_[e - 1];
  reading->assign(
      std::u16string_view(units_).substr(entry.at + entry.textUnits, entry.readingUnits));
  return true;
}

bool PrefetchedReadings::Add(std::u16string_view text, std::u16string_view reading) {
  if (text.size() > UINT16_MAX || reading.size() > UINT16_MAX) return false;
  const uint32_t hash = HashOf(text);
  size_t s = SlotOf(text, hash);
  if (slots_[s] != 0) return true;
  if (entries_.size() >= kMaxEntries || units_.size() + text.size() + reading.size() > kMaxUnits)
    return false;
  if (2 * (entries_.size() + 1) > slots_.size()) {
    Grow();
    s = SlotOf(text, hash);
  }
  entries_.push_back({static_cast<uint32_t>(units_.size()), hash,
                      static_cast<uint16_t>(text.size()), static_cast<uint16_t>(reading.size())});
  units_.append(text).append(reading);
  slots_[s] = static_cast<uint32_t>(entries_.size());
  return true;
}

namespace {

// Words taken from the file and not yet read wait in a queue, which is fed
// while it holds fewer than kLowWater; a worker takes a batch of them at a
// time. A scan that finds nothing new is made again after kLookAgain.
constexpr size_t kLowWater = 1024;
constexpr size_t kBatch = 64;
constexpr std::chrono::milliseconds kLookAgain(1);
// Bytes read from the file at a time, and the most of a record held while
// its end has not been written yet: a longer one (a meaning of megabytes)
// ends the readings made ahead, so that they take little memory.
constexpr size_t kReadBytes = 1 << 18;
constexpr size_t kMaxPendingUnits = 1 << 20;

// The first quotation mark in text from from on, or npos: by a search of
// the bytes, as the meanings between the headwords are most of the file.
size_t FindQuote(std::u16string_view text, size_t from) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size() * 2;
  for (size_t at = from * 2; at < size;) {
    const void* hit = std::memchr(bytes + at, '"', size - at);
    if (!hit) break;
    const size_t b = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
    // A byte of another unit (U+22xx, U+xx22) is passed over.
    if (text[b / 2] == u'"') return b / 2;
    at = b / 2 * 2 + 2;
  }
  return std::u16string_view::npos;
}

}  // namespace

struct ReadingPrefetch::Shared {
  const char* progId;
  std::string csvPath;
  std::mutex mutex;
  std::condition_variable changed;
  bool stopped = false;
  bool ended = false;     // no more words will come: the file failed, or no room
  bool scanning = false;  // a worker reads the file
  std::chrono::steady_clock::time_point nextScan;
  std::deque<std::u16string> words;
  uint64_t bytesTaken = 0;  // of the file, their headwords queued
  int reading = 0;          // workers making readings of a batch
  std::unique_ptr<PrefetchedReadings> readings = std::make_unique<PrefetchedReadings>();
  std::vector<std::thread> workers;

  // The file as read so far; only the worker that scans touches these.
  std::FILE* file = nullptr;
  std::u16string pending;  // units from the start of a record not yet complete
  int oddByte = -1;        // a byte read without the other of its unit
  bool started = false;    // the byte-order mark is behind
  std::u16string previous;
  uint64_t bytesRead = 0;

  // Reads what the file has grown by and takes the headwords of its
  // complete records into found. False when nothing could be read.
  bool Scan(std::vector<std::u16string>& found);
  void TakeRecords(std::vector<std::u16string>& found);
};

bool ReadingPrefetch::Shared::Scan(std::vector<std::u16string>& found) {
  if (!file) file = std::fopen(csvPath.c_str(), "rb");
  if (!file) return false;
  // Bytes straight into the units; an odd byte waits for its pair.
  const size_t at = pending.size();
  pending.resize(at + kReadBytes / 2 + 1);
  auto* into = reinterpret_cast<char*>(pending.data() + at);
  size_t have = 0;
  if (oddByte >= 0) into[have++] = static_cast<char>(oddByte);
  const size_t got = std::fread(into + have, 1, kReadBytes, file);
  bytesRead += got;
  // The end of what is written so far, not of the file: it grows on.
  if (got < kReadBytes) std::clearerr(file);
  have += got;
  oddByte = have % 2 ? static_cast<uint8_t>(into[have - 1]) : -1;
  pending.resize(at + have / 2);
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = at; i < pending.size(); ++i)
      pending[i] = static_cast<char16_t>((pending[i] >> 8) | (pending[i] << 8));
  }
  if (!started && !pending.empty()) {
    pending.erase(0, 1);  // the byte-order mark
    started = true;
  }
  TakeRecords(found);
  return got > 0;
}

// The records as the split reads them: only quoted text counts, a doubled
// quotation mark is one, LF outside quotes ends a record, the first field
// is the headword.
void ReadingPrefetch::Shared::TakeRecords(std::vector<std::u16string>& found) {
  std::u16string_view text(pending);
  std::u16string word;
  int field = 0;
  size_t recordStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c != u'"') {
      if (c == u',') {
        ++field;
      } else if (c == u'\n') {
        if (!word.empty() && word.size() <= kMaxReadingTextLength && word != previous &&
            WorthReadingAhead(word)) {
          found.push_back(word);
          previous = word;
        }
        word.clear();
        field = 0;
        recordStart = i + 1;
      }
      ++i;
      continue;
    }
    // A quoted field: its closing mark may not be written yet.
    std::u16string value;
    size_t j = i + 1;
    bool closed = false;
    for (;;) {
      const size_t quote = FindQuote(text, j);
      if (quote == std::u16string_view::npos || quote + 1 >= text.size()) break;
      if (field == 0) value.append(text.substr(j, quote - j));
      if (text[quote + 1] == u'"') {
        if (field == 0) value.push_back(u'"');
        j = quote + 2;
        continue;
      }
      j = quote + 1;
      closed = true;
      break;
    }
    if (!closed) break;
    if (field == 0) word = std::move(value);
    i = j;
  }
  pending.erase(0, recordStart);
}

ReadingPrefetch::ReadingPrefetch(const char* progId, std::string csvPath, int workers)
    : shared_(std::make_unique<Shared>()) {
  shared_->progId = progId;
  shared_->csvPath = std::move(csvPath);
  if (workers <= 0) {
    workers = static_cast<int>(std::min(15u, std::max(2u, platform::UsableCpuCount()) - 1));
  }
  for (int t = 0; t < workers; ++t) shared_->workers.emplace_back([this] { Work(); });
}

ReadingPrefetch::~ReadingPrefetch() { Finish(); }

std::unique_ptr<PrefetchedReadings> ReadingPrefetch::Finish() {
  Shared& s = *shared_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopped = true;
    s.changed.notify_all();
  }
  for (auto& w : s.workers) w.join();
  s.workers.clear();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  return std::move(s.readings);
}

bool ReadingPrefetch::WaitUntilRead(uint64_t bytes, std::chrono::milliseconds timeout) {
  Shared& s = *shared_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.ended || (s.bytesTaken >= bytes && s.words.empty() && s.reading == 0)) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
}

void ReadingPrefetch::Work() {
  Shared& s = *shared_;
  // Other IMEs' readings may depend on the instance or on what it read.
  if (!ImeInstancesRunConcurrently(s.progId)) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ended = true;
    return;
  }
  ImeInstance instance;
  int served = 0;
  std::vector<std::u16string> batch;
  std::vector<std::u16string> made;
  std::vector<std::u16string> found;
  std::unique_lock<std::mutex> lock(s.mutex);
  while (!s.stopped) {
    // The queue is kept fed ahead of the readings, so that no worker waits
    // for a scan; one that found the file read to its end makes the next
    // look a moment later.
    const auto now = std::chrono::steady_clock::now();
    if (!s.scanning && !s.ended && s.words.size() < kLowWater && now >= s.nextScan) {
      s.scanning = true;
      lock.unlock();
      found.clear();
      const bool read = s.Scan(found);
      const bool tooLong = s.pending.size() > kMaxPendingUnits;
      lock.lock();
      s.scanning = false;
      s.bytesTaken = s.bytesRead;
      if (tooLong) s.ended = true;
      if (!read) s.nextScan = now + kLookAgain;
      for (std::u16string& w : found) s.words.push_back(std::move(w));
      if (!found.empty()) s.changed.notify_all();
      continue;
    }
    if (!s.words.empty()) {
      const size_t n = std::min(kBatch, s.words.size());
      batch.assign(std::make_move_iterator(s.words.begin()),
                   std::make_move_iterator(s.words.begin() + static_cast<ptrdiff_t>(n)));
      s.words.erase(s.words.begin(), s.words.begin() + static_cast<ptrdiff_t>(n));
      ++s.reading;
      lock.unlock();
      made.clear();
      for (const std::u16string& word : batch) {
        // A new instance now and then, as one request after the other has.
        if (!instance || served == kImeRequestsPerInstance) {
          ReleaseImeInstance(instance);
          instance = CreateImeInstance(s.progId);
          served = 0;
          if (!instance) break;
        }
        made.push_back(GetImeReading(instance, word));
        ++served;
      }
      lock.lock();
      --s.reading;
      for (size_t k = 0; k < made.size() && !s.ended; ++k) {
        if (!s.readings->Add(batch[k], made[k])) s.ended = true;  // no room left
      }
      if (!instance) s.ended = true;
      if (s.ended) s.words.clear();
      continue;
    }
    if (s.ended) break;
    // Woken when a scan finds words.
    s.changed.wait_for(lock, kLookAgain);
  }
  lock.unlock();
  ReleaseImeInstance(instance);
}

}  // namespace mrv
