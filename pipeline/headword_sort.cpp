#include "pipeline/headword_sort.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"
#include "platform/cpu_count.h"
#include "platform/translation.h"

namespace mrv {

bool IsHeadwordGreater(std::u16string_view a, std::u16string_view b, const CollationTable& table) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint16_t wa = table[a[i]], wb = table[b[i]];
    if (wa != wb) return wa > wb;
  }
  if (a.size() != b.size()) return a.size() > b.size();
  return a > b;  // char16_t compares as unsigned code units
}

int CountCombPasses(int64_t n) {
  int passes = 1;
  while (n > 1) {
    n = n * 10 / 13;
    ++passes;
  }
  return passes;
}

void CombSortIndices(const CancelFlag& cancel, ProgressBar& bar, std::vector<int32_t>& order,
                     const std::vector<std::u16string>& words, const CollationTable& table) {
  const int64_t n = static_cast<int64_t>(order.size());
  const int p = CountCombPasses(n);
  int64_t gap = n * 10 / 13;
  if (gap < 1) return;  // zero or one record: nothing to sort
  for (;;) {
    UpdateProgressBar(bar, p - CountCombPasses(gap), p);
    int64_t swaps = 0;
    for (int64_t j = 0; j + gap < n; ++j) {
      if (cancel.IsSet()) return;
      if (IsHeadwordGreater(words[order[j]], words[order[j + gap]], table)) {
        std::swap(order[j], order[j + gap]);
        ++swaps;
      }
    }
    if (gap != 1) {
      gap = gap * 10 / 13;
    } else if (swaps == 0) {
      return;
    }
  }
}

namespace {

// The weights of the first kKeyUnits code units, packed high to low into
// three words. Weight 0 pads short texts: 0 is the least weight, so comparing keys
// agrees with the full order as far as the keys reach, and only texts whose
// first twelve weights are equal need their texts compared.
constexpr size_t kKeyWords = 3;
constexpr size_t kKeyUnits = 4 * kKeyWords;

struct SortItem {
  uint64_t key[kKeyWords];
  uint32_t units;  // the text's length
  int32_t index;
};

// The texts being sorted, seen through Size(r) and Unit(r, i).
struct ViewTexts {
  const std::vector<std::u16string_view>& words;
  size_t Size(int32_t r) const { return words[r].size(); }
  char16_t Unit(int32_t r, size_t i) const { return words[r][i]; }
};

uint32_t GetU32BE(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The texts of headword records, read where they lie in the record file.
struct RecordTexts {
  const uint8_t* bytes;
  const std::vector<int64_t>& positions;  // 0-based, of each record
  size_t Size(int32_t r) const { return GetU32BE(bytes + positions[r] + 4) / 2; }
  char16_t Unit(int32_t r, size_t i) const {
    const uint8_t* p = bytes + positions[r] + 8 + 2 * i;
    return static_cast<char16_t>(p[0] | (p[1] << 8));
  }
};

template <typename Texts>
SortItem MakeItem(const Texts& texts, int32_t r, const CollationTable& table) {
  const size_t n = texts.Size(r);
  SortItem item{{}, static_cast<uint32_t>(n), r};
  for (size_t i = 0; i < kKeyUnits; ++i) {
    uint64_t w = i < n ? table[texts.Unit(r, i)] : 0;
    item.key[i / 4] = (item.key[i / 4] << 16) | w;
  }
  return item;
}

// The order of two items with equal keys, from their texts. Kept out of line
// so that the key comparison inlines into the sort.
template <typename Texts>
[[gnu::noinline]] bool TextLess(const SortItem& x, const SortItem& y, const Texts& texts,
                                const CollationTable& table) {
  const size_t m = std::min(x.units, y.units);
  for (size_t i = kKeyUnits; i < m; ++i) {
    uint16_t wx = table[texts.Unit(x.index, i)], wy = table[texts.Unit(y.index, i)];
    if (wx != wy) return wx < wy;
  }
  if (x.units != y.units) return x.units < y.units;
  for (size_t i = 0; i < x.units; ++i) {
    char16_t ux = texts.Unit(x.index, i), uy = texts.Unit(y.index, i);
    if (ux != uy) return ux < uy;
  }
  // Identical texts keep their order, so that the result is the same
  // whatever the number of threads.
  return x.index < y.index;
}

// IsHeadwordGreater(y, x) for two items. Most pairs differ in their keys;
// equal keys and a short text decide by length without the texts.
template <typename Texts>
bool ItemLess(const SortItem& x, const SortItem& y, const Texts& texts,
              const CollationTable& table) {
  for (size_t k = 0; k < kKeyWords; ++k)
    if (x.key[k] != y.key[k]) return x.key[k] < y.key[k];
  if (x.units != y.units && std::min(x.units, y.units) <= kKeyUnits) return x.units < y.units;
  return TextLess(x, y, texts, table);
}

// Sorts records: they are put in buckets by their first weight (the top 16
// bits of the key), in bucket order, and then the buckets are sorted on
// worker threads, each taking the largest bucket left. Bucket order is
// already the order of first weights, so nothing needs merging afterwards.
// ids: the record numbers to sort; records 0 to count - 1 when empty.
template <typename Texts>
std::vector<SortItem> SortRecords(const CancelFlag& cancel, ProgressBar& bar, size_t count,
                                  const std::vector<int32_t>& ids, const Texts& texts,
                                  const CollationTable& table, unsigned threads) {
  auto id = [&](size_t i) { return ids.empty() ? static_cast<int32_t>(i) : ids[i]; };
  constexpr size_t kBuckets = 65536;
  std::vector<size_t> starts(kBuckets + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    int32_t r = id(i);
    ++starts[(texts.Size(r) > 0 ? table[texts.Unit(r, 0)] : 0) + 1];
  }
  for (size_t b = 0; b < kBuckets; ++b) starts[b + 1] += starts[b];
  std::vector<SortItem> items;
  items.resize(count);
  {
    std::vector<size_t> fill(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < count; ++i) {
      SortItem item = MakeItem(texts, id(i), table);
      items[fill[item.key[0] >> 48]++] = item;
    }
  }
  if (cancel.IsSet()) return items;

  // Largest first, so that no thread is left with a big bucket at the end
  // (Latin headwords fill only a few dozen buckets).
  auto size = [&](uint32_t b) { return starts[b + 1] - starts[b]; };
  std::vector<uint32_t> buckets;
  for (uint32_t b = 0; b < kBuckets; ++b)
    if (size(b) > 1) buckets.push_back(b);
  std::sort(buckets.begin(), buckets.end(),
            [&](uint32_t a, uint32_t b) { return size(a) > size(b); });

  auto less = [&](const SortItem& x, const SortItem& y) { return ItemLess(x, y, texts, table); };
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (;;) {
      const size_t k = next.fetch_add(1);
      if (k >= buckets.size() || cancel.IsSet()) return;
      const uint32_t b = buckets[k];
      std::sort(items.begin() + starts[b], items.begin() + starts[b + 1], less);
    }
  };
  if (threads == 0) threads = platform::UsableCpuCount();
  // Small inputs are not worth a thread.
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(1, count / 32768)));
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (auto& t : workers) t.join();
  UpdateProgressBar(bar, 1, 2);
  return items;
}

}  // namespace

