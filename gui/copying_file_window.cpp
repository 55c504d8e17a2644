#include "gui/copying_file_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "gui/progress_bar_view.h"
#include "gui/working_window.h"
#include "sdcard/archive_update.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

// The frame first, so that the fill is drawn over it.
constexpr ControlSpec kControls[] = {
    {"lblAll", K::kBorderedLabel, 300, 360, 5600, 495, nullptr},
    {"lblDone", K::kBorderedLabel, 300, 360, 300, 495, nullptr},
};

}  // namespace

CopyingFileWindow::CopyingFileWindow(QWidget* parent)
    : QDialog(parent), messages_(this), worker_([this] { Repaint(); }) {
  setWindowTitle(QString::fromUtf8(kCopyingFileInitialCaption));
  // A title bar without a system menu and without a close box: Qt gives the
  // window manager the Motif functions without closing, which Mutter, KWin
  // and Xfwm follow. Openbox keeps its close box whatever the hints say; the
  // window ignores it (closeEvent) until the work is over.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  LayOutWindow(this, "frmCopyingFile", kControls, kCopyingFileWindowWidth,
               kCopyingFileWindowHeight);
  setModal(true);
  auto* done = Control<QLabel>(this, "lblDone");
  done->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  done->setWordWrap(true);
}

CopyingFileWindow::~CopyingFileWindow() = default;

void CopyingFileWindow::ImportBDFFile(const std::string& inPath, const std::string& outPath) {
  fontJob_.Start(inPath, outPath);
  Run([this] {
    fontJob_.OnActivate(bar_, messages_, [this](const std::string& caption) {
      QMetaObject::invokeMethod(
          this, [this, caption] { setWindowTitle(QString::fromStdString(caption)); },
          Qt::QueuedConnection);
    });
  });
}

bool CopyingFileWindow::AddToSDCard(const std::string& inPath, const std::string& archivePath) {
  setWindowTitle(QString::fromUtf8(kCopyingFileInitialCaption));
  bool added = false;
  Run([&] { added = AppendFileToArchive(inPath, archivePath, bar_, messages_); });
  return added;
}

void CopyingFileWindow::Run(std::function<void()> work) {
  work_ = std::move(work);
  started_ = false;
  ResetProgressBar(bar_);
  Repaint();
  exec();
  work_ = nullptr;
}

void CopyingFileWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every box the work shows re-activates the window: the work starts once.
  if (started_ || !work_) return;
  started_ = true;
  QTimer::singleShot(0, this, &CopyingFileWindow::Start);
}

void CopyingFileWindow::Start() {
  worker_.Start(std::move(work_), [this] { accept(); });
}

void CopyingFileWindow::Repaint() {
  ShowProgressBar(Control<QLabel>(this, "lblDone"), Control<QLabel>(this, "lblAll"), bar_);
}

// The work cannot be stopped: the window closes only at its end.
void CopyingFileWindow::reject() {}

void CopyingFileWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace mrv::gui
