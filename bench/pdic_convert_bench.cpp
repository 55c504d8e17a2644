// Converting a large PDIC dictionary: a synthetic version-6 BOCU-1 file
// (1,024-byte header and blocks, by default 2,000,000 entries made with the
// tests' PDIC writer) is converted by Step 1 alone, in this process, and then
// end to end by `mrvtool convert` in a child process, whose wall time and
// peak memory are reported.
//
//   pdic_convert_bench [--entries N] [--dir DIR] [--tool PATH-TO-MRVTOOL]
//                      [--step1-runs N]   (Step 1 repeated, the best run shown)
//                      [--reuse 1]        (convert DIR/synthetic6.dic again, as it is)
//                      [--version 4]      (a version-4 file with Shift_JIS texts instead)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/pdic_test_fixtures.h"
#include "tests/support/pdic_test_writer.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Discards what it is given and counts it.
class CountingFile : public mrv::platform::WritableFile {
 public:
  mrv::Status Append(const void*, size_t n) override {
    bytes += n;
    return mrv::Status::Ok();
  }
  mrv::Status Sync() override { return mrv::Status::Ok(); }
  mrv::Status Close() override { return mrv::Status::Ok(); }
  size_t bytes = 0;
};

// BOCU-1, or Shift_JIS for a version-4 dictionary.
std::string TextBytes(const std::string& utf8, bool bocu1) {
  if (bocu1) return mrv::testing::Bocu1Bytes(utf8);
  return mrv::platform::Encode(mrv::platform::Utf8ToUtf16(utf8), 932).bytes;
}

