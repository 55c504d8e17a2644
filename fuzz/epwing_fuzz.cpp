// libFuzzer target: the parts of the EPWING reader that take a book's own
// bytes apart without the EB library: an index leaf page of either kind
// (the input, padded or cut to a page, read twice so that a group goes on
// over the next page), the marked text the library hands on, index keys,
// and a mapping file of external characters. Each must end in entries or in
// a message, never read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "importers/epwing_gaiji.h"
#include "importers/epwing_index_page.h"
#include "importers/epwing_text.h"

namespace {

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  std::string page(mrv::kEpwingPageSize, '\0');
  const std::string entry =
      std::string("\x04\x24\x24\x24\x4C\x00\x00\x00\x02\x00\x02\x00\x00\x00\x03\x00\x02", 17);
  page.replace(0, 4, std::string("\xE0\x00\x00\x01", 4));
  page.replace(4, entry.size(), entry);
  WriteSeed(dir, "variable-page", page);
  std::string groups(mrv::kEpwingPageSize, '\0');
  const std::string g = std::string(
      "\xF0\x00\x00\x02\x80\x04\x00\x00\x24\x24\x24\x4C\xC0\x02\x38\x24"
      "\x00\x00\x00\x09\x00\x0A\x00\x00\x00\x0B\x00\x0C",
      28);
  groups.replace(0, g.size(), g);
  WriteSeed(dir, "group-page", groups);
  WriteSeed(dir, "text",
            "\x1BK\xA4\xA4\xA4\xCC\x1Bk\n\xB8\xA4\x1BnA121\x1BwA122\x1BM\xA1\xA1\x1Bm\x1B"
            "cB0A1");
  WriteSeed(dir, "map", "hA121\tU+00E9\nzA122 u2460,u0301 # c\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string page(bytes.substr(0, mrv::kEpwingPageSize));
  page.resize(mrv::kEpwingPageSize, '\0');
  for (auto kind : {mrv::EpwingIndexKind::kWord, mrv::EpwingIndexKind::kKeyword}) {
    mrv::EpwingIndexPageReader reader(kind);
    std::vector<mrv::EpwingIndexEntry> entries;
    for (int round = 0; round < 2; ++round) {
      bool leaf = false, end = false;
      mrv::Status s = reader.Read(page, &entries, &leaf, &end);
      if (!s.ok() && s.message().empty()) std::abort();
    }
    bool leaf = false, end = false;
    mrv::Status s = reader.Read(bytes, &entries, &leaf, &end);  // any length
    if (!s.ok() && s.message().empty()) std::abort();
  }
  mrv::GaijiTable gaiji({0xA121, 0xA17E}, {0xA121, 0xA130}, true);
  gaiji.LoadMapText(bytes);
  for (bool latin1 : {false, true}) {
    mrv::EpwingText text;
    mrv::DecodeEpwingText(bytes, latin1, gaiji, &text);
    for (bool reversed : {false, true}) mrv::DecodeEpwingKey(bytes, latin1, reversed);
  }
  return 0;
}
