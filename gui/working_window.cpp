/*
 * Runs one conversion at a time behind a modal dialog and shows its progress. ShowForm makes a
 * fresh RunState and enters exec(); the first show event queues Start, which hands the conversion
 * to the worker, and the end of the work calls accept(), which lets ShowForm return. The RunState
 * links the two sides: the conversion works on it, Repaint reads its status and bars, and Cancel
 * sets its flag.
 */
#include "gui/working_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "gui/progress_bar_view.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

// Step i's caption stands above its bar; bars are 900 twips apart.
constexpr ControlSpec kControls[] = {
    {"lblStatus", K::kLabel, 240, 120, 6400, 600, "作業内容を説明"},
    {"Label1", K::kLabel, 240, 780, 1500, 240, "Step1"},
    {"lblStep1All", K::kBorderedLabel, 240, 1020, 6400, 375, nullptr},
    {"lblStep1Done", K::kBorderedLabel, 240, 1020, 0, 375, nullptr},
    {"lblStep2", K::kLabel, 240, 1680, 1500, 240, "Step2"},
    {"lblStep2All", K::kBorderedLabel, 240, 1920, 6400, 375, nullptr},
    {"lblStep2Done", K::kBorderedLabel, 240, 1920, 0, 375, nullptr},
    {"lblStep3", K::kLabel, 240, 2580, 1500, 240, "Step3"},
    {"lblStep3All", K::kBorderedLabel, 240, 2820, 6400, 375, nullptr},
    {"lblStep3Done", K::kBorderedLabel, 240, 2820, 0, 375, nullptr},
    {"lblStep4", K::kLabel, 240, 3480, 1500, 240, "Step4"},
    {"lblStep4All", K::kBorderedLabel, 240, 3720, 6400, 375, nullptr},
    {"lblStep4Done", K::kBorderedLabel, 240, 3720, 0, 375, nullptr},
    {"cmdCancel", K::kButton, 5640, 4380, 1000, 375, "Cancel"},
};

// Bar(w, 2, "Done") finds lblStep2Done, so the names in the table must keep this pattern.
QLabel* Bar(const QWidget* w, int step, const char* part) {
  return Control<QLabel>(w, ("lblStep" + std::to_string(step) + part).c_str());
}

}  // namespace

WorkingWindow::WorkingWindow(QWidget* parent)
    : QDialog(parent), messages_(this), worker_([this] { Repaint(); }) {
  setWindowTitle(QStringLiteral("インポート状況"));
  // Must come before the lookups below, which use the found controls without a null check.
  LayOutWindow(this, "frmWorking", kControls, kWorkingWindowWidth, kWorkingWindowHeight);
  setModal(true);
  Control<QLabel>(this, "lblStatus")->setWordWrap(true);
  Control<QLabel>(this, "lblStatus")->setText(QString::fromUtf8(run_texts::kStep1));
  for (int step = 1; step <= 4; ++step) {
    Bar(this, step, "Done")->hide();
    Bar(this, step, "Done")->setFocusPolicy(Qt::NoFocus);
  }
  auto* cancel = Control<QPushButton>(this, "cmdCancel");
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &WorkingWindow::Cancel);
}

// Asks a running conversion to stop; the destructor of worker_ then waits for it. Members go in
// reverse order of declaration, so worker_ must stay declared after request_, state_ and
// messages_, which the work still uses during that wait.
WorkingWindow::~WorkingWindow() {
  if (running()) state_->cancel.Set();
}

void WorkingWindow::ShowForm(const ConversionRequest& request) {
  request_ = request;
  started_ = false;
  state_ = std::make_unique<RunState>();
  Control<QPushButton>(this, "cmdCancel")->setEnabled(true);
  // Draws the new state first, so that the window does not open with the bars of an earlier run.
  Repaint();
  exec();
}

void WorkingWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every box the run shows re-activates the window: the run starts once.
  if (started_ || !state_) return;
  started_ = true;
  // The zero timer fires from the event loop, after this handler has returned, so the accept() at
  // the end of the run finds the loop of exec() to end.
  QTimer::singleShot(0, this, &WorkingWindow::Start);
}

// outcome_ is written on the worker thread, so it tells of this run only once ShowForm has
// returned.
void WorkingWindow::Start() {
  RunState* state = state_.get();
  worker_.Start([this, state] { outcome_ = RunConversion(request_, *state, messages_); },
                [this] { accept(); });
}

void WorkingWindow::Repaint() {
  if (!state_) return;
  Control<QLabel>(this, "lblStatus")->setText(QString::fromStdString(state_->Status()));
  for (int step = 1; step <= 4; ++step)
    ShowProgressBar(Bar(this, step, "Done"), Bar(this, step, "All"), state_->bars[step - 1]);
}

// Only sets the flag; the window stays open until the conversion itself returns. ShowForm enables
// the button again for the next run.
void WorkingWindow::Cancel() {
  if (state_) state_->cancel.Set();
  Control<QPushButton>(this, "cmdCancel")->setEnabled(false);
}

// The window closes only at the end of its run: Esc and the close box are
// Cancel, also in the moment before the run has started.
void WorkingWindow::reject() { Cancel(); }

void WorkingWindow::closeEvent(QCloseEvent* event) {
  Cancel();
  event->ignore();
}

}  // namespace mrv::gui
