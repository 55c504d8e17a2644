// Draws every window of the program into PNG files (offscreen), as a user
// sees it in the middle of its work: the mode window, the language window
// of an EDICT conversion, the progress window during Step 2, the font
// conversion window, the two card windows.
//
// usage: mrvtool-gui-screenshots OUTPUT-FOLDER
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>
#include <iostream>

#include "gui/app_setup.h"
#include "gui/dispatcher_windows.h"
#include "gui/mode_window.h"
#include "gui/progress_bar_view.h"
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
  w.locale().Init(kModeEdict, 1041, 1033);
  ok &= Save(&w.locale(), folder, "language-window");

  WorkingWindow& working = w.working();
  Control<QLabel>(&working, "lblStatus")->setText(QString::fromUtf8(run_texts::kStep2));
  SetBar(&working, "lblStep1Done", "lblStep1All", 1000);
  SetBar(&working, "lblStep2Done", "lblStep2All", 420);
  ok &= Save(&working, folder, "progress-window");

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
