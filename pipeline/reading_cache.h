// Readings already made in a run, by their text: dictionaries repeat
// headwords (a word under each of its senses or readings), and a reading
// that depends on the text alone need not be made twice. A fixed number of
// slots, two for each set of texts, keeping the last texts used, so that the cache
// takes a bounded amount of memory and next to no time when nothing
// repeats; repeats mostly come soon after the first, so a few slots do.
// One cache per thread: a shared one cost more in its locks than it saved.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace mrv {

class ReadingCache {
 public:
  ReadingCache();
  ~ReadingCache();
  ReadingCache(const ReadingCache&) = delete;
  ReadingCache& operator=(const ReadingCache&) = delete;

  // True, with *reading set, when the reading of text is kept.
  bool Find(std::u16string_view text, std::u16string* reading);
  // Keeps the reading of text, in place of the one whose slot it takes.
  void Add(std::u16string_view text, std::u16string_view reading);

  // Longer texts and readings are not kept, which bounds the memory: the
  // slots hold at most kSlots * 2 * kMaxLength UTF-16 units (256 KB).
  static constexpr size_t kMaxLength = 64;
  static constexpr size_t kSlots = 1024;

 private:
  struct Slot {
    std::u16string text, reading;
    bool used = false;
  };
  // Slots 2 * set and 2 * set + 1 hold the texts of a set.
  size_t SetOf(std::u16string_view text) const;

  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<bool[]> older_;  // per set: its second slot is to go first
};

}  // namespace mrv
