// One conversion from source file to dictionary file, in four steps: Step 1
// (the mode's importer) writes the intermediate CSV file, Step 2 splits it
// into record files, Step 3 sorts the headwords, Step 4 writes the .mrv file.
//
// RunConversion blocks; a front end runs it on a worker thread and watches
// the RunState (status line, four bars) while it forwards Cancel to it.
// Temporary files are made in the user's temporary folder and all removed by
// the time RunConversion returns; the destination appears only when complete
// and never on a cancelled or failed run.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"
#include "pipeline/step1.h"
#include "platform/message_sink.h"

namespace mrv {

struct ConversionRequest {
  int mode = 0;
  std::string inPath;
  std::string outPath;  // must not exist yet
  int32_t wordLocale = 1033;
  int32_t meaningLocale = 1041;
  bool makeYomi = false;
  SheetChoice sheet;     // mode 6
  std::string subbook;   // kOpEpwing: as Step1Request::subbook
  std::string encoding;  // text sources: as Step1Request::encoding
  int sourceFormat = 0;  // as Step1Request::sourceFormat
  // The preset languages were guessed from the source's scripts (kOpOtherFormat
  // sources that do not declare them), for the front end to say so.
  bool wordLocaleGuessed = false;
  bool meaningLocaleGuessed = false;
  // Step 1: the importer of the mode; null when the mode has none here.
  Step1Operation step1 = nullptr;
};

class RunState {
 public:
  CancelFlag cancel;
  std::array<ProgressBar, 4> bars;  // Step 1 to Step 4

  std::string Status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
  }
  void SetStatus(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = std::move(text);
  }
  // 1 to 4 while a step runs; 0 before, 5 after.
  int Step() const { return step_.load(); }
  void SetStep(int s) {
    if (s >= 0 && s < static_cast<int>(started_.size()))
      started_[s].store(std::chrono::steady_clock::now().time_since_epoch().count());
    step_.store(s);
  }
  // When the run came to step s (5: when it ended); the epoch when it has not.
  std::chrono::steady_clock::time_point StepStarted(int s) const {
    if (s < 0 || s >= static_cast<int>(started_.size())) return {};
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(started_[s].load()));
  }
  // The dictionary's entries, once Step 2 has counted them; -1 before.
  int64_t Records() const { return records_.load(); }
  void SetRecords(int64_t n) { records_.store(n); }

 private:
  mutable std::mutex mutex_;
  std::string status_ = "作業内容を説明";
  std::atomic<int> step_{0};
  std::atomic<int64_t> records_{-1};
  std::array<std::atomic<std::chrono::steady_clock::rep>, 6> started_{};
};

enum class RunOutcome {
  kCompleted,  // completion message shown
  kCancelled,  // "処理を中止しました" shown
  kFailed,     // the failing step showed its message
};

RunOutcome RunConversion(const ConversionRequest& request, RunState& state, MessageSink& messages);

// The status texts and the messages of a run.
namespace run_texts {
extern const char* const kStep1;
extern const char* const kStep2;
extern const char* const kStep3;
extern const char* const kStep4;
extern const char* const kFinished;
extern const char* const kAborted;
extern const char* const kNoTempFile;
// Shown before the completion message when the dictionary has no entries.
extern const char* const kNoEntries;
// A mode whose Step 1 is not built here.
extern const char* const kModeNotSupported;
}  // namespace run_texts

// Shown before the completion message when count headwords were too long
// for a reading (languages/ifelang.h) and have no search entry under one.
std::string TooLongForReadingMessage(int64_t count);

// The completion message naming source and destination (lines CR LF).
std::string CompletionMessage(const std::string& inPath, const std::string& outPath);

}  // namespace mrv
