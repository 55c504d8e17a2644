// A workbook's shared-string table: the texts cells refer to by index, each
// as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

class SharedStrings {
 public:
  size_t size() const { return ends_.size(); }
  // `index` < size().
  std::string_view at(size_t index) const {
    size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(pool_).substr(begin, ends_[index] - begin);
  }
  void Add(std::string_view text) {
    pool_.append(text);
    ends_.push_back(pool_.size());
  }
  // Adds a text given in UTF-16 (unpaired surrogates become U+FFFD).
  void AddUtf16(std::u16string_view text);
  void Reserve(size_t strings, size_t textBytes) {
    ends_.reserve(strings);
    pool_.reserve(textBytes);
  }
  void Clear() {
    pool_.clear();
    ends_.clear();
  }

 private:
  // All texts back to back: one allocation instead of one per string.
  std::string pool_;
  std::vector<size_t> ends_;
};

}  // namespace mrv
