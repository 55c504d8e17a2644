// libFuzzer target: any bytes as the card's archive, walked by its record
// lengths and listed by name. The walk must end, read inside the file only,
// and give records that follow each other without gaps.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/bytes_archive.h"
#include "fuzz/fuzz_seeds.h"
#include "sdcard/archive_format.h"
#include "sdcard/sd_bind.h"

namespace {

void WriteSeeds(const std::string& dir) {
  std::string archive;
  for (const auto& [name, content] :
       {std::pair<std::u16string, std::string>{u"DICT.MRV", "0123456789"},
        {u"\u3042.TXT", ""},
        {u"LONG" + std::u16string(40, u'X'), std::string(100, '\0')}}) {
    std::string header;
    if (!mrv::BuildRecordHeader(name, content.size(), &header)) std::abort();
    archive += header + content;
  }
  mrv::fuzzing::WriteSeed(dir, "archive", archive);
  mrv::fuzzing::WriteSeed(dir, "torn", archive.substr(0, archive.size() - 30));
  mrv::fuzzing::WriteSeed(dir, "cleared", std::string(1, '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mrv::fuzzing::BytesArchive file(data, size);
  mrv::ArchiveScan scan;
  if (!mrv::ScanArchive(file, &scan).ok()) std::abort();
  if (scan.size != static_cast<int64_t>(size)) std::abort();
  int64_t at = 0;
  for (const auto& r : scan.records) {
    if (r.offset != at || r.ContentSize() < 0) std::abort();
    if (r.name.size() > std::min(r.nameUnits, mrv::kShownNameUnits)) std::abort();
    at += r.length;
  }
  if (at > scan.size ||
      scan.CompleteEnd() != (scan.tail == mrv::ArchiveTail::kClean ? scan.size : at))
    std::abort();
  auto names = mrv::ArchiveNames(scan);
  if (names.size() < scan.records.size() || names.size() > scan.records.size() + 1) std::abort();
  return 0;
}
