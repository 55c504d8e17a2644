// libFuzzer target: any bytes as a compiled message catalogue (.mo). A
// catalogue that reads must hold only entries inside it, find each of its
// originals again, and give NUL-terminated translations; one that does not
// read is simply no catalogue.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "platform/message_catalogue.h"
#include "tests/support/mo_writer.h"

namespace {

void WriteSeeds(const std::string& dir) {
  const mrv::testing::CatalogueEntries entries = mrv::testing::SortedWithHeader({
      {"処理を中止しました", "Cancelled."},
      {"ファイル「{1}」が見つかりません。", "File '{1}' not found."},
      {"a\r\nb", "c\r\nd"},
  });
  mrv::fuzzing::WriteSeed(dir, "little", mrv::testing::MoBytes(entries));
  mrv::fuzzing::WriteSeed(dir, "big", mrv::testing::MoBytes(entries, true));
  mrv::fuzzing::WriteSeed(dir, "empty", mrv::testing::MoBytes({}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto catalogue = mrv::platform::MessageCatalogue::FromBytes(
      std::string(reinterpret_cast<const char*>(data), size));
  if (!catalogue) return 0;
  if (catalogue->size() > size / 16) std::abort();  // two 8-byte rows an entry
  for (size_t i = 0; i < catalogue->size(); ++i) {
    const std::string_view original = catalogue->Original(i),
                           translation = catalogue->Translation(i);
    const char* found = catalogue->Find(original);
    if (translation.empty() != (found == nullptr)) std::abort();
    if (found && std::strlen(found) > translation.size()) std::abort();
  }
  catalogue->Find("処理を中止しました");
  catalogue->Find("");
  return 0;
}