void SortHeadwordIndices(const CancelFlag& cancel, ProgressBar& bar, std::vector<int32_t>& order,
                         const std::vector<std::u16string_view>& words, const CollationTable& table,
                         unsigned threads) {
  const size_t n = order.size();
  if (n < 2) return;
  std::vector<SortItem> items =
      SortRecords(cancel, bar, n, order, ViewTexts{words}, table, threads);
  if (cancel.IsSet()) return;
  for (size_t i = 0; i < n; ++i) order[i] = items[i].index;
}

Status SortHeadwordBytes(const CancelFlag& cancel, ProgressBar& bar, std::string_view headwords,
                         const CollationTable& table, platform::WritableFile* out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(headwords.data());
  const int64_t size = static_cast<int64_t>(headwords.size());
  std::vector<int64_t> positions;  // 0-based
  for (int64_t pos = 0; pos < size;) {
    if (pos + 8 > size)
      return Status::Error(StatusCode::kCorrupt, Tr("見出し語ファイルが壊れています"), pos);
    int64_t n = static_cast<int32_t>(GetU32BE(bytes + pos + 4));
    if (n < 0 || pos + 8 + n > size)
      return Status::Error(StatusCode::kCorrupt, Tr("見出し語ファイルが壊れています"), pos);
    positions.push_back(pos);
    pos += 8 + n;
    if ((positions.size() & 0xFFFF) == 0 && cancel.IsSet()) return Status::Ok();
  }
  const size_t count = positions.size();
  if (cancel.IsSet()) return Status::Ok();

  // The keys are made from the records where they lie; only ties on the
  // keys read further into the texts.
  std::vector<SortItem> items =
      SortRecords(cancel, bar, count, {}, RecordTexts{bytes, positions}, table, 0);
  if (cancel.IsSet()) return Status::Ok();

  // The records are copied in sorted order, which jumps about the file: the
  // position of a record a few steps ahead and then its bytes are fetched
  // while earlier ones are copied.
  bufferedOutput writer(out);
  constexpr size_t kAhead = 8;
  for (size_t j = 0; j < count; ++j) {
    if (j + 2 * kAhead < count) __builtin_prefetch(&positions[items[j + 2 * kAhead].index]);
    if (j + kAhead < count) __builtin_prefetch(bytes + positions[items[j + kAhead].index]);
    const int64_t p = positions[items[j].index];
    writer.PutBytes(bytes + p, 8 + 2 * static_cast<size_t>(items[j].units));
    if ((j & 0xFFFF) == 0 && cancel.IsSet()) break;
  }
  return writer.Flush();
}

Status SortHeadwordFile(const CancelFlag& cancel, ProgressBar& bar, const std::string& headwordPath,
                        const std::string& sortedPath, const CollationTable& table) {
  platform::FileBytes headwords;
  Status s = platform::ReadWholeFile(headwordPath, &headwords);
  if (!s.ok()) return s;
  std::unique_ptr<platform::WritableFile> out;
  s = platform::OpenWritableFile(sortedPath, platform::CreateMode::kTruncate, &out);
  if (!s.ok()) return s;
  s = SortHeadwordBytes(cancel, bar, headwords.view(), table, out.get());
  Status c = out->Close();
  return s.ok() ? c : s;
}

}  // namespace mrv
