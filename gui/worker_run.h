// One piece of a progress window's work on a worker thread: while it runs,
// the window repaints on a steady timer; when it has ended, the window hears
// of it on the GUI thread.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QThread;

namespace mrv::gui {

// The repaint interval while work goes on.
inline constexpr int kRepaintMilliseconds = 50;

class WorkerRun : public QObject {
 public:
  explicit WorkerRun(std::function<void()> repaint, QObject* parent = nullptr);
  // Waits for work still running.
  ~WorkerRun() override;

  // Runs work on a new thread; calls finished on the GUI thread after the
  // last repaint. One piece of work at a time.
  void Start(std::function<void()> work, std::function<void()> finished);
  bool running() const { return thread_ != nullptr; }

 private:
  std::function<void()> repaint_;
  std::function<void()> finished_;
  QThread* thread_ = nullptr;
  QTimer timer_;
};

}  // namespace mrv::gui
