// The conversion of an EPWING book against its limit: the EB library's own
// sequential read of every text of the subbook (eb_read_text with its
// default hooks, eb_forward_text), timed in the same run. Reports the best
// of three runs of each against the limit: the book's reader alone (every
// article joined to its keys and decoded), and Step 1, the book converted
// into the conversion's records (the reader and the CSV file), whose ratio
// is the goal (at most 1.5); then one whole conversion (Steps 1 to 4, no
// readings). Processor time is that of all the process's threads.
//
// usage: epwing_convert_bench BOOK [SUBBOOK-NUMBER]   (bench/epwing_bench.sh)
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "importers/epwing_import.h"
#include "pipeline/conversion_run.h"
#include "pipeline/step1.h"
#include "platform/cpu_count.h"
#include "platform/temp_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// User and system time of every thread so far.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
  double seconds = 1e9;
  double processor = 0;  // of the fastest run
  void Take(double wall, double cpu) {
    if (wall < seconds) {
      seconds = wall;
      processor = cpu;
    }
  }
};

// Every text of the subbook read as the library reads it; the articles.
long ReadWithLibrary(const std::string& book, int subbook, double* seconds) {
  const Clock::time_point start = Clock::now();
  EB_Book b;
  eb_initialize_book(&b);
  long articles = 0;
  EB_Subbook_Code list[EB_MAX_SUBBOOKS];
  int count = 0;
  EB_Position position;
  if (eb_bind(&b, book.c_str()) == EB_SUCCESS && eb_subbook_list(&b, list, &count) == EB_SUCCESS &&
      subbook < count && eb_set_subbook(&b, list[subbook]) == EB_SUCCESS &&
      eb_text(&b, &position) == EB_SUCCESS && eb_seek_text(&b, &position) == EB_SUCCESS) {
    char text[16384];
    for (;;) {
      ssize_t length = 0;
      if (eb_read_text(&b, nullptr, nullptr, nullptr, sizeof text, text, &length) != EB_SUCCESS)
        break;
      if (!eb_is_text_stopped(&b) && length > 0) continue;
      ++articles;
      if (eb_forward_text(&b, nullptr) != EB_SUCCESS) break;
    }
  }
  eb_finalize_book(&b);
  *seconds = Seconds(start);
  return articles;
}

// The book's reader alone: indexes, texts, headings, decoded, nothing written.
void ReadArticles(const std::string& book, int subbook, Timing* timing) {
  const double cpu = ProcessorSeconds();
  const Clock::time_point start = Clock::now();
  mrv::Status s;
  auto reader = mrv::OpenEpwingBook(book, &s);
  if (reader) s = reader->SelectSubbook(static_cast<size_t>(subbook));
  mrv::CancelFlag cancel;
  long keys = 0;
  if (s.ok())
    s = reader->ReadArticles(
        cancel, nullptr, [&](mrv::EpwingArticle& a) { keys += static_cast<long>(a.keys.size()); },
        nullptr);
  if (!s.ok()) std::fprintf(stderr, "reading failed: %s\n", s.message().c_str());
  timing->Take(Seconds(start), ProcessorSeconds() - cpu);
}

void StepOne(const std::string& book, int subbook, long* csvBytes, Timing* timing) {
  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  mrv::RecordingMessageSink messages;
  mrv::Step1Context ctx{cancel, bar, messages};
  mrv::Step1Request request;
  request.mode = mrv::kOpEpwing;
  request.inPath = book;
  request.csvPath = mrv::CreateTempFile();
  request.subbook = std::to_string(subbook + 1);
  const double cpu = ProcessorSeconds();
  const Clock::time_point start = Clock::now();
  const bool ok = mrv::ShownLikeTheRun(ctx, mrv::opeEPWING(ctx, request));
  timing->Take(Seconds(start), ProcessorSeconds() - cpu);
  if (!ok)
    std::fprintf(stderr, "step 1 failed: %s\n",
                 messages.shown.empty() ? "" : messages.shown[0].c_str());
  std::error_code ec;
  *csvBytes = static_cast<long>(std::filesystem::file_size(request.csvPath, ec));
  mrv::DeleteFileQuietly(request.csvPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: epwing_convert_bench BOOK [SUBBOOK-NUMBER]\n");
    return 2;
  }
  const std::string book = argv[1];
  const int subbook = argc > 2 ? std::stoi(argv[2]) - 1 : 0;
  eb_initialize_library();
  double limit = 1e9;
  Timing reader, stepOne;
  long articles = 0, csvBytes = 0;
  for (int run = 0; run < 3; ++run) {
    double seconds = 0;
    articles = ReadWithLibrary(book, subbook, &seconds);
    limit = std::min(limit, seconds);
    ReadArticles(book, subbook, &reader);
    StepOne(book, subbook, &csvBytes, &stepOne);
  }
  std::printf("articles:                        %ld\n", articles);
  std::printf("processors:                      %u\n", mrv::platform::UsableCpuCount());
  std::printf("EB sequential read (the limit):  %.3f s\n", limit);
  std::printf("reader (articles and keys):      %.3f s, ratio %.2f, processor time %.3f s\n",
              reader.seconds, reader.seconds / limit, reader.processor);
  std::printf(
      "Step 1 (book to CSV records):    %.3f s, ratio %.2f (the goal: at most 1.5), "
      "processor time %.3f s, %ld bytes of CSV\n",
      stepOne.seconds, stepOne.seconds / limit, stepOne.processor, csvBytes);

  mrv::ConversionRequest request;
  request.mode = mrv::kOpEpwing;
  request.step1 = &mrv::opeEPWING;
  request.inPath = book;
  request.subbook = std::to_string(subbook + 1);
  request.wordLocale = request.meaningLocale = 1041;
  request.outPath = std::filesystem::temp_directory_path() / "epwing_bench_result.mrv";
  std::filesystem::remove(request.outPath);
  mrv::RunState state;
  mrv::RecordingMessageSink messages;
  const Clock::time_point start = Clock::now();
  const mrv::RunOutcome outcome = mrv::RunConversion(request, state, messages);
  std::printf("whole conversion (Steps 1-4):    %.3f s (%s)\n", Seconds(start),
              outcome == mrv::RunOutcome::kCompleted ? "completed" : "failed");
  std::filesystem::remove(request.outPath);
  mrv::DeleteTempFiles();
  return outcome == mrv::RunOutcome::kCompleted ? 0 : 1;
}
