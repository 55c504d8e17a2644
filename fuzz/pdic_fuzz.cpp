// libFuzzer target: any bytes as a PDIC dictionary file. The conversion must
// end in records or in its one message, never in a crash or a read outside
// the input (built with the address and undefined-behaviour sanitizers by
// scripts/fuzz.sh). Its seeds are valid dictionaries of every version and
// layout.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_seeds.h"
#include "tests/support/pdic_test_fixtures.h"
#include "tests/support/pdic_test_writer.h"

namespace {

void WriteSeeds(const std::string& dir) {
  using namespace mrv::testing;
  std::vector<PdicTestRecord> records;
  for (int i = 0; i < 12; ++i) {
    PdicTestRecord r;
    r.headword = "seed" + std::to_string(i * 3) + (i % 4 == 0 ? "\tShown" : "");
    r.translation = "meaning\r\n" + std::to_string(i);
    if (i % 3 == 0) r.items = {{1, "example"}, {0x10, "bin"}, {2, "pron"}, {5, "other"}};
    r.ownWideBlock = i == 7;
    records.push_back(r);
  }
  int n = 0;
  for (int16_t version : {4 * 256, 5 * 256, 6 * 256}) {
    for (bool bocu : {false, true}) {
      if (version == 4 * 256 && bocu) continue;
      std::vector<PdicTestRecord> encoded = records;
      if (bocu) {
        for (auto& r : encoded) {
          r.headword = Bocu1Bytes(r.headword);
          r.translation = Bocu1Bytes(r.translation);
        }
      }
      PdicTestOptions o;
      o.versionWord = version;
      o.bocu1 = bocu;
      o.blockSize = 128;
      o.wideBlockNumbers = n % 2;
      std::ofstream(dir + "/seed" + std::to_string(n++) + ".dic", std::ios::binary)
          << WritePdicTestFile(encoded, o).bytes;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = mrv::testing::ConvertPdicBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (r.ok != r.messages.empty()) std::abort();
  if (!r.ok && r.messages.size() != 1) std::abort();
  return 0;
}
