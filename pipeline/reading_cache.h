// Readings already asked in a run, by their text: dictionaries repeat
// headwords (a word under each of its senses or readings), and a reading
// that depends on the text alone need not be made twice. The cache holds a
// bounded number of bytes, forgetting readings to keep to it.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mrv {

class ReadingCache {
 public:
  // At most about maxBytes of texts and readings are kept.
  explicit ReadingCache(size_t maxBytes = kDefaultBytes);

  // True, with *reading set, when the reading of text is kept.
  bool Find(std::u16string_view text, std::u16string* reading);
  // Keeps the reading of text.
  void Add(std::u16string_view text, const std::u16string& reading);

  // Enough for the repeats of a large dictionary, which mostly come close
  // after each other.
  static constexpr size_t kDefaultBytes = 4 << 20;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
  };
  // Threads that read at once mostly ask different shards.
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::u16string, std::u16string, Hash, std::equal_to<>> readings;
    size_t bytes = 0;
  };
  static constexpr size_t kShards = 16;
  Shard& ShardOf(std::u16string_view text);

  size_t shardBytes_;
  std::array<Shard, kShards> shards_;
};

}  // namespace mrv
