// libFuzzer target: any bytes as a dictd index, whose lines then point into
// the same bytes taken for the article file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/dict_data.h"
#include "importers/dictd_files.h"
#include "importers/utf8_check.h"

namespace {

void WriteSeeds(const std::string& dir) {
  mrv::fuzzing::WriteSeed(dir, "index",
                          "00-database-short\tA\tf\n00-database-utf8\tA\tB\n"
                          "明日\tBk\tK\nword\tC\tD\tWord\n\t3N\tBt\n");
  mrv::fuzzing::WriteSeed(dir, "latin1", "caf\xE9\tA\tE\n00databaseshort\tB\tC\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  mrv::DictdIndex index;
  if (!mrv::ParseDictdIndex(bytes, "f.index", &index).ok()) return 0;
  for (const mrv::DictdWord& w : index.words) {
    // What the reader hands on is UTF-8 in every case.
    if (mrv::FirstInvalidUtf8(w.word) != std::string_view::npos) std::abort();
    if (!mrv::DictdDescriptionName(w.word).empty()) std::abort();
  }
  mrv::DictData dict;
  if (!dict.Open(mrv::platform::FileBytes(bytes), "f.dict").ok()) return 0;
  std::string article;
  for (const mrv::DictdWord& w : index.descriptions) {
    if (dict.Read(w.offset, w.size, &article).ok()) (void)mrv::DictdShortName(article);
  }
  for (const mrv::DictdWord& w : index.words) (void)dict.Read(w.offset, w.size, &article);
  return 0;
}
