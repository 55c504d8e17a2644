#include "pipeline/record_split.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pipeline/buffered_output.h"
#include "pipeline/csv_file.h"
#include "pipeline/ime_readings.h"
#include "pipeline/operation.h"
#include "platform/translation.h"

namespace mrv {
namespace {

const char* const kTooLarge = TrNoop("変換結果が2GBを超えるため、辞書ファイルを作成できません。");

void PutHeadwordRecord(bufferedOutput& out, int64_t meaningOffset, std::u16string_view text) {
  out.PutLongBE(static_cast<int32_t>(meaningOffset));
  PutStringRecord(out, text);
}

// Up to one instance's worth of written entries and their records, made on
// a worker thread: the same bytes the entries would be written as one after
// the other, with the meaning offsets counted from the segment's first
// meaning record (they are moved to their place when the segment is
// written). The entries' texts are kept one after the other in one string.
struct SegmentRecords {
  std::u16string texts;
  // Per entry: where its word, meaning, sample and phonetic end in texts.
  std::vector<std::array<size_t, 4>> ends;
  std::string headwords, readings, meanings;
  // Per entry: where its meaning record starts, and where its headword
  // record and its reading record (if any) end.
  std::vector<size_t> meaningAt, headwordEnd, readingEnd;
  bool withReadings = false;  // made with an instance
  bool noInstance = false;    // the creation of its instance failed
  bool done = false;

  size_t size() const { return ends.size(); }
  void Add(const CsvEntry& e) {
    std::array<size_t, 4> end;
    texts.append(e.word);
    end[0] = texts.size();
    texts.append(e.meaning);
    end[1] = texts.size();
    texts.append(e.sample);
    end[2] = texts.size();
    texts.append(e.phonetic);
    end[3] = texts.size();
    ends.push_back(end);
  }
  // Field f of entry i (word, meaning, sample, phonetic).
  std::u16string_view Field(size_t i, int f) const {
    size_t begin = f > 0 ? ends[i][f - 1] : i > 0 ? ends[i - 1][3] : 0;
    return std::u16string_view(texts).substr(begin, ends[i][f] - begin);
  }
  // Empties it for other entries; the buffers keep their room, but for
  // the room that a few long entries took.
  void Clear() {
    constexpr size_t kRoomKept = 4 << 20;
    if (texts.capacity() > kRoomKept / 2) std::u16string().swap(texts);
    for (std::string* b : {&headwords, &readings, &meanings}) {
      if (b->capacity() > kRoomKept) std::string().swap(*b);
    }
    texts.clear();
    ends.clear();
    noInstance = done = false;
  }

  void Make(ImeInstance* instance, ReadingCache* cache = nullptr,
            const PrefetchedReadings* prefetched = nullptr) {
    headwords.clear();
    readings.clear();
    meanings.clear();
    meaningAt.clear();
    headwordEnd.clear();
    readingEnd.clear();
    withReadings = instance && *instance;
    std::u16string reading;
    for (size_t i = 0; i < size(); ++i) {
      const std::u16string_view word = Field(i, 0);
      const size_t at = meanings.size();
      meaningAt.push_back(at);
      AppendLongBE(headwords, static_cast<uint32_t>(at));
      AppendStringRecord(headwords, word);
      headwordEnd.push_back(headwords.size());
      if (withReadings) {
        reading = CachedImeReading(cache, *instance, word, prefetched);
        if (!reading.empty() && reading != word) {
          // Offset, size, reading + " - " + word, put in place at once.
          const size_t units = reading.size() + 3 + word.size(), start = readings.size();
          readings.resize(start + 8 + units * 2);
          char* record = readings.data() + start;
          StoreLongBE(record, static_cast<uint32_t>(at));
          StoreLongBE(record + 4, static_cast<uint32_t>(units * 2));
          StoreLittleEndian(record + 8, reading);
          StoreLittleEndian(record + 8 + reading.size() * 2, u" - ");
          StoreLittleEndian(record + 14 + reading.size() * 2, word);
        }
      }
      readingEnd.push_back(readings.size());
      for (int f = 1; f < 4; ++f) AppendStringRecord(meanings, Field(i, f));
    }
  }
};

// IME readings of the written entries, asked on worker threads while the
// CSV file is read. The entries go in segments of one instance's requests,
// in their order: segment k is served by the instance one request after the
// other would use for it (the first by the sequence's instance, each later
// one by a new instance), so the readings are those of one request after the
// other. Once a creation gives no instance, that segment and all after it
// are written without readings. The segments are written in their order by
// the worker that finds the oldest one made, one worker at a time.
class ImeRecordPipeline {
 public:
  using Writer = std::function<void(SegmentRecords&)>;
  ImeRecordPipeline(ImeReadingSequence& ime, Writer write)
      : progId_(ime.progId()),
        cacheable_(ime.Cacheable()),
        prefetched_(ime.prefetched()),
        first_(ime.TakeInstance()),
        write_(std::move(write)) {
    // Enough segments for every worker to take the next one while the
    // oldest wait to be written, and few enough to bound the memory.
    const int threads = std::max(1, ime.threads());
    maxInFlight_ = std::max<size_t>(6, 2 * static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }
  ~ImeRecordPipeline() { Close(); }

  // An empty segment to fill, once fewer than the most segments allowed
  // wait to be made or written, holding less than the most text allowed:
  // one written before, or a new one.
  std::unique_ptr<SegmentRecords> Blank() {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] {
      return inOrder_.empty() ||
             (inOrder_.size() < maxInFlight_ && textInFlight_ < kMaxTextInFlight);
    });
    if (spare_.empty()) return std::make_unique<SegmentRecords>();
    std::unique_ptr<SegmentRecords> segment = std::move(spare_.back());
    spare_.pop_back();
    lock.unlock();
    segment->Clear();
    return segment;
  }

