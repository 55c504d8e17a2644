// libFuzzer target: any bytes as a PDIC text file. The first byte picks the
// layout (one line or two lines per entry) and a pair of languages, so that
// the spans are decoded with single-byte, double-byte and EUC code pages;
// the rest is the source, in a buffer exactly as long as it. The CSV written
// must tokenize back into no more records than the source has lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/pdic_text_import.h"
#include "importers/pdic_text_scan.h"
#include "pipeline/csv_file.h"
#include "tests/support/fake_files.h"
#include "tests/support/pdic_test_fixtures.h"

namespace {

struct LanguagePair {
  int32_t word, meaning;
};
// English (1252), Japanese (932), Chinese (936), Korean (949), Taiwan (950),
// Russian (1251), Thai (874), Hebrew (1255).
constexpr LanguagePair kPairs[8] = {{1033, 1041}, {1041, 1033}, {2052, 1041}, {1042, 1033},
                                    {1028, 1041}, {1049, 1033}, {1054, 1041}, {1037, 1033}};

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  WriteSeed(dir, "oneline",
            std::string("\x00", 1) +
                "apple /// \x83\x8A\x83\x93\x83\x53 / an apple a day\r\n"
                "a / b /// c \\ d / e / f\r\n /// \r\nno separator\r\n");
  WriteSeed(dir, "twoline",
            std::string("\x03") + "head\r\nmeaning / sample \\ more\r\n\r\nlost\r\nword\r\n\"q\"");
  WriteSeed(dir, "lf", std::string("\x04") + "abc /// def\nghi /// jkl\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto layout = (data[0] & 1) ? mrv::PDICTextLayout::kTwoLine : mrv::PDICTextLayout::kOneLine;
  const LanguagePair pair = kPairs[(data[0] >> 1) & 7];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  mrv::cachedInput source = mrv::testing::ExactInput(bytes);

  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  std::string csvBytes;
  mrv::platform::StringWritableFile csvFile(&csvBytes);
  {
    mrv::bufferedOutput out(&csvFile);
    mrv::CsvWriter(out).WriteByteOrderMark();
    if (!mrv::ScanPDICText(layout, source, pair.word, pair.meaning, cancel, bar, out)) std::abort();
    if (!out.Flush().ok()) std::abort();
  }
  int64_t lines = 1;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
  auto stats = mrv::ReadCsvRecords(
      csvBytes, nullptr, [](int64_t) {}, [](mrv::CsvEntry&) {});
  if (stats.records > lines) std::abort();
  return 0;
}
