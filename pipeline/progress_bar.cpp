/*
 * Turns a position out of a total into a fill width and stores it in the bar.
 */
#include "pipeline/progress_bar.h"

#include <cmath>

namespace mrv {

void ResetProgressBar(ProgressBar& bar) { bar.SetFill(0, kProgressBlue); }

void UpdateProgressBar(ProgressBar& bar, int64_t position, int64_t total) {
  if (total <= 0) return;
  double width = static_cast<double>(bar.FrameWidth()) / static_cast<double>(total) *
                 static_cast<double>(position);
  // nearbyint rounds halves to the even neighbour in the default mode.
  double rounded = std::nearbyint(width);
  // The upper bound keeps the cast to int defined. With frame 6400, position 1 of 3 gives 2133.
  if (!(rounded > 0) || rounded > 2147483647.0) return;
  int w = static_cast<int>(rounded);
  if (w != bar.FillWidth()) bar.SetFill(w, kProgressBlue);
}

void CompleteProgressBar(ProgressBar& bar) { bar.SetFill(bar.FrameWidth(), kProgressBlue); }

}  // namespace mrv
