// libFuzzer target: any bytes as an EDICT (EUC-JP) or CC-CEDICT (UTF-8)
// source. The first byte picks the mode, the chunk size and the number of
// threads, so that lines cut by chunk ends are met often; the rest is the
// source. The CSV written is then split into record files, which walks it
// through the CSV tokenizer and the bracket readings as well.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/edict_import.h"
#include "pipeline/record_split.h"
#include "tests/support/fake_files.h"

namespace {

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  WriteSeed(dir, "cedict",
            std::string("\x04") +
                "\xEF\xBB\xBF# comment\r\n"
                "中國 中国 [Zhong1 guo2] /China/Middle Kingdom/\n"
                "\"引\" [yin3] /to draw \"out\"/\n/ lone\nA [a] /x/");
  WriteSeed(dir, "edict",
            std::string("\x13") +
                "\xA1\xA1\xA3\xB1\xA3\xB1\xA4\xAB /x/\n"
                "\xB0\xA1 [\xA4\xA2] /(n) Asia/(P)/\r\n"
                "\xB0\xA2 /\"quoted\"/\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = (data[0] & 1) ? 3 : 4;
  const size_t chunkBytes = size_t{1} << ((data[0] >> 1) & 7);  // 1 .. 128 bytes
  const unsigned threads = (data[0] & 0x10) ? 2 : 1;
  std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);

  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  std::string csvBytes;
  mrv::platform::StringWritableFile csvFile(&csvBytes);
  {
    mrv::bufferedOutput out(&csvFile);
    mrv::CsvWriter csv(out);
    csv.WriteByteOrderMark();
    mrv::ImportEDICTBytes(mode, source, cancel, bar, csv, chunkBytes, threads);
    if (!out.Flush().ok()) std::abort();
  }
  // Every line of the source gives at most one record of four fields.
  if (csvBytes.size() < 2 || csvBytes.size() % 2 != 0) std::abort();

  std::string headwords, meanings, readings;
  mrv::platform::StringWritableFile h(&headwords), m(&meanings), r(&readings);
  int64_t records = 0;
  mrv::Status status =
      mrv::SplitCsvBytes(mode, csvBytes, cancel, bar, {&h, &m, &r}, 1033, 1, &records);
  if (!status.ok()) std::abort();
  if (records < 0 || (records > 0 && headwords.empty())) std::abort();
  return 0;
}
