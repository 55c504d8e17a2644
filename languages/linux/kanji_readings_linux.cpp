// kanjidic2 as Debian's kanjidic-xml installs it, gzip-compressed.
#include <zlib.h>

#include <memory>
#include <mutex>
#include <string>

#include "languages/kanji_readings.h"

namespace mrv {

namespace {

constexpr const char* kKanjidic2Path = "/usr/share/edict/kanjidic2.xml.gz";

bool ReadGzipFile(const char* path, std::string& out) {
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