  // Hands over a segment; one instance's worth of entries, and less only
  // for the last segment.
  void Submit(std::unique_ptr<SegmentRecords> segment) {
    entriesAsked_ += segment->size();
    std::lock_guard<std::mutex> lock(mutex_);
    textInFlight_ += segment->texts.size();
    inOrder_.push_back(std::move(segment));
    workToDo_.notify_one();
  }

  // Waits until every segment is written. One request after the other
  // makes the next instance as soon as one has served its requests, so a
  // run that ends on an instance's last request has made (and releases)
  // one more.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return;
      closed_ = true;
      workToDo_.notify_all();
    }
    for (auto& w : workers_) w.join();
    if (entriesAsked_ > 0 && entriesAsked_ % kImeRequestsPerInstance == 0 &&
        failedFrom_.load() == SIZE_MAX) {
      ImeInstance next = CreateImeInstance(progId_);
      ReleaseImeInstance(next);
    }
    ReleaseImeInstance(first_);
  }

 private:
  void Work() {
    std::unique_ptr<ReadingCache> cache;
    if (cacheable_) cache = std::make_unique<ReadingCache>();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      workToDo_.wait(lock, [&] { return closed_ || claimed_ < inOrder_.size(); });
      if (claimed_ >= inOrder_.size()) return;
      SegmentRecords* segment = inOrder_[claimed_++].get();
      const size_t k = segmentsClaimed_++;
      lock.unlock();
      Make(*segment, k, cache.get());
      lock.lock();
      segment->done = true;
      if (writing_) continue;
      // Writes the oldest segments while they are made.
      writing_ = true;
      while (!inOrder_.empty() && inOrder_.front()->done) {
        std::unique_ptr<SegmentRecords> oldest = std::move(inOrder_.front());
        inOrder_.pop_front();
        --claimed_;
        lock.unlock();
        write_(*oldest);
        lock.lock();
        textInFlight_ -= oldest->texts.size();
        spare_.push_back(std::move(oldest));
        room_.notify_one();
      }
      writing_ = false;
    }
  }

  void Make(SegmentRecords& segment, size_t k, ReadingCache* cache) {
    ImeInstance instance;
    if (k == 0) {
      instance = std::move(first_);
    } else if (k < failedFrom_.load()) {
      instance = CreateImeInstance(progId_);
      if (!instance) {
        segment.noInstance = true;
        size_t seen = failedFrom_.load();
        while (k < seen && !failedFrom_.compare_exchange_weak(seen, k)) {
        }
      }
    }
    segment.Make(&instance, cache, prefetched_);
    ReleaseImeInstance(instance);
  }

  // Entries with long texts (a meaning of megabytes) make large segments:
  // fewer of them wait, so that the memory they take stays bounded. In
  // UTF-16 units; a segment is handed over whatever its size.
  static constexpr size_t kMaxTextInFlight = 8 << 20;

  const char* progId_;
  bool cacheable_;  // each worker keeps its own ReadingCache
  const PrefetchedReadings* prefetched_;
  ImeInstance first_;
  Writer write_;
  size_t maxInFlight_;
  size_t entriesAsked_ = 0;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable workToDo_, room_;
  // Segments handed over and not yet written, in their order; the first
  // claimed_ of them are made or being made.
  std::deque<std::unique_ptr<SegmentRecords>> inOrder_;
  std::vector<std::unique_ptr<SegmentRecords>> spare_;
  size_t claimed_ = 0;
  size_t segmentsClaimed_ = 0;
  size_t textInFlight_ = 0;  // in the segments of inOrder_
  bool writing_ = false;
  bool closed_ = false;
  // The first segment whose instance could not be made.
  std::atomic<size_t> failedFrom_{SIZE_MAX};
};

}  // namespace

