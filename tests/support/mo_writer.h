// Compiled message catalogues (.mo) made in memory, laid out as msgfmt lays
// them out: the header, the originals' table, the translations' table, no
// hash table, then the strings each with its NUL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mrv::testing {

using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

inline void PutWord(std::string& out, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (bigEndian ? 8 * (3 - i) : 8 * i));
}

// entries are written in the order given (sorted by original, as msgfmt
// writes them, unless a test wants otherwise).
inline std::string MoBytes(const CatalogueEntries& entries, bool bigEndian = false) {
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  std::string strings;
  std::vector<std::pair<uint32_t, uint32_t>> originalRows, translationRows;
  const uint32_t stringsStart = translations + 8 * n;
  for (const auto& [original, translation] : entries) {
    originalRows.push_back({static_cast<uint32_t>(original.size()),
                            stringsStart + static_cast<uint32_t>(strings.size())});
    strings += original + '\0';
  }
  for (const auto& [original, translation] : entries) {
    translationRows.push_back({static_cast<uint32_t>(translation.size()),
                               stringsStart + static_cast<uint32_t>(strings.size())});
    strings += translation + '\0';
  }
  std::string out;
  for (uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u})
    PutWord(out, v, bigEndian);
  for (auto [length, offset] : originalRows) {
    PutWord(out, length, bigEndian);
    PutWord(out, offset, bigEndian);
  }
  for (auto [length, offset] : translationRows) {
    PutWord(out, length, bigEndian);
    PutWord(out, offset, bigEndian);
  }
  return out + strings;
}

// The entries sorted as msgfmt sorts them, with a UTF-8 header first.
inline CatalogueEntries SortedWithHeader(CatalogueEntries entries) {
  entries.push_back({"", "Content-Type: text/plain; charset=UTF-8\n"});
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace mrv::testing
