// libFuzzer target: any bytes as an XDXF file, through both passes held in
// memory (the UTF-8 decoding into UTF-16, then the article walk) and the two
// quick reads made before a conversion (the full name and the languages).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/xdxf_articles.h"
#include "importers/xdxf_header.h"
#include "importers/xdxf_utf8.h"
#include "importers/xml_stream.h"
#include "pipeline/csv_file.h"
#include "tests/support/fake_files.h"
#include "tests/support/pdic_test_fixtures.h"

namespace {

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  WriteSeed(dir, "dict",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"visual\">\n"
            "<full_name>Test \xD0\x94\xE3\x81\x82</full_name>\n<abbreviations><abr_def>"
            "<k>n.</k> <v>noun</v></abr_def></abbreviations>\n"
            "<ar><k>apple</k>\n an \"apple\" &amp; a pear<br/>more</ar>\n"
            "<ar id=\"2\"><k>b</k><def>kept out</def> text </ar></ar>\n"
            "<ar><k>\xF0\x9F\x98\x80</k>\xE2\x82\xAC</ar></xdxf>");
  WriteSeed(dir, "broken", "<xdxf lang_to='x' lang_from=\"\"><ar><k>a\xC1</k>b</ar>");
  // Nesting one level past what a logical article may hold, and as deep in
  // the visual format, which has no bound.
  std::string defs, italics;
  for (int i = 0; i < mrv::kMaxXmlDepth + 1; ++i) defs += "<def>", italics += "<i>";
  WriteSeed(dir, "deep_logical",
            "<xdxf format=\"logical\"><ar><k>a</k><def>m</def></ar><ar><k>w</k>" + defs +
                "x</ar></xdxf>");
  WriteSeed(dir, "nameless_close", "<xdxf format=\"logical\"><ar><k>a</k><def>m</></def></ar>");
  WriteSeed(dir, "deep_visual",
            "<xdxf><ar><k>a</k>m" + italics + "x</ar><ar><k>b</k>n</ar></xdxf>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mrv::GetXDXFFullNameFromBytes(bytes);
  int32_t wordLocale = 1033, meaningLocale = 1041;
  mrv::ApplyXDXFLanguageCodes(mrv::ScanXDXFLanguageCodes(bytes), wordLocale, meaningLocale);

  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  std::string utf16;
  mrv::platform::StringWritableFile utf16File(&utf16);
  mrv::Utf8PassResult pass;
  {
    mrv::bufferedOutput out(&utf16File);
    pass = mrv::ConvertUTF8ToUTF16(bytes, cancel, bar, out);
    if (!out.Flush().ok()) std::abort();
  }
  if (pass.cancelled || pass.invalidAt < -1 || pass.invalidAt >= static_cast<int64_t>(size + 1))
    std::abort();
  // The byte-order mark and at most one code unit per source byte.
  if (utf16.size() < 2 || utf16.size() % 2 != 0 || utf16.size() > 2 + 2 * size) std::abort();

  std::string csvBytes;
  mrv::platform::StringWritableFile csvFile(&csvBytes);
  mrv::XDXFArticleCounts counts;
  {
    mrv::bufferedOutput out(&csvFile);
    mrv::CsvWriter(out).WriteByteOrderMark();
    if (!mrv::ExtractXDXFArticles(mrv::testing::ExactInput(utf16), cancel, bar, out, &counts))
      std::abort();
    if (!out.Flush().ok()) std::abort();
  }
  if (counts.blankMeanings > counts.records) std::abort();
  auto stats = mrv::ReadCsvRecords(
      csvBytes, nullptr, [](int64_t) {}, [](mrv::CsvEntry&) {});
  if (stats.records != counts.records) std::abort();
  return 0;
}
