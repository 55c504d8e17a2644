// Draws every window of the program into PNG files (offscreen), as a user
// sees it in the middle of its work: the mode window, the open dialog and
// the language window of an EDICT conversion, the sheet and column window on
// the workbook fixture, the progress window during a real conversion's
// Step 2, the completion message, the font conversion window, the two card
// windows.
//
// usage: mrvtool-gui-screenshots OUTPUT-FOLDER (from the source tree's top,
// where the workbook fixture lies)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <iostream>

#include "gui/app_setup.h"
#include "gui/dispatcher_windows.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/mode_window.h"
#include "gui/progress_bar_view.h"
#include "importers/step1_operations.h"
#include "pipeline/progress_bar.h"
#include "sdcard/card_messages.h"
#include "sdcard/card_session.h"

namespace {

using namespace mrv;
using namespace mrv::gui;

bool Save(QWidget* window, const QString& folder, const char* name) {
  window->show();
  QApplication::processEvents();
  const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  const bool ok = window->grab().save(path);
  std::cout << (ok ? "wrote " : "failed ") << path.toStdString() << "\n";
  window->hide();
  return ok;
}

void SetBar(QWidget* window, const char* fill, const char* frame, int permille) {
  ProgressBar bar(1000);
  if (permille >= 1000)
    CompleteProgressBar(bar);
  else
    UpdateProgressBar(bar, permille, 1000);
  ShowProgressBar(Control<QLabel>(window, fill), Control<QLabel>(window, frame), bar);
}

// A synthetic EDICT file large enough that Step 2 lasts a moment.
std::string WriteEdict(const QTemporaryDir& dir) {
  const std::string path = dir.filePath(QStringLiteral("EDICT")).toStdString();
  std::ofstream out(path, std::ios::binary);
  // "語 [ご]" in EUC-JP: B8 EC, A4 B4.
  for (int i = 0; i < 300000; ++i)
    out << "\xB8\xEC" << i << " [\xA4\xB4] /(n) word number " << i << "/\n";
  return path;
}

// Runs a real conversion and grabs the progress window when Step 2 is
// under way; then cancels it.
bool GrabRunningConversion(WorkingWindow& working, const QString& folder) {
  QTemporaryDir dir;
  ConversionRequest request;
  request.mode = kOpEdict;
  request.step1 = FindStep1Operation(kOpEdict);
  request.inPath = WriteEdict(dir);
  request.outPath = dir.filePath(QStringLiteral("edict.mrv")).toStdString();
  request.wordLocale = 1041;
  request.meaningLocale = 1033;
  request.makeYomi = true;
  bool ok = false;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const RunState* state = working.state();
    if (!working.isVisible() || !state) return;
    const ProgressBar& bar = state->bars[1];
    if (state->Step() != 2 || bar.FillWidth() * 10 < bar.FrameWidth() * 4) return;
    poll.stop();
    working.Repaint();
    const QString path = folder + QStringLiteral("/progress-window.png");
    ok = working.grab().save(path);
    std::cout << (ok ? "wrote " : "failed ") << path.toStdString() << "\n";
    working.Cancel();
  });
  poll.start();
  MessageBox::SetScripted(true);  // the abort message closes itself
  working.ShowForm(request);
  MessageBox::SetScripted(false);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mrvtool-gui-screenshots OUTPUT-FOLDER\n";
    return 2;
  }
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  bool ok = true;

  ModeWindow mode;
  mode.SelectOption(ModeOption::kEdict);
  ok &= Save(&mode, folder, "mode-window");

  DispatcherWindowSet& w = mode.windows();
  w.locale().Init(kOpEdict, 1041, 1033);
  ok &= Save(&w.locale(), folder, "language-window");

  {
    // A choice of a two-column meaning, so that the preview shows the names.
    SelectSheetWindow& sheet = w.selectSheet();
    const std::string message = sheet.Init("tests/fixtures/workbooks/dictionary.xlsx");
    if (message.empty()) {
      Control<QComboBox>(&sheet, "cmbMeaningEnd")->setEditText(QStringLiteral("C列 : 意味"));
      ok &= Save(&sheet, folder, "sheet-window");
    } else {
      std::cout << "no sheet-window: " << message << "\n";
    }
  }

  ok &= GrabRunningConversion(w.working(), folder);

  {
    QFileDialog dialog(&mode);
    FileDialog::Configure(dialog, OpenDialogFor(ModeOption::kEdict), false);
    dialog.setDirectory(QStringLiteral("/usr/share/edict"));
    // The folder is listed on a thread of the dialog's: the picture waits
    // for its rows.
    dialog.show();
    if (auto* files = dialog.findChild<QFileSystemModel*>()) {
      QElapsedTimer waited;
      waited.start();
      while (files->rowCount(files->index(dialog.directory().path())) == 0 &&
             waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ok &= Save(&dialog, folder, "open-dialog");
  }
  {
    QMessageBox box(&mode);
    MessageBox::Configure(
        box, CompletionMessage("/usr/share/edict/edict", "/home/user/デスクトップ/edict.mrv"),
        MessageIcon::kNone, Buttons::kOk);
    ok &= Save(&box, folder, "completion-message");
  }
  {
    QMessageBox box(&mode);
    MessageBox::Configure(box, card_messages::kReallyDelete, MessageIcon::kQuestion,
                          Buttons::kYesNoCancel);
    ok &= Save(&box, folder, "question");
  }

  CopyingFileWindow& copying = w.copyingFile();
  copying.setWindowTitle(QString::fromStdString(FontConversionCaption("unifont.hex")));
  SetBar(&copying, "lblDone", "lblAll", 650);
  ok &= Save(&copying, folder, "font-conversion-window");

  w.selectArchive().Fill(
      card_messages::kSelectArchiveCaption, card_messages::SelectArchiveLabel(kOpAddDictionary),
      {card_messages::kManagementHeader, "2026/03/14\tオフライン辞書\thttp://example.com/viewer",
       "2025/11/02\tオフライン辞書\thttp://example.com/viewer"});
  Control<QListWidget>(&w.selectArchive(), "lstTarget")->setCurrentRow(1);
  ok &= Save(&w.selectArchive(), folder, "select-archive-window");

  w.confirmFiles().Fill(card_messages::ConfirmFilesCaption(kOpAddDictionary),
                        card_messages::ConfirmFilesLabel(kOpAddDictionary),
                        {"edict.mrv", "cedict.mrv", "unifont.mvf"});
  ok &= Save(&w.confirmFiles(), folder, "confirm-files-window");
  return ok ? 0 : 1;
}
