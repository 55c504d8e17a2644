/*
 * Scales a core progress bar to pixels and lays the fill label over the frame label at that width.
 */
#include "gui/progress_bar_view.h"

#include <QPalette>

namespace mrv::gui {

int FillPixels(int framePixels, const ProgressBar& bar) {
  if (bar.FrameWidth() <= 0) return 0;
  const int64_t fill = std::min(bar.FillWidth(), bar.FrameWidth());
  // Adding half the divisor rounds to nearest: 500 of 1000 in 427 pixels gives (213500 + 500) /
  // 1000 = 214.
  return static_cast<int>((fill * framePixels + bar.FrameWidth() / 2) / bar.FrameWidth());
}

void ShowProgressBar(QLabel* fill, const QLabel* frame, const ProgressBar& bar) {
  const int width = FillPixels(frame->width(), bar);
  fill->setGeometry(frame->x(), frame->y(), width, frame->height());
  fill->setVisible(width > 0);
  const uint32_t rgb = bar.FillColor();
  QPalette p = fill->palette();
  p.setColor(QPalette::Window, QColor(static_cast<QRgb>(rgb)));
  fill->setPalette(p);
  fill->raise();
}

}  // namespace mrv::gui
