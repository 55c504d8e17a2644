// The two-label progress bar on screen: the fill label is laid over the
// frame label and as wide as the core's bar says, in the frame's scale.
#pragma once

#include <QLabel>

#include "pipeline/progress_bar.h"

namespace mrv::gui {

// Places fill over frame with the bar's width and colour.
void ShowProgressBar(QLabel* fill, const QLabel* frame, const ProgressBar& bar);
// The fill's width in pixels for the frame's pixel width.
int FillPixels(int framePixels, const ProgressBar& bar);

}  // namespace mrv::gui
