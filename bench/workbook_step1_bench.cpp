// Step 1 of a workbook conversion alone: the sheet's rows into the
// intermediate CSV file, as `mrvtool convert` runs it, with the window's
// default choice (the first sheet offered, its first column as headword,
// the next as meaning). Usage: workbook_step1_bench WORKBOOK [CSV-OUT]
// Prints the seconds of the choice (opening the workbook, rows 1 and 2) and
// of the step, and the records written. The CSV file is removed unless CSV-OUT is given.
#include <chrono>
#include <cstdio>
#include <string>

#include "importers/excel_import.h"
#include "importers/sheet_choice.h"
#include "pipeline/csv_file.h"
#include "platform/file_io.h"
#include "platform/temp_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mrv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: workbook_step1_bench WORKBOOK [CSV-OUT]\n");
    return 2;
  }
  const std::string path = argv[1];
  // The choice is made as the command line makes it, and its workbook let go
  // before the step opens the file again.
  auto start = Clock::now();
  ColumnCheck check;
  {
    SheetChooser chooser;
    mrv::Status opened = chooser.Open(path);
    if (!opened.ok()) {
      std::fprintf(stderr, "%s\n", opened.message().c_str());
      return 1;
    }
    check = chooser.Check();
  }
  const double chooseSeconds = Seconds(start);
  if (!check.status.ok()) {
    std::fprintf(stderr, "%s\n", check.status.message().c_str());
    return 1;
  }

  const std::string csvPath = argc > 2 ? argv[2] : CreateTempFile();
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  Step1Context ctx{cancel, bar, messages};
  Step1Request request{kOpExcel, path, csvPath, 1033, 1041, check.choice, {}};
  start = Clock::now();
  bool ok = ShownLikeTheRun(ctx, opeXLS(ctx, request));
  const double stepSeconds = Seconds(start);
  if (!ok) {
    for (const auto& m : messages.shown) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  // The workbook is let go before the CSV file is read back for its records,
  // so that the check adds nothing to the step's peak memory.
  check.choice.workbook.reset();
  request.sheet.workbook.reset();
  platform::FileBytes csv;
  int64_t records = 0;
  if (platform::ReadWholeFile(csvPath, &csv).ok())
    records = ReadCsvRecords(csv.view(), nullptr, nullptr, [](CsvEntry&) {}).records;
  if (argc <= 2) DeleteFileQuietly(csvPath);
  std::printf("choice %.3f s  step1 %.3f s  records %lld  (%s)\n", chooseSeconds, stepSeconds,
              static_cast<long long>(records), path.c_str());
  return 0;
}