bool FindBracketReading(std::u16string_view word, std::u16string_view& reading,
                        std::u16string_view& before) {
  size_t open = word.rfind(u'[');
  if (open == std::u16string_view::npos) return false;
  std::u16string_view after = word.substr(open + 1);
  size_t close = after.rfind(u']');
  if (close == std::u16string_view::npos) return false;
  before = word.substr(0, open);
  reading = after.substr(0, close);
  return reading != before;
}

std::u16string BracketReadingRecordText(std::u16string_view word) {
  std::u16string_view reading, before;
  if (!FindBracketReading(word, reading, before)) return std::u16string();
  std::u16string text;
  text.reserve(reading.size() + 3 + before.size());
  text.append(reading).append(u" - ").append(before);
  return text;
}

Status SplitCsvBytes(int mode, std::string_view csv, const CancelFlag& cancel, ProgressBar& bar,
                     const SplitOutputs& outputs, int32_t wordLocale, int readingThreads,
                     int64_t* recordCount, int64_t* tooLongForReading,
                     const PrefetchedReadings* prefetched,
                     const std::function<void(int64_t position)>& onRead) {
  ResetProgressBar(bar);
  int64_t records = 0;
  int64_t tooLong = 0;
  bufferedOutput headwords(outputs.headwords);
  bufferedOutput meanings(outputs.meanings);
  std::optional<bufferedOutput> readings;
  if (outputs.readings) readings.emplace(outputs.readings);

  const bool bracketReadings = HasBracketReadings(mode);
  std::unique_ptr<ImeReadingSequence> ime;
  if (readings && !bracketReadings)
    ime = std::make_unique<ImeReadingSequence>(ImeProgIdForLocale(wordLocale), readingThreads);
  const bool imeReadings = ime && ime->HasInstance();
  if (imeReadings && ime->Cacheable()) ime->UsePrefetched(prefetched);

  CsvEntry previous;
  Status failure;
  // Writes one entry; imeReading is its IME reading when IME readings are made.
  auto write = [&](const CsvEntry& entry, const std::u16string& imeReading) {
    if (!failure.ok()) return;
    int64_t p = meanings.LOC();
    if (p > kMaxFileOffset) {
      failure = Status::Error(StatusCode::kUnsupported, Tr(kTooLarge));
      return;
    }
    PutHeadwordRecord(headwords, p, entry.word);
    ++records;
    if (readings) {
      std::u16string_view bracketed, before;
      if (bracketReadings) {
        if (FindBracketReading(entry.word, bracketed, before)) {
          // The record of bracketed + " - " + before, put in pieces.
          readings->PutLongBE(static_cast<int32_t>(p));
          readings->PutLongBE(static_cast<int32_t>((bracketed.size() + 3 + before.size()) * 2));
          readings->PutText(bracketed);
          readings->PutText(u" - ");
          readings->PutText(before);
          ++records;
        }
      } else if (!imeReading.empty() && imeReading != entry.word) {
        std::u16string text = imeReading;
        text.append(u" - ").append(entry.word);
        PutHeadwordRecord(*readings, p, text);
        ++records;
      }
    }
    PutStringRecord(meanings, entry.meaning);
    PutStringRecord(meanings, entry.sample);
    PutStringRecord(meanings, entry.phonetic);
  };
  // One request after the other, or (with more than one thread) segments
  // of entries whose records are made and written on worker threads, in
  // their order. The writes then happen there, one segment at a time, and
  // the reader here sees a failure through writeFailed.
  std::atomic<bool> writeFailed{false};
  bool readingsEnded = false;  // a creation failed: no more readings
  auto writeSegment = [&](SegmentRecords& segment) {
    if (!failure.ok()) return;
    readingsEnded = readingsEnded || segment.noInstance;
    if (readingsEnded && segment.withReadings) segment.Make(nullptr);
    const size_t n = segment.size();
    if (n == 0) return;
    const int64_t base = meanings.LOC();
    size_t fit = n;
    if (base + static_cast<int64_t>(segment.meaningAt.back()) > kMaxFileOffset) {
      fit = 0;
      while (base + static_cast<int64_t>(segment.meaningAt[fit]) <= kMaxFileOffset) ++fit;
    }
    size_t readingRecords = 0;
    for (size_t i = 0; i < fit; ++i) {
      const auto p = static_cast<uint32_t>(base + static_cast<int64_t>(segment.meaningAt[i]));
      StoreLongBE(segment.headwords.data() + (i ? segment.headwordEnd[i - 1] : 0), p);
      const size_t readingAt = i ? segment.readingEnd[i - 1] : 0;
      if (segment.readingEnd[i] > readingAt) {
        StoreLongBE(segment.readings.data() + readingAt, p);
        ++readingRecords;
      }
    }
    if (fit > 0) {
      std::string_view h(segment.headwords), r(segment.readings), m(segment.meanings);
      headwords.PutBytes(h.substr(0, segment.headwordEnd[fit - 1]));
      readings->PutBytes(r.substr(0, segment.readingEnd[fit - 1]));
      meanings.PutBytes(fit == n ? m : m.substr(0, segment.meaningAt[fit]));
    }
    records += static_cast<int64_t>(fit + readingRecords);
    if (fit < n) {
      failure = Status::Error(StatusCode::kUnsupported, Tr(kTooLarge));
      writeFailed = true;
    }
  };
  std::optional<ImeRecordPipeline> pipeline;
  std::unique_ptr<SegmentRecords> pending;
  if (imeReadings && ime->threads() > 1) {
    pipeline.emplace(*ime, writeSegment);
    pending = pipeline->Blank();
  }
  auto submit = [&] {
    if (pending->size() == 0) return;
    pipeline->Submit(std::move(pending));
    pending = pipeline->Blank();
  };
  const std::u16string noReading;
  const int64_t length = static_cast<int64_t>(csv.size());
  ReadCsvRecords(
      csv, &cancel,
      [&](int64_t position) {
        UpdateProgressBar(bar, position, length);
        if (onRead) onRead(position);
      },
      [&](CsvEntry& entry) {
        if (pipeline ? writeFailed.load() : !failure.ok()) return;
        if (entry == previous) return;
        if (imeReadings && entry.word.size() > kMaxReadingTextLength) ++tooLong;
        if (pipeline) {
          pending->Add(entry);
          if (pending->size() >= size_t(kImeRequestsPerInstance)) submit();
        } else {
          write(entry, imeReadings ? ime->Next(entry.word) : noReading);
        }
        // The reader clears entry next; swapping keeps both buffers' room.
        std::swap(previous, entry);
      });
  if (pipeline) {
    submit();
    pipeline.reset();
  }

  ime.reset();
  if (recordCount) *recordCount = records;
  if (tooLongForReading) *tooLongForReading = tooLong;
  Status s = headwords.Flush();
  if (s.ok()) s = meanings.Flush();
  if (s.ok() && readings) s = readings->Flush();
  if (!failure.ok()) return failure;
  return s;
}

