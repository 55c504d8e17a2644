/*
 * Runs one function on its own thread, repainting by timer until a queued handler on the GUI
 * thread cleans up and reports the end.
 */
#include "gui/worker_run.h"

#include <QThread>

namespace mrv::gui {

WorkerRun::WorkerRun(std::function<void()> repaint, QObject* parent)
    : QObject(parent), repaint_(std::move(repaint)) {
  timer_.setInterval(kRepaintMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] { repaint_(); });
}

WorkerRun::~WorkerRun() {
  if (thread_) thread_->wait();
}

void WorkerRun::Start(std::function<void()> work, std::function<void()> finished) {
  finished_ = std::move(finished);
  thread_ = QThread::create(std::move(work));
  connect(
      thread_, &QThread::finished, this,
      [this] {
        timer_.stop();
        thread_->wait();
        delete thread_;
        // Cleared before the callback, so running() is already false when finished_ is called.
        thread_ = nullptr;
        repaint_();
        if (finished_) finished_();
      },
      Qt::QueuedConnection);
  thread_->start();
  timer_.start();
}

}  // namespace mrv::gui
