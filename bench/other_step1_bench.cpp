// Step 1 of a StarDict, dictd or text conversion alone: the source into the
// intermediate CSV file, as `mrvtool convert` runs it (format told by the
// content). Usage: other_step1_bench SOURCE [CSV-OUT]
// Prints the seconds of the step and the records written; with /usr/bin/time
// its peak memory is Step 1's alone. The CSV file is removed unless CSV-OUT
// is given.
#include <chrono>
#include <cstdio>
#include <string>

#include "importers/other_sources.h"
#include "platform/temp_files.h"
#include "tests/support/recording_message_sink.h"

int main(int argc, char** argv) {
  using namespace mrv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: other_step1_bench SOURCE [CSV-OUT]\n");
    return 2;
  }
  const std::string csvPath = argc > 2 ? argv[2] : CreateTempFile();
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  Step1Context ctx{cancel, bar, messages};
  OtherImportCounts counts;
  const auto start = std::chrono::steady_clock::now();
  Status s = ImportOtherSource(ctx, argv[1], OtherFormat::kUnknown, csvPath, &counts);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (argc <= 2) DeleteFileQuietly(csvPath);
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return 1;
  }
  std::printf("step 1: %.3f s, %lld records (%lld repeated pairs merged, %lld fields skipped)\n",
              seconds, static_cast<long long>(counts.records),
              static_cast<long long>(counts.repeatedWords),
              static_cast<long long>(counts.skippedFields));
  return 0;
}
