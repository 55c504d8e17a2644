// Every window against its layout table: each control's kind, place, size
// and text, the fixed window size, the Tab order, and the one window font
// on every control (resolved to IPA P Gothic by the program's font rules).
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/app_setup.h"
#include "gui/dispatcher_windows.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/mode_window.h"

using namespace mrv;
using namespace mrv::gui;

namespace {

// One window, not owned, with the controls and size expected of it. The test slots loop over
// these, so a check written once covers each window listed.
struct WindowCase {
  const char* name;
  QWidget* window;
  std::span<const ControlSpec> controls;
  int width, height;  // twips
};

bool IsKind(QWidget* w, ControlKind kind) {
  switch (kind) {
    // Both label kinds are the same class, so the border itself is not told apart here.
    case ControlKind::kLabel:
    case ControlKind::kBorderedLabel:
      return qobject_cast<QLabel*>(w);
    case ControlKind::kOption:
      return qobject_cast<QRadioButton*>(w);
    case ControlKind::kCheckBox:
      return qobject_cast<QCheckBox*>(w);
    case ControlKind::kComboBox:
      return qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable();
    case ControlKind::kListBox:
      return qobject_cast<QListWidget*>(w);
    case ControlKind::kButton:
      return qobject_cast<QPushButton*>(w);
  }
  return false;
}

QString TextOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return QString();
}

}  // namespace

// The slots share one set of windows built in initTestCase(), so a slot that changed a control
// would alter what the later ones see.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void everyControlAsItsTableSays();
  void everyControlHasTheWindowFont();
  void theWindowFontIsDrawnByIpaPGothic();
  void tabOrderIsTheControlOrder();
  void labelsGrowToTheirTextOnly();
  void boxesAndDialogsSpeakJapanese();

 private:
  std::unique_ptr<ModeWindow> mode_;
  std::vector<WindowCase> windows_;
};

// QTest calls this once before the other slots. mode_ has to be filled first, since the entries
// point at it and at windows reached through it, and are valid only as long as those live.
void WindowLayoutTest::initTestCase() {
  mode_ = std::make_unique<ModeWindow>();
  DispatcherWindowSet& w = mode_->windows();
  windows_ = {
      {"frmSelectMode", mode_.get(), ModeWindowControls(), kModeWindowWidth, kModeWindowHeight},
      {"frmSelectLocale", &w.locale(), LocaleWindowControls(), kLocaleWindowWidth,
       kLocaleWindowHeight},
      {"frmSelectSheet", &w.selectSheet(), SelectSheetWindowControls(), kSelectSheetWindowWidth,
       kSelectSheetWindowHeight},
      {"frmWorking", &w.working(), WorkingWindowControls(), kWorkingWindowWidth,
       kWorkingWindowHeight},
      {"frmCopyingFile", &w.copyingFile(), CopyingFileWindowControls(), kCopyingFileWindowWidth,
       kCopyingFileWindowHeight},
      {"frmSelectArchive", &w.selectArchive(), SelectArchiveWindowControls(),
       kSelectArchiveWindowWidth, kSelectArchiveWindowHeight},
      {"frmConfirmFiles", &w.confirmFiles(), ConfirmFilesWindowControls(), kConfirmFilesWindowWidth,
       kConfirmFilesWindowHeight},
  };
}

void WindowLayoutTest::everyControlAsItsTableSays() {
  for (const WindowCase& c : windows_) {
    QCOMPARE(c.window->objectName(), QString::fromLatin1(c.name));
    // A twip is 1/1440 inch, so at 96 dots per inch 15 of them make a pixel.
    const QSize size(TwipsToPixels(c.width), TwipsToPixels(c.height));
    QCOMPARE(c.window->minimumSize(), size);
    QCOMPARE(c.window->maximumSize(), size);
    for (const ControlSpec& spec : c.controls) {
      const QString where = QStringLiteral("%1.%2").arg(c.name, spec.name);
      QWidget* w = Control<QWidget>(c.window, spec.name);
      QVERIFY2(w, qPrintable(where));
      QVERIFY2(IsKind(w, spec.kind), qPrintable(where));
      const QRect want = TwipsRect(spec);
      QCOMPARE(w->pos(), want.topLeft());
      // A bar's fill changes its width with the work; a label sized to its
      // text has no width in the table.
      const bool fill = QString::fromLatin1(spec.name).endsWith(QLatin1String("Done"));
      if (spec.width && !fill) QCOMPARE(w->width(), want.width());
      // A 0 in the table means that there is nothing to compare. A plain label's height is left
      // out, as it follows the text, and so is its wording, which a window may set when it loads.
      if (spec.height && spec.kind != ControlKind::kLabel) QCOMPARE(w->height(), want.height());
      if (spec.text && spec.kind != ControlKind::kLabel) QCOMPARE(TextOf(w), UiText(spec.text));
    }
  }
  // Texts the windows set when they load.
  QCOMPARE(mode_->windowTitle(), QStringLiteral("mrvtool 1.0.0"));
  DispatcherWindowSet& w = mode_->windows();
  QCOMPARE(w.locale().windowTitle(), QStringLiteral("言語選択"));
  QCOMPARE(w.working().windowTitle(), QStringLiteral("インポート状況"));
  QCOMPARE(w.copyingFile().windowTitle(), QStringLiteral("ファイルをSDカードに追加中"));
  QCOMPARE(
      Control<QLabel>(&w.working(), "lblStatus")->text(),
      QStringLiteral("Step 1. 指定ファイルからUnicodeCSV形式の変換作業用中間一時ファイルを作成中"));
  QVERIFY(Control<QLabel>(mode_.get(), "lblPrompt")
              ->text()
              .startsWith(QStringLiteral("既存の辞書の携帯電話への取り込みは")));
  // Eight line breaks make nine lines.
  QCOMPARE(Control<QLabel>(mode_.get(), "lblPrompt")->text().count(QLatin1Char('\n')), 8);
  QVERIFY(Control<QRadioButton>(mode_.get(), "optImportPDICPlainStyle")->isChecked());
}