Status SplitCsvRecords(int mode, const CancelFlag& cancel, ProgressBar& bar,
                       const std::string& csvPath, const std::string& headwordPath,
                       const std::string& meaningPath, const std::string& readingsPath,
                       int32_t wordLocale, int64_t* recordCount, int64_t* tooLongForReading,
                       const PrefetchedReadings* prefetched) {
  platform::FileBytes csv;
  Status s = platform::ReadWholeFile(csvPath, &csv);
  if (!s.ok()) return s;
  using platform::CreateMode;
  std::unique_ptr<platform::WritableFile> headwords, meanings, readings;
  if (!(s = platform::OpenWritableFile(headwordPath, CreateMode::kTruncate, &headwords)).ok())
    return s;
  if (!(s = platform::OpenWritableFile(meaningPath, CreateMode::kTruncate, &meanings)).ok())
    return s;
  if (!readingsPath.empty() &&
      !(s = platform::OpenWritableFile(readingsPath, CreateMode::kTruncate, &readings)).ok())
    return s;
  // The file is read once from front to back: what lies behind is given
  // back as the reading goes, so that its pages do not add up. Each time
  // from a 64 KiB boundary (a page boundary whatever the page size), so that
  // the page cut by the last position is not left out.
  int64_t released = 0;
  s = SplitCsvBytes(mode, csv.view(), cancel, bar,
                    {headwords.get(), meanings.get(), readings.get()}, wordLocale, 0, recordCount,
                    tooLongForReading, prefetched, [&](int64_t position) {
                      csv.Release(released, position - released);
                      released = position & ~int64_t{0xFFFF};
                    });
  for (auto* f : {headwords.get(), meanings.get(), readings.get()}) {
    if (!f) continue;
    Status c = f->Close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace mrv
