// Every window as it should look, written out here apart from the tables the
// windows are built from: each control's kind, place and size in twips and
// its text, the fixed window size, the Tab order (the order of the rows), and
// the one window font on every control (resolved to IPA P Gothic by the
// program's font rules).
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <iterator>
#include <string_view>
#include <vector>

#include "gui/app_setup.h"
#include "gui/dispatcher_windows.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/mode_window.h"
#include "shell/product_settings.h"

using namespace mrv;
using namespace mrv::gui;

namespace {

using K = ControlKind;

// A control as the window should show it once it is made. Width and height
// 0: sized to its text. text nullptr: set when the window is opened or runs,
// not checked here.
struct Expected {
  const char* name;
  ControlKind kind;
  // Relative to the window, and turned into pixels one by one with Px: a left of 711 twips is 47.4
  // pixels and is expected at 47.
  int left, top, width, height;  // twips
  // An empty string differs from nullptr here: the bars have "" and are checked to show no text.
  const char* text;              // as shown, lines broken by LF
};

// Tops are those of the window without kAddedSources; ModeWindowControls derives the rows the
// tests really use. Keep the rows in Tab order when editing, because tabOrderIsTheControlOrder
// takes its order from them.
const Expected kModeWindow[] = {
    {"lblPrompt", K::kLabel, 240, 360, 7500, 1600, nullptr},  // checked below: it holds the site
    {"optImportPDICPlainStyle", K::kOption, 711, 2280, 6000, 300, "PDIC形式辞書ファイル(*.dic)"},
    {"optImportPDIC1LineStyle", K::kOption, 711, 2564, 6500, 400,
     "PDIC1行テキスト形式のShiftJISテキストファイル(*.txt)"},
    {"optImportPDIC2LineStyle", K::kOption, 711, 2948, 6000, 300,
     "GENE辞書またはPDICテキスト形式のShiftJISテキストファイル(*.txt)"},
    {"optImportEDICT", K::kOption, 711, 3240, 6000, 300, "EDICTファイル(EDICT)"},
    {"optImportCCCEDICT", K::kOption, 711, 3516, 6000, 300, "CC-CEDICTファイル(cedict_ts.u8)"},
    {"optImportXDXF", K::kOption, 711, 3800, 6000, 300, "XDXF形式辞書ファイル(dict.xdxf)"},
    {"optImportXLS", K::kOption, 711, 4080, 6015, 180, "Excelファイル(*.xls)"},
    {"lblCreateFont", K::kLabel, 240, 4440, 7900, 520, nullptr},  // checked below, as lblPrompt
    {"optImportUnifontHex", K::kOption, 720, 4980, 7500, 360,
     "unifont.hexから携帯電話用辞書フォント(*.mvf)への変換"},
    {"optImportBDF", K::kOption, 720, 5280, 7500, 360,
     "BDFフォントファイル(*.bdf)から携帯電話用辞書フォント(*.mvf)への変換"},
    {"Label1", K::kLabel, 240, 5835, 6495, 495,
     "(3) 携帯電話のMicroSDカードをPCに接続し、(1),(2)で作成したファイルを\n"
     "      この画面からの操作でMicroSDカードに追加します。"},
    {"optAddToSD", K::kOption, 720, 6360, 6500, 400,
     "変換作成した携帯電話用オフライン辞書ファイル(*.mrv)をMicroSDカードに追加"},
    {"optCopyFontToSD", K::kOption, 720, 6720, 6500, 400,
     "変換作成した携帯電話用辞書フォント(*.mvf)をMicroSDカードに追加"},
    {"optClearSD", K::kOption, 720, 7080, 6500, 400,
     "SDカード上の全ての携帯電話用オフライン辞書ファイルをSDカードから削除する"},
    {"cmdHelp", K::kButton, 360, 7635, 3500, 375, "選択項目に関する説明Webページの表示"},
    {"cmdNext", K::kButton, 6480, 7635, 735, 375, "次へ"},
    {"cmdExit", K::kButton, 7320, 7635, 735, 375, "終了"},
};

// The sources added to the first group, each one more row of 300 twips
// after the workbook option: the controls below it move down by that much
// and the window grows by it.
const Expected kAddedSources[] = {
    {"optImportOtherFormat", K::kOption, 711, 4300, 6500, 300,
     "その他の形式の辞書ファイル(StarDict・dictd・タブ区切りテキスト)"},
    {"optImportEPWING", K::kOption, 711, 4600, 6000, 300, "EPWING形式の辞書(CATALOGS)"},
};
constexpr int kAddedRow = 300;
// In twips: 8085 + 300 * 2 = 8685, which Px makes 579 pixels. Another row in kAddedSources raises
// it by itself.
constexpr int kExpectedModeHeight = 8085 + kAddedRow * std::size(kAddedSources);

// Joins the two tables above into one list in Tab order. The caller has to keep the result alive,
// as WindowCase holds just a span of it.
std::vector<Expected> ModeWindowControls() {
  std::vector<Expected> out;
  const int below = 4080 + 180;  // the workbook option's bottom
  for (const Expected& e : kModeWindow) {
    Expected moved = e;
    // Tested against the row's own top, so a row moves once at most: lblCreateFont goes from 4440
    // to 5040, cmdNext from 7635 to 8235, while optImportXLS at 4080 stays. The added rows hold
    // their final places and are inserted unmoved.
    if (e.top > below) moved.top += kAddedRow * static_cast<int>(std::size(kAddedSources));
    out.push_back(moved);
    // string_view compares the characters, where a plain == on const char* would compare
    // addresses.
    if (std::string_view(e.name) == "optImportXLS")
      out.insert(out.end(), std::begin(kAddedSources), std::end(kAddedSources));
  }
  return out;
}

// chkYomi comes second because Tab should reach it right after optEJ. cmdWordLocale and
// cmdMeaningLocale are combo boxes in spite of the prefix they share with cmdOk; IsKind goes by
// the kind column.
const Expected kLocaleWindow[] = {
    {"lblSelectLocale", K::kLabel, 480, 240, 3975, 420, nullptr},
    {"optEJ", K::kOption, 600, 600, 3855, 375, "英和辞書"},
    {"chkYomi", K::kCheckBox, 2160, 840, 5175, 975, nullptr},
    {"optJE", K::kOption, 600, 1080, 3855, 375, "和英辞書"},
    {"optEE", K::kOption, 600, 1680, 3855, 375, "英英辞書"},
    {"optJJ", K::kOption, 600, 2280, 3855, 375, "国語辞書などの和和辞書"},
    {"optCP1252", K::kOption, 600, 2760, 5000, 375,
     "西仏独語等の西欧文字(コードページ1252)言語の辞書"},
    {"optOther", K::kOption, 600, 3360, 5000, 360, "その他の言語の辞書(実験段階)"},
    {"lblWordLocale", K::kLabel, 1800, 3870, 0, 0, "見出し語の言語"},
    {"cmdWordLocale", K::kComboBox, 1800, 4200, 3975, 300, nullptr},
    {"lblMeaningLocale", K::kLabel, 1800, 4680, 0, 0, "訳語の言語"},
    {"cmdMeaningLocale", K::kComboBox, 1800, 5025, 3975, 300, nullptr},
    {"cmdOk", K::kButton, 4800, 5400, 1000, 375, "OK"},
    {"Command1", K::kButton, 5925, 5400, 1000, 375, "Cancel"},
};

const Expected kSelectSheetWindow[] = {
    {"lblSheet", K::kLabel, 120, 360, 1095, 255, "対象シート"},
    {"cmbSheet", K::kComboBox, 1320, 360, 2895, 300, nullptr},
    {"lblWord", K::kLabel, 120, 960, 5500, 800,
     "見出し語とする列範囲を決めてください\n"
     "2列以上の列範囲にした場合、各列を文字列として\n"
     "結合したものが文字列となります"},
    {"cmbWordBegin", K::kComboBox, 120, 1920, 2500, 300, nullptr},
    {"lblWordBetween", K::kLabel, 2880, 1920, 375, 375, "～"},
    {"cmbWordEnd", K::kComboBox, 3240, 1920, 2500, 300, nullptr},
    {"lblMeaning", K::kLabel, 120, 2400, 5505, 1000,
     "訳語とする列範囲を決めてください\n"
     "2列以上の列範囲にした場合、シートの1行目を列名として\n"
     "【列名】＋改行＋【セルの文字列】＋改行となる文字列を各列についてつくり\n"
     "それらを結合したものが文字列となります。"},
    {"cmbMeaningBegin", K::kComboBox, 120, 3600, 2500, 300, nullptr},
    {"Label1", K::kLabel, 2880, 3600, 375, 375, "～"},
    {"cmbMeaningEnd", K::kComboBox, 3240, 3600, 2500, 300, nullptr},
    {"lblSample", K::kLabel, 120, 4080, 5175, 375, "選択内容によるシート2行目データの出力例"},
    {"lblSampleText", K::kBorderedLabel, 120, 4680, 5655, 1200, nullptr},
    {"cmdOk", K::kButton, 3600, 6000, 1000, 375, "OK"},
    {"Command1", K::kButton, 4725, 6000, 1000, 375, "Cancel"},
};

// Each bar is a frame and a fill drawn over it: the fill has the frame's
// left, top and height, and no width until the run fills it.
const Expected kWorkingWindow[] = {
    {"lblStatus", K::kLabel, 240, 120, 6400, 600,
     "Step 1. 指定ファイルからUnicodeCSV形式の変換作業用中間一時ファイルを作成中"},
    {"Label1", K::kLabel, 240, 780, 1500, 240, "Step1"},
    {"lblStep1All", K::kBorderedLabel, 240, 1020, 6400, 375, ""},
    {"lblStep1Done", K::kBorderedLabel, 240, 1020, 0, 375, ""},
    {"lblStep2", K::kLabel, 240, 1680, 1500, 240, "Step2"},
    {"lblStep2All", K::kBorderedLabel, 240, 1920, 6400, 375, ""},
    {"lblStep2Done", K::kBorderedLabel, 240, 1920, 0, 375, ""},
    {"lblStep3", K::kLabel, 240, 2580, 1500, 240, "Step3"},
    {"lblStep3All", K::kBorderedLabel, 240, 2820, 6400, 375, ""},
    {"lblStep3Done", K::kBorderedLabel, 240, 2820, 0, 375, ""},
    {"lblStep4", K::kLabel, 240, 3480, 1500, 240, "Step4"},
    {"lblStep4All", K::kBorderedLabel, 240, 3720, 6400, 375, ""},
    {"lblStep4Done", K::kBorderedLabel, 240, 3720, 0, 375, ""},
    {"cmdCancel", K::kButton, 5640, 4380, 1000, 375, "Cancel"},
};

// The fill starts 300 twips wide, until the first run resets it.
const Expected kCopyingFileWindow[] = {
    {"lblAll", K::kBorderedLabel, 300, 360, 5600, 495, ""},
    {"lblDone", K::kBorderedLabel, 300, 360, 300, 495, ""},
};

const Expected kSelectArchiveWindow[] = {
    {"Label1", K::kLabel, 240, 240, 5415, 900, nullptr},
    {"lstTarget", K::kListBox, 150, 1440, 6500, 1860, nullptr},
    {"cmdOk", K::kButton, 3480, 3480, 1000, 375, "OK"},
    {"Command1", K::kButton, 4605, 3480, 1000, 375, "Cancel"},
};

// The names are compared as a whole list, so a control added to this window without a row here
// fails the test.
const Expected kConfirmFilesWindow[] = {
    {"Label1", K::kLabel, 195, 120, 5895, 735, nullptr},
    {"lstDics", K::kListBox, 120, 1080, 5880, 3120, nullptr},
};

// Owns nothing: the window is reached through mode_, and the span points into a table above or
// into modeControls_, so these must outlive it.
struct WindowCase {
  const char* name;
  QWidget* window;
  std::span<const Expected> controls;
  int width, height;  // twips
  QString title;      // null: set when the window is opened
};

// 15 twips make a pixel; Qt scales pixels on high-DPI screens.
int Px(int twips) { return qRound(twips / 15.0); }

// Tells the kinds apart by widget class and, where two kinds share QLabel, by frame. A null widget
// gives false, since qobject_cast passes null through, so a row without its control is a failed
// check and not a crash.
bool IsKind(QWidget* w, ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      return qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->frameShape() == QFrame::NoFrame;
    case ControlKind::kBorderedLabel:
      return qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->frameShape() == QFrame::Box;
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

// Radio buttons, check boxes and push buttons come through QAbstractButton. Combo and list boxes
// give a null string, so their rows have nullptr as text.
QString TextOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return QString();
}

// The height a label's text takes in its width.
int TextHeight(const QLabel* label) {
  // A wrapped label's size hint is worked out for a width Qt picks, so the height has to be asked
  // for at the real width. Without wrapping, the line breaks in the text decide it.
  return label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
}

// Gives nullptr when no direct child has the name. Staying on the first level keeps out the parts
// inside a control, such as the line edit of an editable combo box.
QWidget* Find(const QWidget* window, const char* name) {
  return window->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Qt Test runs the slots in the order they are declared, here on one set of windows made by
// initTestCase. The tests read the windows and change nothing, so none depends on an earlier one;
// keep it so when adding a test.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void everyControlAsTheWindowShouldBe();
  void thePromptsOfTheModeWindow();
  void barFillsAreDrawnOverTheirFrames();
  void everyControlHasTheWindowFont();
  void theWindowFontIsDrawnByIpaPGothic();
  void tabOrderIsTheControlOrder();
  void labelsGrowToTheirTextOnly();
  void boxesAndDialogsSpeakJapanese();

 private:
  // Declared first and so destroyed last, after the list that points to its windows.
  std::unique_ptr<ModeWindow> mode_;
  // A member because windows_ holds a span of it; growing it after initTestCase could leave that
  // span dangling.
  std::vector<Expected> modeControls_ = ModeWindowControls();
  std::vector<WindowCase> windows_;
};

void WindowLayoutTest::initTestCase() {
  mode_ = std::make_unique<ModeWindow>();
  DispatcherWindowSet& w = mode_->windows();
  windows_ = {
      {"frmSelectMode", mode_.get(), modeControls_, 8385, kExpectedModeHeight,
       QStringLiteral("mrvtool 1.0.0")},
      {"frmSelectLocale", &w.locale(), kLocaleWindow, 7500, 5985, QStringLiteral("言語選択")},
      {"frmSelectSheet", &w.selectSheet(), kSelectSheetWindow, 5880, 6495,
       QStringLiteral("対象シート・対象列の指定")},
      {"frmWorking", &w.working(), kWorkingWindow, 6825, 4995, QStringLiteral("インポート状況")},
      {"frmCopyingFile", &w.copyingFile(), kCopyingFileWindow, 6180, 1320,
       QStringLiteral("ファイルをSDカードに追加中")},
      {"frmSelectArchive", &w.selectArchive(), kSelectArchiveWindow, 6885, 3990, QString()},
      {"frmConfirmFiles", &w.confirmFiles(), kConfirmFilesWindow, 6285, 4395, QString()},
  };
}

// Works from the outside in: window name and size, then the set of control names, then each
// control. A failed QCOMPARE or QVERIFY2 returns from the function, so the first difference ends
// the test and later windows go unchecked.
void WindowLayoutTest::everyControlAsTheWindowShouldBe() {
  for (const WindowCase& c : windows_) {
    QCOMPARE(c.window->objectName(), QString::fromLatin1(c.name));
    const QSize size(Px(c.width), Px(c.height));
    QCOMPARE(c.window->minimumSize(), size);
    QCOMPARE(c.window->maximumSize(), size);
    if (!c.title.isNull()) QCOMPARE(c.window->windowTitle(), c.title);

    // Both lists are sorted, so this compares which names exist and leaves their order to
    // tabOrderIsTheControlOrder. Child windows and unnamed widgets are passed over.
    QStringList made, expected;
    for (QWidget* w : c.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow() && !w->objectName().isEmpty()) made << w->objectName();
    for (const Expected& e : c.controls) expected << QString::fromLatin1(e.name);
    made.sort();
    expected.sort();
    QCOMPARE(made, expected);

    for (const Expected& e : c.controls) {
      const QString where = QStringLiteral("%1.%2").arg(c.name, e.name);
      // A failed QCOMPARE below does not say which control it is about. The guard runs at the end
      // of each pass, also when a failed check returns early, and adds a name such as
      // frmWorking.lblStep1All.
      const auto named = qScopeGuard([&] {
        if (QTest::currentTestFailed()) qWarning("at %s", qPrintable(where));
      });
      QWidget* w = Find(c.window, e.name);
      // Must pass before the height check below, which casts w to QLabel on the strength of the
      // row's kind.
      QVERIFY2(IsKind(w, e.kind), qPrintable(where));
      QCOMPARE(w->pos(), QPoint(Px(e.left), Px(e.top)));
      // Both must be 0: lblStep1Done is 0 wide but 375 high, so it goes on to the exact comparison
      // and is expected at 0 by 25 pixels.
      if (e.width == 0 && e.height == 0) {
        QCOMPARE(w->size(), w->sizeHint());
      } else if (e.kind == ControlKind::kLabel) {
        // The window font's line spacing (13 pixels) is larger than the 12
        // these places were made for: a label whose text needs more lines
        // than its place grows downwards, and only then.
        QCOMPARE(w->width(), Px(e.width));
        // For lblPrompt, 1600 twips are 107 pixels but nine lines of 13 need 117, so 117 is
        // expected. Label1 of the same window has 33 pixels for two lines, 26, and keeps 33.
        QCOMPARE(w->height(), std::max(Px(e.height), TextHeight(static_cast<QLabel*>(w))));
      } else {
        QCOMPARE(w->size(), QSize(Px(e.width), Px(e.height)));
      }
      if (e.text) QCOMPARE(TextOf(w), QString::fromUtf8(e.text));
    }
  }
  QVERIFY(Control<QRadioButton>(mode_.get(), "optImportPDICPlainStyle")->isChecked());
}

// Checks the two texts that kModeWindow leaves as nullptr because they hold site names. The whole
// text is compared: empty entries are blank lines, and leading spaces count, the full-width ones
// in the font lines too.
void WindowLayoutTest::thePromptsOfTheModeWindow() {
  // The help pages are installed with the program; a build for a help site
  // names the site instead.
  const QString site = *kHelpSiteAddress ? QString::fromUtf8(kHelpSiteAddress)
                                         : QStringLiteral("下のボタンの説明ページ");
  const QString fontSite = QString::fromUtf8(kFontSiteName);
  // clang-format off
  const QStringList start = {
      "既存の辞書の携帯電話への取り込みは 携帯電話側のアプリで管理ファイル作成後に",
      " (1) → (2) → (3) の順で行います        (詳しくは " + site + " をご参照ください)",
      "",
      "",
      "(1) 既存辞書を元に、携帯電話用オフライン辞書ファイル(*.mrv)をPCのHDD上に変換作成し保存。",
      "",
      "     この処理を行う場合、以下から変換元の辞書の種類を指定して、「次へ」をクリックしてください",
      "",
      "     【変換元の辞書の種類】",
  };
  const QStringList font = {
      "(2) 日本語・英語のいずれでもない言語の辞書(または 発音記号を含む辞書) を利用する場合",
      "    　" + fontSite + "のunifont.hexあるいは縦16 横 8(または16) の固定幅BDFフォントから",
      "    　携帯電話用オフライン辞書フォントを変換作成し保存",
  };
  // clang-format on
  QCOMPARE(Control<QLabel>(mode_.get(), "lblPrompt")->text(), start.join(QLatin1Char('\n')));
  QCOMPARE(Control<QLabel>(mode_.get(), "lblCreateFont")->text(), font.join(QLatin1Char('\n')));
}

void WindowLayoutTest::barFillsAreDrawnOverTheirFrames() {
  DispatcherWindowSet& w = mode_->windows();
  const std::tuple<QWidget*, const char*, const char*> bars[] = {
      {&w.working(), "lblStep1All", "lblStep1Done"}, {&w.working(), "lblStep2All", "lblStep2Done"},
      {&w.working(), "lblStep3All", "lblStep3Done"}, {&w.working(), "lblStep4All", "lblStep4Done"},
      {&w.copyingFile(), "lblAll", "lblDone"},
  };
  for (auto [window, frame, fill] : bars) {
    // Siblings are drawn in the order of their parent's children.
    const QObjectList& children = window->children();
    // A later child is painted on top. Were the fill first, the frame, which has the same left,
    // top and height, would be painted over it.
    QVERIFY2(children.indexOf(Find(window, fill)) > children.indexOf(Find(window, frame)), fill);
  }
}

void WindowLayoutTest::everyControlHasTheWindowFont() {
  for (const WindowCase& c : windows_) {
    // family() returns the name that was asked for, not the font found, so this can hold where
    // that font is not installed. theWindowFontIsDrawnByIpaPGothic checks the font found.
    QCOMPARE(c.window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    for (const Expected& e : c.controls) {
      const QFont f = Find(c.window, e.name)->font();
      QCOMPARE(f.family(), QStringLiteral("ＭＳ Ｐゴシック"));
      // pointSize() is -1 for a font sized in pixels, so such a font fails here as well.
      QCOMPARE(f.pointSize(), 9);
    }
  }
}

void WindowLayoutTest::theWindowFontIsDrawnByIpaPGothic() {
  // QFontInfo describes the font Qt matched to the request, so the result needs IPA P Gothic to be
  // available where the test runs.
  QCOMPARE(QFontInfo(WindowFont()).family(), QStringLiteral("IPAPGothic"));
}

// Follows Qt's focus chain once round and keeps the controls of the table. The chain also holds
// widgets that Tab passes by and inner parts of controls, so it cannot be compared directly.
void WindowLayoutTest::tabOrderIsTheControlOrder() {
  for (const WindowCase& c : windows_) {
    std::vector<QWidget*> expected;
    for (const Expected& e : c.controls) {
      QWidget* w = Find(c.window, e.name);
      if (w->focusPolicy() & Qt::TabFocus) expected.push_back(w);
    }
    // The table of frmCopyingFile has nothing but labels, and front() of an empty list would be
    // undefined.
    if (expected.empty()) continue;
    // The chain is a ring, so starting at the first expected control tests the order and not which
    // control gets the focus first.
    std::vector<QWidget*> chain{expected.front()};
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
    // The bound is the option's vertical centre. lblPrompt starts at pixel 24 and with nine lines
    // of 13 ends at 140; its option starts at 152, is 20 high and has its centre at 161.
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
    QMessageBox box;
    MessageBox::Configure(box, "一行目\r\n二行目", c.icon, c.buttons);
    QStringList texts;
    for (QAbstractButton* b : box.buttons()) texts << b->text();
    // The order of buttons() is not what is tested, so both sides are sorted.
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
  // Recursive, unlike Find, because the buttons lie inside the dialog's button box and not
  // directly under the dialog.
  for (QAbstractButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
  QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(',')));
  QCOMPARE(dialog.nameFilters(), (QStringList{"EDICTファイル (EDICT)", "その他(*)"}));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("EDICT形式ファイルを指定してください。"));
}

// Written out because QTEST_MAIN would make the QApplication itself and leave no place for
// LoadFontAliases before it. The test is made after app and so destroyed before it, as its windows
// need a living application.
int main(int argc, char** argv) {
  LoadFontAliases();
  QApplication app(argc, argv);
  SetUpApplication(app);
  WindowLayoutTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
