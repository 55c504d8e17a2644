#include "pipeline/reading_cache.h"

namespace mrv {
namespace {

// What one kept reading costs: its texts and the map's node, roughly.
size_t EntryBytes(std::u16string_view text, const std::u16string& reading) {
  return (text.size() + reading.size()) * sizeof(char16_t) + 96;
}

}  // namespace

ReadingCache::ReadingCache(size_t maxBytes) : shardBytes_(maxBytes / kShards) {}

ReadingCache::Shard& ReadingCache::ShardOf(std::u16string_view text) {
  // The map hashes the text again; the shard takes bits it does not use
  // for its buckets first.
  return shards_[(std::hash<std::u16string_view>()(text) >> 48) % kShards];
}

bool ReadingCache::Find(std::u16string_view text, std::u16string* reading) {
  Shard& shard = ShardOf(text);
  std::lock_guard<std::mutex> lock(shard.mutex);
  auto it = shard.readings.find(text);
  if (it == shard.readings.end()) return false;
  *reading = it->second;
  return true;
}

void ReadingCache::Add(std::u16string_view text, const std::u16string& reading) {
  const size_t bytes = EntryBytes(text, reading);
  if (bytes > shardBytes_) return;
  Shard& shard = ShardOf(text);
  std::lock_guard<std::mutex> lock(shard.mutex);
  // Forgetting the whole shard is cheaper than keeping an order of use,
  // and the repeats come soon after the first.
  if (shard.bytes + bytes > shardBytes_) {
    shard.readings.clear();
    shard.bytes = 0;
  }
  if (shard.readings.emplace(text, reading).second) shard.bytes += bytes;
}

}  // namespace mrv
