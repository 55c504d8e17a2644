// Measures how responsive the progress window stays while it converts a
// dictionary: runs the conversion of EDICT-FILE in the real window
// (offscreen, messages answered at once) while a 10 ms timer on the GUI
// thread records the longest gap between its ticks and the window's repaints.
//
// usage: mrvtool-gui-responsiveness EDICT-FILE [--no-readings]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <iostream>

#include "gui/app_setup.h"
#include "gui/message_box.h"
#include "gui/working_window.h"
#include "importers/step1_operations.h"

using namespace mrv;
using namespace mrv::gui;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: mrvtool-gui-responsiveness EDICT-FILE [--no-readings]\n";
    return 2;
  }
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  MessageBox::SetScripted(true);

  QTemporaryDir dir;
  ConversionRequest request;
  request.mode = kOpEdict;
  request.step1 = FindStep1Operation(kOpEdict);
  request.inPath = argv[1];
  request.outPath = dir.filePath(QStringLiteral("probe.mrv")).toStdString();
  request.wordLocale = 1041;
  request.meaningLocale = 1033;
  request.makeYomi = !(argc > 2 && std::strcmp(argv[2], "--no-readings") == 0);

  WorkingWindow window;
  QElapsedTimer run, sinceTick;
  qint64 longestGap = 0;
  long ticks = 0;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (ticks++) longestGap = std::max(longestGap, sinceTick.elapsed());
    sinceTick.restart();
  });
  run.start();
  probe.start();
  window.ShowForm(request);
  const qint64 total = run.elapsed();

  std::cout << "outcome: "
            << (window.lastOutcome() == RunOutcome::kCompleted ? "completed" : "not completed")
            << "\nconversion in the window: " << total << " ms\n"
            << "GUI thread: " << ticks << " ticks of 10 ms, longest gap " << longestGap << " ms\n";
  for (const auto& m : MessageBox::TakeShown()) std::cout << "message: " << m.text << "\n";
  return window.lastOutcome() == RunOutcome::kCompleted ? 0 : 1;
}
