// The leaf pages of an EPWING book's search indexes (word, end word and
// keyword searches), read from their 2048 bytes: each entry's key as the
// index stores it (JIS X 0208 or ISO 8859-1 bytes, canonicalized by the
// book's maker) and the positions of the article's text and heading.
//
// Page header: byte 0 the page kind (0x80 leaf, 0x20 last page of its
// layer, 0x10 group entries), byte 1 the key length of fixed-length entries
// (0: each entry gives its own), bytes 2-3 the entry count (big-endian).
// A group entry (0x80) names a key that the entries after it (0xC0) share;
// a group may go on over the next page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace mrv {

inline constexpr size_t kEpwingPageSize = 2048;

struct EpwingPosition {
  int32_t page = 0;
  int32_t offset = 0;
  auto operator<=>(const EpwingPosition&) const = default;
};

struct EpwingIndexEntry {
  std::string key;  // trailing NUL bytes of fixed-length keys removed
  EpwingPosition text;
  EpwingPosition heading;  // page 0 when the index gives none
};

// Keyword indexes lay their group entries out differently from the others.
enum class EpwingIndexKind { kWord, kKeyword };

class EpwingIndexPageReader {
 public:
  explicit EpwingIndexPageReader(EpwingIndexKind kind) : kind_(kind) {}

  // Appends the entries of one page. A page that is not a leaf adds nothing
  // (isLeaf false). Fails, naming the entry, when an entry runs past the
  // page's end or has an unknown group kind.
  Status Read(std::string_view page, std::vector<EpwingIndexEntry>* out, bool* isLeaf,
              bool* isLayerEnd);
  // The same, each entry handed to visit as it is met; its key lives as long
  // as the call. The entries before a failing one have been visited.
  using Visit =
      std::function<void(std::string_view key, EpwingPosition text, EpwingPosition heading)>;
  Status ReadEach(std::string_view page, const Visit& visit, bool* isLeaf, bool* isLayerEnd);

 private:
  EpwingIndexKind kind_;
  std::string groupKey_;
  EpwingPosition groupHeading_;
};

}  // namespace mrv
