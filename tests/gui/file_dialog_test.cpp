// Qt's own file dialog as the program shows it: Japanese whatever the
// system's locale, its columns wide enough for what they show.
#include "gui/file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "gui/app_setup.h"
#include "shell/mode_dispatcher.h"

using namespace mrv;
using namespace mrv::gui;

// Sets up a real QFileDialog through FileDialog::Configure on a folder holding one file and one
// subfolder, then reads back what its model and tree view show. main sets the locale and a private
// configuration folder before the application exists, so neither the Japanese texts nor the column
// widths can come from the user's own settings. The test compares titles, type and date first and
// measures the columns last, once the rows are there.
class FileDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void columnsTypesAndDatesAreJapanese();
};

void FileDialogTest::columnsTypesAndDatesAreJapanese() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  QFile file(dir.filePath(QStringLiteral("EDICT")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  // Month, day, hour and minute all have two digits, so the short date is as long as it gets when
  // the column's width is measured below.
  const QDateTime stamp(QDate(2024, 12, 31), QTime(23, 59));
  {
    // The time is set through a second handle after the first is closed, because writing the
    // content later would renew it.
    QFile f(dir.filePath(QStringLiteral("EDICT")));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }

  FileDialogRequest request = OpenDialogFor(ModeOption::kEdict);
  request.initialFolder = dir.path().toStdString();
  QFileDialog dialog;
  FileDialog::Configure(dialog, request, false);
  dialog.show();
  // These children exist because the dialog is drawn by Qt; a native one would not offer them.
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* view = dialog.findChild<QTreeView*>();
  QVERIFY(model && view);
  const QModelIndex root = model->index(dir.path());
  // The model reads the folder in the background, so the rows are waited for: EDICT and sub make
  // 2.
  QTRY_COMPARE(model->rowCount(root), 2);

  const QStringList titles = {model->headerData(0, Qt::Horizontal).toString(),
                              model->headerData(1, Qt::Horizontal).toString(),
                              model->headerData(2, Qt::Horizontal).toString(),
                              model->headerData(3, Qt::Horizontal).toString()};
  QCOMPARE(titles, (QStringList{"名前", "サイズ", "タイプ", "更新日"}));

  const QModelIndex folder = model->index(dir.filePath(QStringLiteral("sub")));
  const QModelIndex edict = model->index(dir.filePath(QStringLiteral("EDICT")));
  QCOMPARE(model->index(folder.row(), 2, root).data().toString(), QStringLiteral("フォルダー"));
  const QString date = view->model()->index(edict.row(), 3, view->rootIndex()).data().toString();
  QCOMPARE(date, QLocale(QLocale::Japanese, QLocale::Japan).toString(stamp, QLocale::ShortFormat));

  // Every column shows its texts whole, and the last one is in sight.
  QTest::qWait(50);
  // The right edge of the last column must lie inside the view. One that starts at 400 and is 120
  // wide needs a viewport of at least 520.
  QVERIFY(view->header()->sectionViewportPosition(3) + view->header()->sectionSize(3) <=
          view->viewport()->width());
  const QFontMetrics metrics(view->font());
  for (int column = 1; column < 4; ++column) {
    const QModelIndex cell = view->model()->index(edict.row(), column, view->rootIndex());
    // A text 90 pixels wide asks for a column of 106, which leaves some room beside it.
    const int needed = metrics.horizontalAdvance(cell.data().toString()) + 16;
    QVERIFY2(view->header()->sectionSize(column) >= needed,
             qPrintable(QStringLiteral("column %1: %2 px for \"%3\"")
                            .arg(column)
                            .arg(view->header()->sectionSize(column))
                            .arg(cell.data().toString())));
  }
}

int main(int argc, char** argv) {
  // The test's own locale is not Japanese, as on most systems; the dialog
  // keeps its state in a configuration folder of the test's own.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  // Declared before the application, so the folder is removed only after the application has been
  // destroyed.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  FileDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "file_dialog_test.moc"
