// Times whole font conversions (read, fallback fills, write) of real fonts:
//   font_convert_bench [SOURCE...]   (default /usr/share/unifont/unifont.hex)
// A .bdf source is read as BDF. Each source is converted 20 times into a
// temporary folder; the median and the fastest run are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fonts/font_conversion.h"
#include "platform/message_sink.h"
#include "tests/support/recording_message_sink.h"

int main(int argc, char** argv) {
  std::vector<std::string> sources(argv + 1, argv + argc);
  if (sources.empty()) sources.push_back("/usr/share/unifont/unifont.hex");
  const auto folder = std::filesystem::temp_directory_path() / "mrv-font-bench";
  std::filesystem::create_directories(folder);
  int status = 0;
  for (const std::string& source : sources) {
    std::vector<double> ms;
    std::string counts;
    for (int run = 0; run < 20; ++run) {
      const std::string out = (folder / "bench.mvf").string();
      std::filesystem::remove(out);
      mrv::ProgressBar bar;
      mrv::RecordingMessageSink messages;
      auto start = std::chrono::steady_clock::now();
      bool ok = mrv::ConvertFontFile(source, out, bar, messages);
      auto end = std::chrono::steady_clock::now();
      if (!ok) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(),
                     messages.shown.empty() ? "failed" : messages.shown.back().c_str());
        status = 1;
        break;
      }
      counts = messages.shown.back();
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (ms.empty()) continue;
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.1f ms, fastest %.1f ms over %zu runs (%s)\n", source.c_str(),
                ms[ms.size() / 2], ms.front(), ms.size(), counts.c_str());
  }
  std::filesystem::remove_all(folder);
  return status;
}
