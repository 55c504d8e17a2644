// The small progress window of a font conversion and of a card copy. The
// work runs on a worker thread; the window has no close box and no Cancel:
// neither can be stopped half-way.
#pragma once

#include <QDialog>
#include <functional>
#include <span>

#include "fonts/font_conversion.h"
#include "gui/message_box.h"
#include "gui/window_layout.h"
#include "gui/worker_run.h"

namespace mrv::gui {

inline constexpr int kCopyingFileWindowWidth = 6180;
inline constexpr int kCopyingFileWindowHeight = 1320;

class CopyingFileWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CopyingFileWindow(QWidget* parent = nullptr);
  ~CopyingFileWindow() override;

  // A font conversion; returns when it has ended, whatever the outcome.
  void ImportBDFFile(const std::string& inPath, const std::string& outPath);
  // Appends the file to the card's archive; true when the record was stored.
  bool AddToSDCard(const std::string& inPath, const std::string& archivePath);

  const ProgressBar& bar() const { return bar_; }
  bool running() const { return worker_.running(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Run(std::function<void()> work);
  void Start();
  void Repaint();

  FontConversionJob fontJob_;
  ProgressBar bar_{5600};
  GuiMessageSink messages_;
  std::function<void()> work_;
  bool started_ = false;  // work_ has been started in this Run
  WorkerRun worker_;
};

}  // namespace mrv::gui
