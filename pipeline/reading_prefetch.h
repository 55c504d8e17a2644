// Readings made while Step 1 still writes the intermediate CSV file, for the
// IMEs whose readings depend on the text alone (ImeInstancesRunConcurrently):
// the headwords are taken from the file as it grows, on threads of their
// own, and their readings kept by their text, so that Step 2 asks the IME
// only for the others. What is read of the file decides only which readings
// are made ahead, never what a text reads: a file written otherwise than
// from its start on, or cut short, costs time and nothing else.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// True for a text with a character from U+3400 on: the texts readings are
// made ahead for (kana and Latin letters are read without an analysis).
bool WorthReadingAhead(std::u16string_view text);

// Readings by their text, added on one thread and then found on any. The
// room is fixed: at most kMaxEntries texts and kMaxUnits UTF-16 units of
// texts and readings together (about 13 MB in all; the table takes what its
// texts need, so that a few thousand texts are looked up in a small one).
// Only texts worth reading ahead are found.
class PrefetchedReadings {
 public:
  PrefetchedReadings();

  // True, with *reading set, when the reading of text is kept.
  bool Find(std::u16string_view text, std::u16string* reading) const;
  // Keeps the reading of text (a text kept already keeps the reading it
  // has); false when there is no room left.
  bool Add(std::u16string_view text, std::u16string_view reading);
  size_t size() const { return entries_.size(); }

  static constexpr size_t kMaxEntries = size_t{1} << 18;
  static constexpr size_t kMaxUnits = size_t{1} << 22;

 private:
  struct Entry {
    uint32_t at;  // in units_: the text, then the reading
    uint32_t hash;
    uint16_t textUnits, readingUnits;
  };
  static uint32_t HashOf(std::u16string_view text);
  // The slot of text, or of the first empty slot on its way.
  size_t SlotOf(std::u16string_view text, uint32_t hash) const;
  // Twice the slots, once half of them are taken.
  void Grow();
  std::u16string_view Text(const Entry& e) const {
    return std::u16string_view(units_).substr(e.at, e.textUnits);
  }

  std::u16string units_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry + 1; 0 for an empty slot
};

class ReadingPrefetch {
 public:
  // Starts taking the headwords of csvPath (UTF-16LE, as Step 1 writes it)
  // and making their readings with the instances of progId on threads
  // workers (0: one per processor this process may use but one, which
  // Step 1 has). Nothing is made for an IME whose readings are not kept by
  // their text, nor for texts not WorthReadingAhead.
  ReadingPrefetch(const char* progId, std::string csvPath, int workers = 0);
  // Stops as Finish does; the readings are dropped.
  ~ReadingPrefetch();
  ReadingPrefetch(const ReadingPrefetch&) = delete;
  ReadingPrefetch& operator=(const ReadingPrefetch&) = delete;

  // Stops taking headwords, waits for the readings being made, and hands
  // over those made; null after the first call.
  std::unique_ptr<PrefetchedReadings> Finish();

  // Waits, at most timeout, until the headwords of the first bytes of the
  // file have their readings made, or the taking has ended (the file
  // failed, no room). A run does not wait: Step 2 reads what was not made
  // ahead. False when the time ran out.
  bool WaitUntilRead(uint64_t bytes, std::chrono::milliseconds timeout);

 private:
  struct Shared;
  void Work();

  std::unique_ptr<Shared> shared_;
};

}  // namespace mrv
