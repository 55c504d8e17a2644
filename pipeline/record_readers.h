// Readers of the two record files (and so of the dictionary file's blocks):
// headword records by 1-based record number, meaning records by offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/cached_input.h"

namespace mrv {

class cachedHeader {
 public:
  // Walks the records; a record whose length runs past the end ends the walk
  // (Complete() then reports false).
  explicit cachedHeader(cachedInput input);
  int64_t TotalRecordCount() const { return static_cast<int64_t>(positions_.size()); }
  int64_t SizeOfFile() const { return input_.SizeOfFile(); }
  bool Complete() const { return complete_; }
  int64_t GetZeroBasedPosition(int64_t oneBasedIndex) const {
    return positions_[oneBasedIndex - 1] - 1;
  }
  int32_t GetOneBasedBodyPointer(int64_t oneBasedIndex) const {
    return input_.GetLongBE(positions_[oneBasedIndex - 1]);
  }
  std::u16string GetWord(int64_t oneBasedIndex) const {
    return input_.GetString(positions_[oneBasedIndex - 1] + 4);
  }
  const cachedInput& input() const { return input_; }

 private:
  cachedInput input_;
  std::vector<int64_t> positions_;  // 1-based byte positions
  bool complete_ = true;
};

class cachedBody {
 public:
  explicit cachedBody(cachedInput input) : input_(std::move(input)) {}
  std::u16string GetMeaning(int64_t offset) { return Load(offset).meaning; }
  std::u16string GetSample(int64_t offset) { return Load(offset).sample; }
  std::u16string GetPhonetic(int64_t offset) { return Load(offset).phonetic; }
  const cachedInput& input() const { return input_; }

 private:
  struct Texts {
    std::u16string meaning, sample, phonetic;
  };
  const Texts& Load(int64_t offset);
  cachedInput input_;
  int64_t cachedOffset_ = -1;
  Texts texts_;
};

}  // namespace mrv
