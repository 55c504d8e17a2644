#include "pipeline/headword_sort.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"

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

// The first four weights packed high to low; padding with weight 0 keeps the
// packed order consistent with the full order (0 is the least weight).
uint64_t PrefixKey(std::u16string_view w, const CollationTable& table) {
  uint64_t key = 0;
  for (size_t i = 0; i < 4; ++i) key = (key << 16) | (i < w.size() ? table[w[i]] : 0);
  return key;
}

struct SortItem {
  uint64_t key;
  int32_t index;
};

}  // namespace

void SortHeadwordIndices(const CancelFlag& cancel, ProgressBar& bar, std::vector<int32_t>& order,
                         const std::vector<std::u16string_view>& words,
                         const CollationTable& table, unsigned threads) {
  const size_t n = order.size();
  if (n < 2) return;
  std::vector<SortItem> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = {PrefixKey(words[order[i]], table), order[i]};

  auto less = [&](const SortItem& x, const SortItem& y) {
    if (x.key != y.key) return x.key < y.key;
    std::u16string_view a = words[x.index], b = words[y.index];
    size_t m = std::min(a.size(), b.size());
    for (size_t i = 4; i < m; ++i) {
      uint16_t wa = table[a[i]], wb = table[b[i]];
      if (wa != wb) return wa < wb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  };

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Small inputs are not worth a thread.
  size_t chunks = std::min<size_t>(threads, std::max<size_t>(1, n / 65536));
  std::vector<size_t> bounds(chunks + 1);
  for (size_t c = 0; c <= chunks; ++c) bounds[c] = n * c / chunks;
  if (chunks == 1) {
    std::sort(items.begin(), items.end(), less);
  } else {
    std::vector<std::thread> workers;
    for (size_t c = 0; c < chunks; ++c)
      workers.emplace_back([&, c] {
        std::sort(items.begin() + bounds[c], items.begin() + bounds[c + 1], less);
      });
    for (auto& t : workers) t.join();
    if (cancel.IsSet()) return;
    UpdateProgressBar(bar, 1, 2);
    // Merge neighbouring runs pairwise, the pairs of one round in parallel.
    for (size_t width = 1; width < chunks; width *= 2) {
      std::vector<std::thread> mergers;
      for (size_t c = 0; c + width < chunks; c += 2 * width) {
        size_t lo = bounds[c], mid = bounds[c + width], hi = bounds[std::min(c + 2 * width, chunks)];
        mergers.emplace_back([&, lo, mid, hi] {
          std::inplace_merge(items.begin() + lo, items.begin() + mid, items.begin() + hi, less);
        });
      }
      for (auto& t : mergers) t.join();
      if (cancel.IsSet()) return;
    }
  }
  for (size_t i = 0; i < n; ++i) order[i] = items[i].index;
}

Status SortHeadwordBytes(const CancelFlag& cancel, ProgressBar& bar, std::string_view headwords,
                         const CollationTable& table, platform::WritableFile* out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(headwords.data());
  const int64_t size = static_cast<int64_t>(headwords.size());
  std::vector<int64_t> positions;  // 0-based
  std::vector<std::u16string_view> words;
  int64_t pos = 0;
  while (pos < size) {
    if (pos + 8 > size) return Status::Error("見出し語ファイルが壊れています", pos);
    int32_t n = static_cast<int32_t>((static_cast<uint32_t>(bytes[pos + 4]) << 24) |
                                     (static_cast<uint32_t>(bytes[pos + 5]) << 16) |
                                     (static_cast<uint32_t>(bytes[pos + 6]) << 8) | bytes[pos + 7]);
    if (n < 0 || pos + 8 + n > size) return Status::Error("見出し語ファイルが壊れています", pos);
    positions.push_back(pos);
    pos += 8 + n;
    if ((positions.size() & 0xFFFF) == 0 && cancel.IsSet()) return Status::Ok();
  }
  const size_t count = positions.size();
  // All texts in one buffer, copied once: the file's bytes need not be
  // aligned for char16_t.
  std::vector<int32_t> lengths(count);
  size_t units = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes + positions[i] + 4;
    lengths[i] = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) |
                                      (static_cast<uint32_t>(p[1]) << 16) |
                                      (static_cast<uint32_t>(p[2]) << 8) | p[3]);
    units += static_cast<size_t>(lengths[i] / 2);
  }
  std::u16string textBuffer(units, u'\0');
  words.resize(count);
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t n = static_cast<size_t>(lengths[i] / 2);
    std::memcpy(textBuffer.data() + at, bytes + positions[i] + 8, n * 2);
    words[i] = std::u16string_view(textBuffer.data() + at, n);
    at += n;
  }
  if (cancel.IsSet()) return Status::Ok();

  std::vector<int32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<int32_t>(i);
  SortHeadwordIndices(cancel, bar, order, words, table);
  if (cancel.IsSet()) return Status::Ok();

  bufferedOutput writer(out);
  for (size_t j = 0; j < count; ++j) {
    int64_t p = positions[order[j]];
    writer.PutBytes(bytes + p, static_cast<size_t>(8 + lengths[order[j]]));
    if ((j & 0xFFFF) == 0 && cancel.IsSet()) break;
  }
  return writer.Flush();
}

Status SortHeadwordFile(const CancelFlag& cancel, ProgressBar& bar,
                        const std::string& headwordPath, const std::string& sortedPath,
                        const CollationTable& table) {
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
