// The progress of a conversion on standard error, in one of three styles:
// a bar redrawn on one line per step (a terminal), one plain line per step
// when it ends (a log), or nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>

#include "pipeline/conversion_run.h"

namespace mrv::cli {

enum class ProgressStyle { kBar, kPlain, kNone };

// --progress auto|bar|plain|none (auto, or no option: a bar on a terminal,
// plain lines otherwise); --quiet means none. nullopt for another word.
std::optional<ProgressStyle> ProgressStyleFrom(const std::optional<std::string>& option, bool quiet,
                                               bool terminal);

inline constexpr const char* kProgressStyles = "auto, bar, plain, none";

class StepProgress {
 public:
  using Clock = std::chrono::steady_clock;

  // sourceBytes: the source's size, the measure of the first two steps
  // (their work is the source's text); the last two count entries.
  StepProgress(ProgressStyle style, std::ostream& out, int64_t sourceBytes);

  // Looks at the run: a step that has ended gets its plain line (or its
  // bar, completed, stays on its line); the running step's bar is redrawn
  // when redraw is true.
  void Update(const RunState& state, bool redraw);
  // The run is over: the last step's line, or the bar's line cleared when
  // the run did not complete.
  void Finish(const RunState& state, bool completed);
  // Before a message or a question of the run (on its thread): the steps
  // that have ended get their lines, and a bar being drawn is cleared.
  void BeforeMessage(const RunState& state);

 private:
  void Catch(const RunState& state);
  void ClearLine();
  void EndStep(const RunState& state, int step);
  std::string BarLine(const RunState& state, int step, double fraction) const;
  std::string Amount(const RunState& state, int step, double fraction) const;

  ProgressStyle style_;
  std::ostream& out_;
  int64_t sourceBytes_;
  std::mutex mutex_;  // the run's thread shows messages, the command's draws
  int step_ = 0;      // the step being shown
  bool lineDrawn_ = false;
};

}  // namespace mrv::cli