std::vector<mrv::testing::PdicTestRecord> SyntheticRecords(size_t count, bool bocu1) {
  std::mt19937 rng(6);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // English-like headwords, sorted as a dictionary keeps them, so that
  // neighbours share their leading letters.
  const char* syllables[] = {"a",  "ab", "ac", "al", "an", "ar", "be",  "ca", "co", "de",
                             "di", "en", "er", "ex", "in", "is", "la",  "le", "ma", "mi",
                             "mo", "ne", "on", "or", "pa", "pe", "pro", "re", "ri", "sa",
                             "se", "st", "ta", "te", "ti", "to", "tr",  "un", "ve", "y"};
  std::set<std::string> words;
  while (words.size() < count) {
    std::string w;
    size_t n = 2 + pick(4);
    for (size_t i = 0; i < n; ++i) w += syllables[pick(std::size(syllables))];
    if (pick(10) == 0) w += std::string(" ") + syllables[pick(std::size(syllables))] + "s";
    words.insert(w);
  }
  const char* meanings[] = {"意味",     "言葉",     "辞書",   "翻訳する", "説明",     "例文",
                            "発音",     "名詞",     "動詞",   "形容詞",   "副詞",     "使う",
                            "書く",     "読む",     "話す",   "聞く",     "考える",   "作る",
                            "大きい",   "小さい",   "新しい", "古い",     "速い",     "遅い",
                            "ひらがな", "カタカナ", "漢字",   "〔法律〕", "〔医学〕", "《古》"};
  std::vector<mrv::testing::PdicTestRecord> records;
  records.reserve(count);
  for (const std::string& w : words) {
    mrv::testing::PdicTestRecord r;
    r.headword = TextBytes(w, bocu1);
    std::string meaning;
    size_t n = 2 + pick(6);
    for (size_t i = 0; i < n; ++i)
      meaning += std::string(i ? "、" : "") + meanings[pick(std::size(meanings))];
    r.translation = TextBytes(meaning, bocu1);
    if (pick(4) == 0) {
      r.items.push_back({1, TextBytes("An example of " + w + " in a sentence.", bocu1)});
      r.items.push_back({2, TextBytes("[" + w + "]", bocu1)});
    }
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  size_t entries = 2000000;
  int step1Runs = 1;
  bool reuse = false;
  int version = 6;
  std::string dir = "bench/data";
  std::string tool = (std::filesystem::path(argv[0]).parent_path() / "mrvtool").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--entries")
      entries = std::stoul(argv[i + 1]);
    else if (a == "--dir")
      dir = argv[i + 1];
    else if (a == "--tool")
      tool = argv[i + 1];
    else if (a == "--step1-runs")
      step1Runs = std::stoi(argv[i + 1]);
    else if (a == "--reuse")
      reuse = std::string(argv[i + 1]) != "0";
    else if (a == "--version")
      version = std::stoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  std::filesystem::create_directories(dir);
  const std::string name = "synthetic" + std::to_string(version);
  const std::string source = dir + "/" + name + ".dic";
  const std::string dest = dir + "/" + name + ".mrv";

  // The converting child is forked now, while this process is small: a
  // child's peak memory counts what it shared with its parent before exec.
  int go[2];
  if (pipe(go) != 0) return 1;
  pid_t child = fork();
  if (child == 0) {
    close(go[1]);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(126);
    execl(tool.c_str(), tool.c_str(), "convert", "--quiet", source.c_str(), dest.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(go[0]);
  auto t = Clock::now();
  mrv::testing::PdicTestOptions options;
  if (version == 4) {
    options.versionWord = 4 * 256;
    options.bocu1 = false;
    options.wideBlockNumbers = true;
  } else {
    options.headerSize = 1024;
    options.blockSize = 1024;
    options.wideBlockNumbers = true;
  }
  std::string file;
  if (reuse && std::filesystem::exists(source)) {
    std::ifstream in(source, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
    std::printf("source: %s, %.1f MB\n", source.c_str(), file.size() / 1e6);
  } else {
    file = mrv::testing::WritePdicTestFile(SyntheticRecords(entries, version != 4), options).bytes;
    std::ofstream(source, std::ios::binary) << file;
    std::printf("source: %zu entries, %.1f MB, made in %.1f s\n", entries, file.size() / 1e6,
                Seconds(t));
  }

  // Step 1 alone: read, decode and write the intermediate file (discarded).
  {
    mrv::cachedInput in(mrv::platform::FileBytes(std::move(file)));
    mrv::CancelFlag cancel;
    mrv::ProgressBar bar;
    mrv::RecordingMessageSink messages;
    mrv::Step1Context ctx{cancel, bar, messages};
    CountingFile sink;
    bool ok = true;
    double s = 1e9;
    for (int run = 0; run < step1Runs && ok; ++run) {
      sink.bytes = 0;
      t = Clock::now();
      mrv::bufferedOutput out(&sink);
      mrv::CsvWriter csv(out);
      csv.WriteByteOrderMark();
      ok = mrv::ShownLikeTheRun(ctx, mrv::ImportPDICDictionary(ctx, in, source, 1033, 1041, csv));
      out.Flush();
      s = std::min(s, Seconds(t));
    }
    std::printf("step 1: %s in %.2f s: %.0f MB/s read, %.0f MB/s of CSV written (%.1f MB)\n",
                ok ? "done" : "FAILED", s, in.SizeOfFile() / 1e6 / s, sink.bytes / 1e6 / s,
                sink.bytes / 1e6);
    if (!ok) {
      kill(child, SIGKILL);
      return 1;
    }
  }

  // End to end, as a user runs it.
  std::filesystem::remove(dest);
  t = Clock::now();
  if (write(go[1], "g", 1) != 1) return 1;
  close(go[1]);
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  double wall = Seconds(t);
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf(
      "mrvtool convert: %s, wall %.2f s, user %.2f s, system %.2f s, peak memory %.0f MB, "
      "result %.1f MB\n",
      ok ? "done" : "FAILED", wall, usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
      usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_maxrss / 1024.0,
      ok && std::filesystem::exists(dest) ? std::filesystem::file_size(dest) / 1e6 : 0.0);
  return ok ? 0 : 1;
}
