// The features of a MeCab dictionary's words, read from the dictionary file
// instead of through MeCab's memory map, and what the provider takes from
// them, kept for all the sessions of a dictionary.
//
// MeCab maps the whole sys.dic, and a node's features point into the map.
// The features are three quarters of the file, and the analyses of a whole
// dictionary's headwords touch nearly every page of them: each page touched
// counts in the process's resident memory. Read from the file, they are
// copied from the system's file cache, and only the tables the analysis
// looks words up in stay mapped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mrv {

class MecabFeatureFile {
 public:
  // The blocks of the file a session read last: its texts are mostly of
  // neighbouring words (a dictionary's headwords come in order, and so do
  // the dictionary's words and their features). One set per thread.
  class Blocks {
   public:
    Blocks();

   private:
    friend class MecabFeatureFile;
    static constexpr size_t kSize = 4096;
    static constexpr int kCount = 4;
    uint64_t index_[kCount];  // block number of the file; UINT64_MAX: none
    size_t length_[kCount];   // bytes read (less at the end of the file)
    int order_[kCount];       // slots, the one used last first
    std::unique_ptr<char[]> data_;
    std::string joined_;  // a text that runs over the end of a block
  };

  MecabFeatureFile() = default;
  ~MecabFeatureFile();
  MecabFeatureFile(const MecabFeatureFile&) = delete;
  MecabFeatureFile& operator=(const MecabFeatureFile&) = delete;

  // Finds the file mapped at the address feature (the features of a word
  // of the dictionary) and opens it for reading. False, and every text
  // read through the map as before, when the address is in no mapped file.
  bool Open(const char* feature);

  // The NUL-ended text at feature: read from the file where feature lies
  // in its map, valid until the next call with the same blocks; elsewhere
  // (the features of unknown words, in another file) feature itself.
  const char* Text(const char* feature, Blocks& blocks) const;

 private:
  // Reads block number n of the file into a slot of blocks, which it
  // returns (the slot of that block if it is there already).
  int Block(uint64_t n, Blocks& blocks) const;

  int fd_ = -1;
  uintptr_t begin_ = 0, end_ = 0;  // the mapped range
  uint64_t offset_ = 0;            // the file offset mapped at begin_
  uint64_t fileSize_ = 0;
};

// What the provider took from the features of words, by the address of the
// features (which stays the word's as long as its dictionary is loaded):
// the reading and up to 16 bits of facts. Found and added on any thread
// without locks; the room is fixed (kSlots * 3 / 4 words and kUnits UTF-16
// units of readings, about 4 MB at most), and a word added when it is full
// is not kept.
class MecabWordTable {
 public:
  MecabWordTable();
  ~MecabWordTable();

  // True, with *reading and *bits set, when the facts of feature are kept.
  bool Find(const char* feature, std::u16string* reading, uint16_t* bits) const;
  void Add(const char* feature, std::u16string_view reading, uint16_t bits);
  // Brings the slot of feature towards the processor, for a Find soon.
  void Prefetch(const char* feature) const {
    __builtin_prefetch(&slots_[Home(reinterpret_cast<uintptr_t>(feature))]);
  }

  static constexpr int kSlotBits = 17;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  static constexpr size_t kUnits = size_t{1} << 20;

 private:
  struct Slot {
    // 0: free; 1: being filled; else the address, once the rest is there.
    std::atomic<uintptr_t> key{0};
    uint32_t readingAt = 0;
    uint16_t readingUnits = 0;
    uint16_t bits = 0;
  };
  static size_t Home(uintptr_t key) {
    return static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
  }

  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<char16_t[]> units_;
  std::atomic<size_t> used_{0};    // slots taken
  std::atomic<size_t> filled_{0};  // units taken
};

}  // namespace mrv
