// What the font and card copy window asks of a real window manager: a title
// bar without a close box. Run on a virtual X server (the ctest entry
// gui.copying_window_x11); on another platform the test is skipped.
#include <QApplication>
#include <QProcess>
#include <QTest>

#include "gui/app_setup.h"
#include "gui/copying_file_window.h"

using namespace mrv::gui;

namespace {

// The Motif hints Qt sets on the X window: flags, functions, decorations.
constexpr unsigned kHintsFunctions = 1;
constexpr unsigned kFunctionAll = 1;
constexpr unsigned kFunctionClose = 32;

QList<unsigned> MotifHints(WId window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window), QStringLiteral("_MOTIF_WM_HINTS")});
  if (!xprop.waitForFinished(5000)) return {};
  const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
  const int equals = out.indexOf(QLatin1Char('='));
  QList<unsigned> values;
  if (equals < 0) return values;
  for (const QString& v : out.mid(equals + 1).split(QLatin1Char(',')))
    values << v.trimmed().toUInt(nullptr, 0);
  return values;
}

}  // namespace

class CopyingWindowX11Test : public QObject {
  Q_OBJECT
 private slots:
  void noCloseBoxIsAskedFor() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server (ctest runs it under xvfb-run)");
    QWidget owner;
    owner.show();
    CopyingFileWindow window(&owner);
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowSystemMenuHint));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<unsigned> hints = MotifHints(window.winId());
    QVERIFY2(hints.size() >= 3, "no _MOTIF_WM_HINTS on the window (xprop from x11-utils)");
    // The functions are given, and closing is not among them.
    QVERIFY(hints[0] & kHintsFunctions);
    QVERIFY(!(hints[1] & kFunctionAll));
    QVERIFY(!(hints[1] & kFunctionClose));
  }
};

int main(int argc, char** argv) {
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  CopyingWindowX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "copying_window_x11_test.moc"
