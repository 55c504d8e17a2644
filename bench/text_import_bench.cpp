// Step 1 throughput of the PDIC text and XDXF importers on large generated
// sources. Usage: text_import_bench [MiB per source, default 256] [folder]
// Prints MiB/s of source for each importer and, for comparison, the rate of
// the bare file work: reading the source and writing as many bytes as the
// importer's CSV file has, in 10 MiB blocks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "importers/pdic_text_import.h"
#include "importers/step1_operations.h"
#include "importers/xdxf_import.h"
#include "platform/file_io.h"
#include "platform/temp_files.h"
#include "platform/text_codec.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Appends whole units until `bytes` is reached, so the text never ends inside an entry or a
// multibyte character: a 10-byte unit and 25 bytes give 30. `unit` must not be empty, or the loop
// would not end.
std::string Repeat(const std::string& unit, size_t bytes) {
  std::string out;
  // The overshoot is less than one unit, so this reserve spares the loop any reallocation.
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // caller starts its clock.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Seconds to read the source and write `outBytes` bytes to a new file.
double BareFileWork(const std::string& source, int64_t outBytes, const std::string& outPath) {
  auto t = Clock::now();
  mrv::platform::FileBytes bytes;
  (void)mrv::platform::ReadWholeFile(source, &bytes);
  // Reads one byte in every 64 so that the source's memory is really touched; `volatile` keeps the
  // compiler from dropping the loop.
  volatile uint64_t sum = 0;
  for (int64_t i = 0; i < bytes.size(); i += 64) sum = sum + bytes.data()[i];
  std::unique_ptr<mrv::platform::WritableFile> out;
  (void)mrv::platform::OpenWritableFile(outPath, mrv::platform::CreateMode::kTruncate, &out);
  std::string block(10 << 20, 'x');
  // The last block is cut to what is left: 25 MiB goes out as 10, 10 and 5. A zero or negative
  // `outBytes` writes nothing.
  for (int64_t left = outBytes; left > 0; left -= static_cast<int64_t>(block.size()))
    (void)out->Append(block.data(), static_cast<size_t>(std::min<int64_t>(left, block.size())));
  (void)out->Close();
  // Taken after Close, so closing counts, and before the removal, which doesn't.
  double seconds = Seconds(t);
  std::remove(outPath.c_str());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mrv;
  const double mib = argc > 1 ? std::atof(argv[1]) : 256;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  // An optional third argument limits the run to the source with that mode number; a negative one
  // runs them all.
  const int only = argc > 3 ? std::atoi(argv[3]) : -1;
  const auto bytes = static_cast<size_t>(mib * 1024 * 1024);

  auto sjis = [](std::u16string_view t) { return platform::Encode(t, 932).bytes; };
  // `unit` is one small sample, already in the encoding its importer is given; `mode` selects the
  // importer.
  struct Source {
    const char* name;
    int mode;
    std::string unit;
  } sources[] = {
      {"pdic-2line (Shift_JIS)", kOpPdic2Line,
       sjis(u"abandon\r\n捨てる、見捨てる / He abandoned his car. \\ 放棄する\r\n")},
      {"pdic-1line (Shift_JIS)", kOpPdic1Line,
       sjis(u"ability /// 能力、才能 / the ability to pay\r\n")},
      {"xdxf (UTF-8)", kOpXdxf,
       platform::Utf16ToUtf8(u"<ar><k>cat</k> <tr>kæt</tr>\nкошка, кот; <ex>a cat</ex></ar>\n")},
  };
  std::printf("%-24s %6s %12s %10s %14s\n", "source", "MiB", "import MiB/s", "CSV MiB",
              "bare I/O MiB/s");
  for (const auto& s : sources) {
    if (only >= 0 && s.mode != only) continue;
    std::string path = folder + "/bench_source.tmp";
    WriteFile(path, Repeat(s.unit, bytes));
    std::string csv = CreateTempFile();
    CancelFlag cancel;
    ProgressBar bar;
    RecordingMessageSink messages;
    Step1Context ctx{cancel, bar, messages};
    Step1Request request;
    request.mode = s.mode;
    request.inPath = path;
    request.csvPath = csv;
    request.wordLocale = 1033;
    request.meaningLocale = s.mode == kOpXdxf ? 1049 : 1041;
    // Generating the source stays outside the timed part.
    auto t = Clock::now();
    bool ok = ShownLikeTheRun(ctx, FindStep1Operation(s.mode)(ctx, request));
    double rate = mib / Seconds(t);
    // Must be read before the CSV file is deleted, as it sets how much the bare run writes.
    int64_t csvBytes = platform::FileSizeOrMinusOne(csv);
    double bare = mib / BareFileWork(path, csvBytes, folder + "/bench_bare.tmp");
    // A failed import still gets its row, marked FAILED, and the loop goes on to the next source.
    std::printf("%-24s %6.0f %12.0f %10.0f %14.0f%s\n", s.name, mib, rate,
                static_cast<double>(csvBytes) / (1 << 20), bare, ok ? "" : "  FAILED");
    DeleteFileQuietly(csv);
    std::remove(path.c_str());
  }
  return 0;
}
