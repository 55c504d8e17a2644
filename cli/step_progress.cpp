#include "cli/step_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace mrv::cli {
namespace {

// Short enough that name, bar, percentage, rate and time left fit in 80
// columns; the window's status texts are too long for one terminal line.
constexpr const char* kStepNames[] = {
    "step 1/4 reading the source",
    "step 2/4 splitting headwords and meanings",
    "step 3/4 sorting the headwords",
    "step 4/4 writing the dictionary",
};
constexpr int kNameWidth = 42;
constexpr int kBarWidth = 20;

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Duration(double seconds) {
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

double Fraction(const RunState& state, int step) {
  const ProgressBar& bar = state.bars[step - 1];
  if (bar.FrameWidth() <= 0) return 0;
  return std::clamp(static_cast<double>(bar.FillWidth()) / bar.FrameWidth(), 0.0, 1.0);
}

}  // namespace

std::optional<ProgressStyle> ProgressStyleFrom(const std::optional<std::string>& option, bool quiet,
                                               bool terminal) {
  std::optional<ProgressStyle> style;
  const std::string word = option.value_or("auto");
  if (word == "auto") style = terminal ? ProgressStyle::kBar : ProgressStyle::kPlain;
  if (word == "bar") style = ProgressStyle::kBar;
  if (word == "plain") style = ProgressStyle::kPlain;
  if (word == "none") style = ProgressStyle::kNone;
  if (style && quiet) style = ProgressStyle::kNone;
  return style;
}

StepProgress::StepProgress(ProgressStyle style, std::ostream& out, int64_t sourceBytes)
    : style_(style), out_(out), sourceBytes_(sourceBytes) {}

std::string StepProgress::Amount(const RunState& state, int step, double fraction) const {
  if (step >= 2 && state.Records() >= 0)
    return std::to_string(std::llround(state.Records() * fraction)) + " entries";
  if (sourceBytes_ < 0) return "";
  const double bytes = sourceBytes_ * fraction;
  return bytes < 1e6 ? Format("%.1f kB", bytes / 1e3) : Format("%.1f MB", bytes / 1e6);
}

std::string StepProgress::BarLine(const RunState& state, int step, double fraction) const {
  std::string line = kStepNames[step - 1];
  line.resize(kNameWidth, ' ');
  const int filled = static_cast<int>(fraction * kBarWidth);
  line += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  line += Format("%3.0f%%", fraction * 100);
  const double elapsed =
      std::chrono::duration<double>(Clock::now() - state.StepStarted(step)).count();
  if (elapsed < 0.2 || fraction <= 0) return line;
  // The rate of the step's own measure: the source's bytes, or entries.
  if (step >= 3 && state.Records() >= 0)
    line += Format(" %.0f entries/s", state.Records() * fraction / elapsed);
  else if (sourceBytes_ >= 0)
    line += Format(" %.1f MB/s", sourceBytes_ * fraction / elapsed / 1e6);
  if (fraction < 1) line += " " + Duration(elapsed * (1 - fraction) / fraction) + " left";
  return line;
}

void StepProgress::ClearLine() {
  if (lineDrawn_) out_ << "\r\033[K" << std::flush;
  lineDrawn_ = false;
}

void StepProgress::EndStep(const RunState& state, int step) {
  const double seconds =
      std::chrono::duration<double>(state.StepStarted(step + 1) - state.StepStarted(step)).count();
  if (style_ == ProgressStyle::kBar) {
    // The completed bar stays, with the step's time in place of the rate.
    ClearLine();
    std::string line = kStepNames[step - 1];
    line.resize(kNameWidth, ' ');
    out_ << line << " [" << std::string(kBarWidth, '#') << "] 100% " << Format("%.2f s", seconds)
         << "\n"
         << std::flush;
  } else if (style_ == ProgressStyle::kPlain) {
    std::string amount = Amount(state, step, 1);
    out_ << "mrvtool: " << kStepNames[step - 1] << ": " << (amount.empty() ? "" : amount + ", ")
         << Format("%.2f s", seconds) << "\n"
         << std::flush;
  }
}

void StepProgress::Catch(const RunState& state) {
  // A step has ended when the next has begun; several may have ended
  // between two looks.
  for (const int now = state.Step(); step_ < now; ++step_)
    if (step_ >= 1 && step_ <= 4) EndStep(state, step_);
}

void StepProgress::BeforeMessage(const RunState& state) {
  if (style_ == ProgressStyle::kNone) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Catch(state);
  ClearLine();
}

void StepProgress::Update(const RunState& state, bool redraw) {
  if (style_ == ProgressStyle::kNone) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Catch(state);
  if (style_ == ProgressStyle::kBar && redraw && step_ >= 1 && step_ <= 4) {
    out_ << "\r\033[K" << BarLine(state, step_, Fraction(state, step_)) << std::flush;
    lineDrawn_ = true;
  }
}

void StepProgress::Finish(const RunState& state, bool completed) {
  if (style_ == ProgressStyle::kNone) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (completed) Catch(state);
  ClearLine();
}

}  // namespace mrv::cli
