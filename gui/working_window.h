// The conversion's progress window: a status line, one bar per step and
// Cancel. The conversion runs on a worker thread; the window repaints from
// its RunState on a timer and forwards Cancel to it.
#pragma once

#include <QDialog>
#include <memory>
#include <span>

#include "gui/message_box.h"
#include "gui/window_layout.h"
#include "gui/worker_run.h"
#include "pipeline/conversion_run.h"

namespace mrv::gui {

inline constexpr int kWorkingWindowWidth = 6825;
inline constexpr int kWorkingWindowHeight = 4995;

class WorkingWindow : public QDialog {
  Q_OBJECT
 public:
  explicit WorkingWindow(QWidget* parent = nullptr);
  ~WorkingWindow() override;

  // Shows the window modally and runs the conversion when it is first
  // shown; returns when the run is over and the window hidden.
  void ShowForm(const ConversionRequest& request);

  // The running conversion's state (for tests and screenshots); nullptr
  // between runs.
  const RunState* state() const { return state_.get(); }
  bool running() const { return worker_.running(); }
  RunOutcome lastOutcome() const { return outcome_; }
  // Cancel, as the button does.
  void Cancel();
  // Repaints from the run's state.
  void Repaint();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Start();

  ConversionRequest request_;
  std::unique_ptr<RunState> state_;
  GuiMessageSink messages_;
  WorkerRun worker_;
  bool started_ = false;
  RunOutcome outcome_ = RunOutcome::kFailed;
};

}  // namespace mrv::gui
