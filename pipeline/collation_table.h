// The 65,536-entry collation table of a headword language: each UTF-16 code
// unit's sort weight. The same table goes into the dictionary file, so the
// viewer folds and compares search text exactly as the records were sorted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace mrv {

struct CollationTable {
  std::array<uint16_t, 65536> weight{};
  uint16_t operator[](char16_t c) const { return weight[c]; }
};

// Built once per language and shared; cheap to call again.
std::shared_ptr<const CollationTable> BuildCollationTable(int32_t lcid);

}  // namespace mrv
