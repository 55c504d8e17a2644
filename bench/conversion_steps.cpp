// Times the four steps of one EDICT conversion separately, on real files in
// a scratch folder, so a profile can be read step by step.
//
// usage: conversion_steps [--keep] EDICT-FILE [SCRATCH-DIR]
//   --keep  leave the intermediate files (steps.csv, steps.readings, ...)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "importers/step1_operations.h"
#include "pipeline/collation_table.h"
#include "pipeline/dictionary_writer.h"
#include "pipeline/headword_sort.h"
#include "pipeline/record_split.h"
#include "pipeline/step1.h"
#include "platform/file_io.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system's date or time during a run can't distort the
// difference.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the whole process (all threads), user and system.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Seconds and microseconds are summed apart and joined at the end: 1 s 600000 µs of user time
  // and 2 s 700000 µs of system time give 3 + 1.3 = 4.3 s.
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall and processor time of one step.
class StepTimer {
 public:
  // Timing begins at construction, so assigning a fresh StepTimer restarts the measurement.
  StepTimer() : wall_(Clock::now()), cpu_(CpuSeconds()) {}
  // Stops and resets nothing; it prints the time since construction. Processor time covers all
  // threads, so it can exceed the wall time.
  void Print(const char* name) const {
    std::printf("%-18s %7.3f s  (cpu %6.3f s)\n", name, Since(wall_), CpuSeconds() - cpu_);
  }

 private:
  Clock::time_point wall_;
  double cpu_;
};

bool Check(const mrv::Status& s, const char* what) {
  if (s.ok()) return true;
  std::fprintf(stderr, "%s: %s\n", what, s.message().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool keep = false;
  // The option is recognised only as the first argument. Shifting argc and argv puts EDICT-FILE at
  // argv[1] whether or not it was given.
  if (argc > 1 && std::string(argv[1]) == "--keep") {
    keep = true;
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: conversion_steps [--keep] EDICT-FILE [SCRATCH-DIR]\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string csv = dir + "/steps.csv", head = dir + "/steps.head",
                    meaning = dir + "/steps.meaning", readings = dir + "/steps.readings",
                    sorted = dir + "/steps.sorted", out = dir + "/steps.mrv";
  // Leftovers of an earlier run go first, so no step can meet old output under these names. The
  // result of remove is ignored because a file is usually absent.
  for (const auto& p : {csv, head, meaning, readings, sorted, out}) std::remove(p.c_str());

  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  mrv::RecordingMessageSink messages;
  const StepTimer total;

  auto t = StepTimer();
  mrv::Step1Context ctx{cancel, bar, messages};
  mrv::Step1Request request{mrv::kOpEdict, source, csv, 1041, 1033, {}, {}};
  if (!mrv::ShownLikeTheRun(ctx, mrv::FindStep1Operation(mrv::kOpEdict)(ctx, request))) {
    std::fprintf(stderr, "import failed: %s\n",
                 messages.shown.empty() ? "" : messages.shown.back().c_str());
    return 1;
  }
  t.Print("step 1 import");

  t = StepTimer();
  // Takes the CSV file of step 1 apart into the three files the later steps work on. A failure
  // here or later returns at once and leaves the intermediate files in place, even without --keep.
  if (!Check(mrv::SplitCsvRecords(mrv::kOpEdict, cancel, bar, csv, head, meaning, readings, 1041),
             "split"))
    return 1;
  t.Print("step 2 split");
  t = StepTimer();
  if (!Check(mrv::platform::AppendFileContents(readings, head), "append")) return 1;
  t.Print("append");

  t = StepTimer();
  // Timed apart from the sort because the table is built once and then shared: the sort and the
  // writer both get this same one.
  auto table = mrv::BuildCollationTable(1041);
  t.Print("table");
  t = StepTimer();
  if (!Check(mrv::SortHeadwordFile(cancel, bar, readings, sorted, *table), "sort")) return 1;
  t.Print("step 3 sort");

  t = StepTimer();
  if (!Check(mrv::WriteDictionaryFile(sorted, meaning, *table, out, 1041, 1033), "write")) return 1;
  t.Print("step 4 write");
  total.Print("total");
  // The result file is missing from this list on purpose: it stays in the scratch folder in either
  // case, and its path is printed last.
  if (!keep)
    for (const auto& p : {csv, head, meaning, readings, sorted}) std::remove(p.c_str());
  std::printf("result             %s\n", out.c_str());
  return 0;
}