void WindowLayoutTest::everyControlHasTheWindowFont() {
  for (const WindowCase& c : windows_) {
    // font() gives back the family that was asked for, not the one used for drawing, so this holds
    // even where that font is not installed; the next slot checks the drawing side.
    QCOMPARE(c.window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    for (const ControlSpec& spec : c.controls) {
      const QFont f = Control<QWidget>(c.window, spec.name)->font();
      QCOMPARE(f.family(), QStringLiteral("ＭＳ Ｐゴシック"));
      QCOMPARE(f.pointSize(), 9);
    }
  }
}

void WindowLayoutTest::theWindowFontIsDrawnByIpaPGothic() {
  // QFontInfo looks up the font that really gets used, so this fails when the alias rules or the
  // font itself are not there.
  QCOMPARE(QFontInfo(WindowFont()).family(), QStringLiteral("IPAPGothic"));
}

void WindowLayoutTest::tabOrderIsTheControlOrder() {
  for (const WindowCase& c : windows_) {
    std::vector<QWidget*> expected;
    for (const ControlSpec& spec : c.controls) {
      QWidget* w = Control<QWidget>(c.window, spec.name);
      // A bit test, since policies such as StrongFocus hold TabFocus together with ClickFocus.
      if (w->focusPolicy() & Qt::TabFocus) expected.push_back(w);
    }
    // A window with nothing to tab to is skipped, as front() needs at least one element.
    if (expected.empty()) continue;
    std::vector<QWidget*> chain{expected.front()};
    // The focus chain is a ring that can also hold widgets outside the table, so the walk ends
    // when it is back at the first control and keeps only the expected ones. Expected a, b, c
    // against a ring a, x, c, b gives a, c, b and fails.
    for (QWidget* w = expected.front()->nextInFocusChain(); w != expected.front();
         w = w->nextInFocusChain())
      if (std::find(expected.begin(), expected.end(), w) != expected.end()) chain.push_back(w);
    QVERIFY2(chain == expected, c.name);
  }
}

void WindowLayoutTest::labelsGrowToTheirTextOnly() {
  // The prompts need their nine, three and two lines in full, and end
  // before the option below them begins.
  const std::pair<const char*, const char*> pairs[] = {
      {"lblPrompt", "optImportPDICPlainStyle"},
      {"lblCreateFont", "optImportBDF"},
      {"Label1", "optCopyFontToSD"},
  };
  for (auto [label, below] : pairs) {
    QLabel* l = Control<QLabel>(mode_.get(), label);
    QVERIFY2(l->height() >= l->sizeHint().height(), label);
    // The limit is the middle of the option, not its top edge, so a label may reach into the
    // option's upper half.
    QVERIFY2(l->geometry().bottom() < Control<QWidget>(mode_.get(), below)->geometry().center().y(),
             label);
  }
}

void WindowLayoutTest::boxesAndDialogsSpeakJapanese() {
  struct Case {
    Buttons buttons;
    MessageIcon icon;
    QStringList texts;
    QString defaultButton;
    QMessageBox::Icon shownIcon;
  };
  const Case cases[] = {
      {Buttons::kOk, MessageIcon::kStop, {"OK"}, "OK", QMessageBox::Critical},
      {Buttons::kYesNoCancel,
       MessageIcon::kQuestion,
       {"はい", "いいえ", "キャンセル"},
       "キャンセル",
       QMessageBox::Question},
  };
  for (const Case& c : cases) {
    // Configured but never executed, so nothing waits for a click.
    QMessageBox box;
    MessageBox::Configure(box, "一行目\r\n二行目", c.icon, c.buttons);
    QStringList texts;
    for (QAbstractButton* b : box.buttons()) texts << b->text();
    // The style decides the order of the buttons, so both lists are sorted and only the set of
    // texts counts.
    texts.sort();
    QStringList expected = c.texts;
    expected.sort();
    QCOMPARE(texts, expected);
    QCOMPARE(box.defaultButton()->text(), c.defaultButton);
    QCOMPARE(box.icon(), c.shownIcon);
    QCOMPARE(box.text(), QStringLiteral("一行目\n二行目"));
  }

  // Qt's own file dialog, translated: its buttons and labels are Japanese.
  QFileDialog dialog;
  FileDialog::Configure(dialog, OpenDialogFor(ModeOption::kEdict), false);
  QStringList buttons;
  // Child buttons exist only in Qt's own dialog; a native one would leave this list empty.
  for (QAbstractButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
  QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(',')));
  QCOMPARE(dialog.nameFilters(), (QStringList{"EDICTファイル (EDICT)", "その他(*)"}));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("EDICT形式ファイルを指定してください。"));
}

// Written out because QTEST_MAIN leaves no room before QApplication: the font aliases are loaded
// before it exists, and SetUpApplication() runs before the windows are built inside qExec(). test
// is declared after app, so it is destroyed first and takes the windows with it, as no widget may
// outlive the application object.
int main(int argc, char** argv) {
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  WindowLayoutTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
