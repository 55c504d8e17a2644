// The conversion of an EPWING book against its limit: the EB library's own
// sequential read of every text of the subbook (eb_read_text with its
// default hooks, eb_forward_text), timed in the same run. Reports the best
// of three runs of each and their ratio (goal: Step 1 at most 1.5 times the
// limit), then one whole conversion (Steps 1 to 4, no readings).
//
// usage: epwing_convert_bench BOOK [SUBBOOK-NUMBER]   (bench/epwing_bench.sh)
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "importers/epwing_import.h"
#include "pipeline/conversion_run.h"
#include "pipeline/step1.h"
#include "platform/temp_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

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
double ReadArticles(const std::string& book, int subbook) {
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
  return Seconds(start);
}

double StepOne(const std::string& book, int subbook, long* csvBytes) {
  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  mrv::RecordingMessageSink messages;
  mrv::Step1Context ctx{cancel, bar, messages};
  mrv::Step1Request request;
  request.mode = mrv::kOpEpwing;
  request.inPath = book;
  request.csvPath = mrv::CreateTempFile();
  request.subbook = std::to_string(subbook + 1);
  const Clock::time_point start = Clock::now();
  const bool ok = mrv::ShownLikeTheRun(ctx, mrv::opeEPWING(ctx, request));
  const double seconds = Seconds(start);
  if (!ok)
    std::fprintf(stderr, "step 1 failed: %s\n",
                 messages.shown.empty() ? "" : messages.shown[0].c_str());
  std::error_code ec;
  *csvBytes = static_cast<long>(std::filesystem::file_size(request.csvPath, ec));
  mrv::DeleteFileQuietly(request.csvPath);
  return seconds;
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
  double limit = 1e9, ours = 1e9, reader = 1e9;
  long articles = 0, csvBytes = 0;
  for (int run = 0; run < 3; ++run) {
    double seconds = 0;
    articles = ReadWithLibrary(book, subbook, &seconds);
    limit = std::min(limit, seconds);
    reader = std::min(reader, ReadArticles(book, subbook));
    ours = std::min(ours, StepOne(book, subbook, &csvBytes));
  }
  std::printf("articles:                   %ld\n", articles);
  std::printf("EB sequential read (limit): %.3f s\n", limit);
  std::printf("reader (articles and keys): %.3f s, ratio %.2f (goal: at most 1.5)\n", reader,
              reader / limit);
  std::printf("Step 1 (book to CSV):       %.3f s, ratio %.2f, %ld bytes of CSV\n", ours,
              ours / limit, csvBytes);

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
  std::printf("whole conversion:           %.3f s (%s)\n", Seconds(start),
              outcome == mrv::RunOutcome::kCompleted ? "completed" : "failed");
  std::filesystem::remove(request.outPath);
  mrv::DeleteTempFiles();
  return outcome == mrv::RunOutcome::kCompleted ? 0 : 1;
}
