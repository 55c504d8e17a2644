// Reader of the headword record file (and so of the dictionary file's
// headword block): records by 1-based record number.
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
  std::u16string GetWord(int64_t oneBasedIndex) const {
    return input_.GetString(positions_[oneBasedIndex - 1] + 4);
  }

 private:
  cachedInput input_;
  std::vector<int64_t> positions_;  // 1-based byte positions
  bool complete_ = true;
};

}  // namespace mrv
