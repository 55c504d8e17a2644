#include "pipeline/reading_cache.h"

#include <functional>

namespace mrv {

ReadingCache::ReadingCache()
    : slots_(std::make_unique<Slot[]>(kSlots)), older_(std::make_unique<bool[]>(kSlots / 2)) {}
ReadingCache::~ReadingCache() = default;

size_t ReadingCache::SetOf(std::u16string_view text) const {
  return std::hash<std::u16string_view>()(text) % (kSlots / 2);
}

bool ReadingCache::Find(std::u16string_view text, std::u16string* reading) {
  if (text.size() > kMaxLength) return false;
  const size_t set = SetOf(text);
  for (size_t i = 2 * set; i < 2 * set + 2; ++i) {
    const Slot& slot = slots_[i];
    if (slot.used && slot.text == text) {
      reading->assign(slot.reading);
      // The other slot of the set goes first.
      older_[set] = i == 2 * set;
      return true;
    }
  }
  return false;
}

void ReadingCache::Add(std::u16string_view text, std::u16string_view reading) {
  if (text.size() > kMaxLength || reading.size() > kMaxLength) return;
  const size_t set = SetOf(text);
  // Two slots a set: two texts that fall on the same set and alternate,
  // as two neighbouring headwords may, both stay.
  Slot& slot = slots_[2 * set + (older_[set] ? 1 : 0)];
  older_[set] = !older_[set];
  // assign keeps the slot's room: no allocation once the slots are warm.
  slot.text.assign(text);
  slot.reading.assign(reading);
  slot.used = true;
}

}  // namespace mrv
