// Cost of IME readings in Step 2: splits one intermediate CSV file of real
// headwords with readings off and with readings on (one thread, then
// worker threads), and prints the time readings add per 250,000 entries.
//
//   readings_split_bench ja|zh [ENTRIES] [THREADS...]
//
// Japanese headwords come from /usr/share/edict/edict, Chinese ones from
// bench/data/cedict_ts.u8 (fetched by reading_accuracy.sh); both are taken
// in file order and repeated with a counter to reach ENTRIES (default
// 250,000). THREADS default: 1 and 2. Run it under `taskset -c 0,1` to
// measure a two-core machine. The files of each thread count are compared
// with those of the first one.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "languages/reading_provider.h"
#include "pipeline/buffered_output.h"
#include "pipeline/csv_file.h"
#include "pipeline/record_split.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::u16string> Headwords(const std::string& lang) {
  std::vector<std::u16string> words;
  const char* path = lang == "ja" ? "/usr/share/edict/edict" : "bench/data/cedict_ts.u8";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::u16string text = lang == "ja"
                            ? mrv::platform::Decode(all.str(), mrv::platform::kCodePageEucJp)
                            : mrv::platform::Utf8ToUtf16(all.str());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == u'#') continue;
    size_t space = line.find(u' ');
    if (space == std::u16string_view::npos) continue;
    if (lang == "ja") {
      words.emplace_back(line.substr(0, space));
    } else {
      size_t space2 = line.find(u' ', space + 1);
      if (space2 != std::u16string_view::npos)
        words.emplace_back(line.substr(space + 1, space2 - space - 1));
    }
  }
  return words;
}

std::string MakeCsv(const std::vector<std::u16string>& words, size_t entries) {
  std::string bytes;
  mrv::platform::StringWritableFile file(&bytes);
  {
    mrv::bufferedOutput out(&file);
    mrv::CsvWriter csv(out);
    csv.WriteByteOrderMark();
    for (size_t i = 0; i < entries; ++i) {
      const std::u16string& w = words[i % words.size()];
      std::u16string meaning = u"meaning " + mrv::platform::Utf8ToUtf16(std::to_string(i));
      csv.WriteRecord(w, meaning);
    }
    out.Flush();
  }
  return bytes;
}

struct SplitFiles {
  std::string h, m, r;
  bool operator==(const SplitFiles&) const = default;
};

double Split(const std::string& csv, bool readings, int32_t locale, int threads,
             size_t* readingRecords, SplitFiles* files = nullptr) {
  std::string h, m, r;
  mrv::platform::StringWritableFile hf(&h), mf(&m), rf(&r);
  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  auto start = Clock::now();
  mrv::Status s = mrv::SplitCsvBytes(0, csv, cancel, bar, {&hf, &mf, readings ? &rf : nullptr},
                                     locale, threads);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!s.ok()) std::cerr << "split failed: " << s.message() << "\n";
  if (readingRecords) {
    size_t n = 0;
    for (size_t at = 0; at + 8 <= r.size(); ++n) {
      uint32_t len = (uint8_t(r[at + 4]) << 24) | (uint8_t(r[at + 5]) << 16) |
                     (uint8_t(r[at + 6]) << 8) | uint8_t(r[at + 7]);
      at += 8 + len;
    }
    *readingRecords = n;
  }
  if (files) *files = {std::move(h), std::move(m), std::move(r)};
  return seconds;
}

double Best(int runs, const std::function<double()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, f());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lang = argc > 1 ? argv[1] : "";
  if (lang != "ja" && lang != "zh") {
    std::cerr << "usage: readings_split_bench ja|zh [ENTRIES] [THREADS...]\n";
    return 2;
  }
  size_t entries = argc > 2 ? std::stoul(argv[2]) : 250000;
  std::vector<int> threads;
  for (int i = 3; i < argc; ++i) threads.push_back(std::stoi(argv[i]));
  if (threads.empty()) threads = {1, 2};
  int32_t locale = lang == "ja" ? 1041 : 2052;

  std::vector<std::u16string> words = Headwords(lang);
  if (words.empty()) {
    std::cerr << "no headwords (EDICT or bench/data/cedict_ts.u8 missing)\n";
    return 1;
  }
  std::string csv = MakeCsv(words, entries);

  auto loadStart = Clock::now();
  bool have = mrv::FindReadingProvider(lang == "ja" ? mrv::kImeJapanese : mrv::kImeChinese);
  double load = std::chrono::duration<double>(Clock::now() - loadStart).count();
  if (!have) {
    std::cerr << "no reading provider for " << lang << "\n";
    return 1;
  }
  std::printf("%s: %zu entries (%zu distinct headwords), provider loaded in %.3f s\n", lang.c_str(),
              entries, std::min(words.size(), entries), load);
  double off = Best(3, [&] { return Split(csv, false, locale, 1, nullptr); });
  std::printf("  readings off:          %.3f s\n", off);
  // The files of each run are compared with those of the first thread
  // count asked for.
  std::optional<SplitFiles> reference;
  for (int t : threads) {
    size_t records = 0;
    SplitFiles files;
    double on = Best(3, [&] { return Split(csv, true, locale, t, &records, &files); });
    const char* same = !reference ? "" : files == *reference ? ", same files" : ", FILES DIFFER";
    std::printf(
        "  readings on, %d thread%s %.3f s, %zu reading records; readings add %.3f s "
        "per 250,000 entries%s\n",
        t, t == 1 ? ": " : "s:", on, records, (on - off) * 250000.0 / entries, same);
    if (!reference) reference = std::move(files);
  }
  return 0;
}
