/*
 * Reports a four-step conversion by comparing the run's current step with the last one shown.
 * Update, BeforeMessage and Finish each take the mutex and may call Catch, which writes an ending
 * for the steps passed since the previous look; only Update draws the moving bar. step_ and
 * lineDrawn_ are shared between threads, so the private helpers that use them rely on the caller
 * holding the lock. With kNone those three calls return before locking.
 */
#include "cli/step_progress.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/translation.h"

namespace mrv::cli {
namespace {

// Short enough that name, bar, percentage, rate and time left fit in 80
// columns; the window's status texts are too long for one terminal line.
constexpr const char* kStepNames[] = {
    TrNoop("手順 1/4 変換元の読み込み"),
    TrNoop("手順 2/4 見出し語と訳語の分離"),
    TrNoop("手順 3/4 見出し語の並べ替え"),
    TrNoop("手順 4/4 辞書の書き出し"),
};
constexpr int kNameWidth = 42;
constexpr int kBarWidth = 20;

// The columns text takes on a terminal: two for a wide or full-width
// character, one for the others.
int Columns(std::string_view text) {
  int columns = 0;
  for (int32_t at = 0, size = static_cast<int32_t>(text.size()); at < size;) {
    UChar32 c;
    U8_NEXT(text.data(), at, size, c);
    // U8_NEXT has already advanced at, and gives a negative value for malformed bytes; those count
    // as one column and skip the property lookup.
    const int width = c < 0 ? U_EA_NEUTRAL : u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    columns += width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
  }
  return columns;
}

// The step's name, padded with spaces to kNameWidth columns.
std::string StepName(int step) {
  std::string name = Tr(kStepNames[step - 1]);
  // Padding is measured in columns, not bytes: a name 30 columns wide gets 12 spaces. The max
  // matters because append takes an unsigned count, and a negative one would become enormous.
  name.append(std::max(0, kNameWidth - Columns(name)), ' ');
  return name;
}

std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Duration(double seconds) {
  // Rounding to whole seconds first makes 59.6 print as 1:00 and not 0:60; 3725 prints as 1:02:05.
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// step counts from 1. A bar without a width yet gives 0 and avoids the division, and the clamp
// keeps BarLine's count of empty cells from going negative.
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
  // An unknown word stays nullopt even with quiet, so the caller can still refuse it.
  if (style && quiet) style = ProgressStyle::kNone;
  return style;
}

StepProgress::StepProgress(ProgressStyle style, std::ostream& out, int64_t sourceBytes)
    : style_(style), out_(out), sourceBytes_(sourceBytes) {}

// Counts entries from step 2 on once Records() is not negative, and otherwise bytes in decimal
// units, so 2,500,000 bytes at fraction 1 gives "2.5 MB". The result is empty when the source size
// is negative too, and EndStep then leaves the amount out.
std::string StepProgress::Amount(const RunState& state, int step, double fraction) const {
  if (step >= 2 && state.Records() >= 0)
    return Format(Tr("{1} 項目"), std::llround(state.Records() * fraction));
  if (sourceBytes_ < 0) return "";
  const double bytes = sourceBytes_ * fraction;
  return bytes < 1e6 ? Printed("%.1f kB", bytes / 1e3) : Printed("%.1f MB", bytes / 1e6);
}

std::string StepProgress::BarLine(const RunState& state, int step, double fraction) const {
  std::string line = StepName(step);
  // Truncated, so the last cell fills only at 1: a fraction of 0.99 gives 19 cells of 20.
  const int filled = static_cast<int>(fraction * kBarWidth);
  line += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  line += Printed("%3.0f%%", fraction * 100);
  const double elapsed =
      std::chrono::duration<double>(Clock::now() - state.StepStarted(step)).count();
  // Too early a look gives no useful rate, and this also keeps zero out of the divisions below.
  if (elapsed < 0.2 || fraction <= 0) return line;
  // The rate of the step's own measure: the source's bytes, or entries.
  if (step >= 3 && state.Records() >= 0)
    line += " " + Format(Tr("{1} 項目/秒"), Printed("%.0f", state.Records() * fraction / elapsed));
  else if (sourceBytes_ >= 0)
    line += Printed(" %.1f MB/s", sourceBytes_ * fraction / elapsed / 1e6);
  // Assumes the pace so far continues: 10 seconds at fraction 0.25 leaves 10 * 0.75 / 0.25 = 30
  // seconds, shown as 0:30.
  if (fraction < 1)
    line += " " + Format(Tr("残り {1}"), Duration(elapsed * (1 - fraction) / fraction));
  return line;
}

void StepProgress::ClearLine() {
  // Returns to the first column and erases to the end of the line, but only if a bar is standing
  // there.
  if (lineDrawn_) out_ << "\r\033[K" << std::flush;
  lineDrawn_ = false;
}

void StepProgress::EndStep(const RunState& state, int step) {
  // A step's end is the start of its successor, so this may be called only after the run has moved
  // past step.
  const double seconds =
      std::chrono::duration<double>(state.StepStarted(step + 1) - state.StepStarted(step)).count();
  if (style_ == ProgressStyle::kBar) {
    // The completed bar stays, with the step's time in place of the rate.
    ClearLine();
    out_ << StepName(step) << " [" << std::string(kBarWidth, '#') << "] 100% "
         << Format(Tr("{1} 秒"), Printed("%.2f", seconds)) << "\n"
         << std::flush;
  } else if (style_ == ProgressStyle::kPlain) {
    std::string amount = Amount(state, step, 1);
    out_ << "mrvtool: " << Tr(kStepNames[step - 1]) << ": " << (amount.empty() ? "" : amount + ", ")
         << Format(Tr("{1} 秒"), Printed("%.2f", seconds)) << "\n"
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
  // Endings come first, so that a finished step's line stands above the new step's bar.
  Catch(state);
  if (style_ == ProgressStyle::kBar && redraw && step_ >= 1 && step_ <= 4) {
    out_ << "\r\033[K" << BarLine(state, step_, Fraction(state, step_)) << std::flush;
    lineDrawn_ = true;
  }
}

void StepProgress::Finish(const RunState& state, bool completed) {
  if (style_ == ProgressStyle::kNone) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Step 4 gets its ending here if the run's step has moved past 4 since the last look.
  if (completed) Catch(state);
  ClearLine();
}

}  // namespace mrv::cli
