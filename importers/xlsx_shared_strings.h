// The shared-string table of an .xlsx workbook (xl/sharedStrings.xml):
// each entry's text as the cell shows it, rich-text runs joined, phonetic
// runs (<rPh>, the readings Japanese Excel records for text typed through
// the input method) left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/zip_archive.h"
#include "platform/status.h"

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
  void Clear() {
    pool_.clear();
    ends_.clear();
  }

 private:
  // All texts back to back: one allocation instead of one per string.
  std::string pool_;
  std::vector<size_t> ends_;
};

Status ReadSharedStrings(const ZipArchive& zip, const std::string& part, SharedStrings* out);

}  // namespace mrv
