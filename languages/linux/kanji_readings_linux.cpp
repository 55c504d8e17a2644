// kanjidic2 as Debian's kanjidic-xml installs it, gzip-compressed.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "languages/kanji_readings.h"
#include "platform/file_io.h"

namespace mrv {

namespace {

constexpr const char* kKanjidic2Path = "/usr/share/edict/kanjidic2.xml.gz";

// The whole file at once, into the size its trailer gives: the load comes
// first in a conversion's readings, and this takes half the time of zlib's
// stream. False where that does not give the file (several members, a
// size of 4 GB or more).
bool InflateWholeGzipFile(const char* path, std::string& out) {
  platform::FileBytes gz;
  if (!platform::ReadWholeFile(path, &gz).ok() || gz.size() < 18) return false;
  const uint8_t* end = gz.data() + gz.size();
  const uint32_t size = static_cast<uint32_t>(end[-4]) | static_cast<uint32_t>(end[-3]) << 8 |
                        static_cast<uint32_t>(end[-2]) << 16 | static_cast<uint32_t>(end[-1]) << 24;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) return false;
  out.resize(size);
  size_t in = 0, made = 0;
  if (libdeflate_gzip_decompress_ex(inflater.get(), gz.data(), static_cast<size_t>(gz.size()),
                                    out.data(), out.size(), &in, &made) != LIBDEFLATE_SUCCESS ||
      in != static_cast<size_t>(gz.size()) || made != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

bool ReadGzipFile(const char* path, std::string& out) {
  if (InflateWholeGzipFile(path, out)) return true;
  gzFile file = gzopen(path, "rb");
  if (!file) return false;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  bool ok = n == 0;
  gzclose(file);
  return ok;
}

}  // namespace

const KanjiReadings* InstalledKanjiReadings() {
  static std::once_flag once;
  static std::unique_ptr<KanjiReadings> readings;
  std::call_once(once, [] {
    std::string xml;
    if (!ReadGzipFile(kKanjidic2Path, xml)) return;
    auto parsed = std::make_unique<KanjiReadings>(ParseKanjidic2(xml));
    if (!parsed->empty()) readings = std::move(parsed);
  });
  return readings.get();
}

}  // namespace mrv
