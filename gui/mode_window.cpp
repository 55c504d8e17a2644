/*
 * Builds the start window from a control table and turns the chosen option into a run of its
 * operation or its help page. The constructor lays out the controls first, since the later lookups
 * by name need them, then fills the long labels, numbers the option buttons and creates the window
 * set. Next and Help both read the choice through SelectedOption; Next passes it to RunDispatcher
 * with the window set, a message sink and the system services.
 */
#include "gui/mode_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "gui/dispatcher_windows.h"
#include "gui/help_pages.h"
#include "gui/message_box.h"
#include "shell/product_settings.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

// A row holds name, kind, left, top, width, height and caption. For example, cmdNext spans 6480 to
// 6480 + 735 = 7215, and cmdExit runs from 7320 to 8055, inside kModeWindowWidth (8385). Control
// looks the names up, so renaming a row means changing kOptionNames or the constructor too. The
// constructor fills in the nullptr captions.
constexpr ControlSpec kControls[] = {
    {"lblPrompt", K::kLabel, 240, 360, 7500, 1600, nullptr},
    {"optImportPDICPlainStyle", K::kOption, 711, 2280, 6000, 300, "PDIC形式辞書ファイル(*.dic)"},
    {"optImportPDIC1LineStyle", K::kOption, 711, 2564, 6500, 400,
     "PDIC1行テキスト形式のShiftJISテキストファイル(*.txt)"},
    {"optImportPDIC2LineStyle", K::kOption, 711, 2948, 6000, 300,
     "GENE辞書またはPDICテキスト形式のShiftJISテキストファイル(*.txt)"},
    {"optImportEDICT", K::kOption, 711, 3240, 6000, 300, "EDICTファイル(EDICT)"},
    {"optImportCCCEDICT", K::kOption, 711, 3516, 6000, 300, "CC-CEDICTファイル(cedict_ts.u8)"},
    {"optImportXDXF", K::kOption, 711, 3800, 6000, 300, "XDXF形式辞書ファイル(dict.xdxf)"},
    {"optImportXLS", K::kOption, 711, 4080, 6015, 180, "Excelファイル(*.xls)"},
    {"optImportOtherFormat", K::kOption, 711, 4300, 6500, 300,
     "その他の形式の辞書ファイル(StarDict・dictd・タブ区切りテキスト)"},
    {"optImportEPWING", K::kOption, 711, 4600, 6000, 300, "EPWING形式の辞書(CATALOGS)"},
    {"lblCreateFont", K::kLabel, 240, 5040, 7900, 520, nullptr},
    {"optImportUnifontHex", K::kOption, 720, 5580, 7500, 360,
     "unifont.hexから携帯電話用辞書フォント(*.mvf)への変換"},
    {"optImportBDF", K::kOption, 720, 5880, 7500, 360,
     "BDFフォントファイル(*.bdf)から携帯電話用辞書フォント(*.mvf)への変換"},
    {"Label1", K::kLabel, 240, 6435, 6495, 495, nullptr},
    {"optAddToSD", K::kOption, 720, 6960, 6500, 400,
     "変換作成した携帯電話用オフライン辞書ファイル(*.mrv)をMicroSDカードに追加"},
    {"optCopyFontToSD", K::kOption, 720, 7320, 6500, 400,
     "変換作成した携帯電話用辞書フォント(*.mvf)をMicroSDカードに追加"},
    {"optClearSD", K::kOption, 720, 7680, 6500, 400,
     "SDカード上の全ての携帯電話用オフライン辞書ファイルをSDカードから削除する"},
    {"cmdHelp", K::kButton, 360, 8235, 3500, 375, "選択項目に関する説明Webページの表示"},
    {"cmdNext", K::kButton, 6480, 8235, 735, 375, "次へ"},
    {"cmdExit", K::kButton, 7320, 8235, 735, 375, "終了"},
};

// The options in ModeOption order.
constexpr const char* kOptionNames[kModeOptionCount] = {
    "optImportPDICPlainStyle",
    "optImportPDIC1LineStyle",
    "optImportPDIC2LineStyle",
    "optImportEDICT",
    "optImportCCCEDICT",
    "optImportXDXF",
    "optImportXLS",
    "optImportOtherFormat",
    "optImportEPWING",
    "optImportUnifontHex",
    "optImportBDF",
    "optAddToSD",
    "optCopyFontToSD",
    "optClearSD",
};

// A function rather than a constant because HelpPlaceText supplies part of the sentence at run
// time.
std::string StartPrompt() {
  return std::string(
             "既存の辞書の携帯電話への取り込みは 携帯電話側のアプリで管理ファイル作成後に\r\n") +
         " (1) → (2) → (3) の順で行います        (詳しくは " + HelpPlaceText().toStdString() +
         " をご参照ください)\r\n\r\n\r\n"
         "(1) 既存辞書を元に、携帯電話用オフライン辞書ファイル(*.mrv)をPCのHDD上に変換作成し保存。"
         "\r\n\r\n"
         "     "
         "この処理を行う場合、以下から変換元の辞書の種類を指定して、「次へ」をクリックしてください"
         "\r\n\r\n"
         "     【変換元の辞書の種類】";
}

std::string FontPrompt() {
  return std::string(
             "(2) 日本語・英語のいずれでもない言語の辞書(または 発音記号を含む辞書) "
             "を利用する場合\r\n    　") +
         kFontSiteName +
         "のunifont.hexあるいは縦16 横 8(または16) の固定幅BDFフォントから\r\n"
         "    　携帯電話用オフライン辞書フォントを変換作成し保存";
}

const char* const kCardPrompt =
    "(3) 携帯電話のMicroSDカードをPCに接続し、(1),(2)で作成したファイルを\r\n"
    "      この画面からの操作でMicroSDカードに追加します。";

// One opener serves the whole process, returned by reference so that SetHelpOpener can replace it.
// It must stay callable: Help invokes it unchecked, and an empty std::function throws.
std::function<void(const QString&)>& HelpOpener() {
  static std::function<void(const QString&)> opener = [](const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
  };
  return opener;
}

}  // namespace

QString ModeWindowTitle() {
  return QString::fromUtf8(kApplicationTitle) + QLatin1Char(' ') + QStringLiteral(MRV_VERSION);
}

void ModeWindow::SetHelpOpener(std::function<void(const QString&)> opener) {
  HelpOpener() = std::move(opener);
}

ModeWindow::ModeWindow(QWidget* parent) : QWidget(parent), system_(SystemDispatcherServices()) {
  setWindowTitle(ModeWindowTitle());
  LayOutWindow(this, "frmSelectMode", kControls, kModeWindowWidth, kModeWindowHeight);

  SetLabelText(Control<QLabel>(this, "lblPrompt"), UiText(StartPrompt()));
  SetLabelText(Control<QLabel>(this, "lblCreateFont"), UiText(FontPrompt()));
  SetLabelText(Control<QLabel>(this, "Label1"), UiText(kCardPrompt));
  // The button id is the index in kOptionNames and is later cast to ModeOption, so optImportEDICT,
  // at index 3, must match the enumerator of value 3.
  for (int i = 0; i < kModeOptionCount; ++i)
    options_.addButton(Control<QRadioButton>(this, kOptionNames[i]), i);
  options_.setExclusive(true);
  SelectOption(ModeOption::kPdicPlain);

  auto* next = Control<QPushButton>(this, "cmdNext");
  // This marks the default button, but the window is no QDialog, so the Enter key itself is
  // handled in keyPressEvent.
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, &ModeWindow::Next);
  connect(Control<QPushButton>(this, "cmdHelp"), &QPushButton::clicked, this, &ModeWindow::Help);
  connect(Control<QPushButton>(this, "cmdExit"), &QPushButton::clicked, this, &QWidget::close);

  windows_ = std::make_unique<DispatcherWindowSet>(this);
}

// Defined here, where DispatcherWindowSet is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
ModeWindow::~ModeWindow() = default;

ModeOption ModeWindow::SelectedOption() const {
  // checkedId() is -1 when no button is checked; max turns that into 0, the first option.
  return static_cast<ModeOption>(std::max(0, options_.checkedId()));
}

void ModeWindow::SelectOption(ModeOption option) {
  options_.button(static_cast<int>(option))->setChecked(true);
}

void ModeWindow::Next() {
  // The sink lives on the stack for this one run, so RunDispatcher must not leave anything behind
  // that still uses it.
  GuiMessageSink messages(this);
  RunDispatcher(SelectedOption(), *windows_, messages, system_);
}

void ModeWindow::Help() {
  const QUrl page = HelpPageUrl(SelectedOption());
  // A system that leaves /usr/share/doc out of installs has no pages.
  if (page.isLocalFile() && !QFileInfo::exists(page.toLocalFile())) {
    GuiMessageSink(this).Show("説明ページ " + page.toLocalFile().toStdString() +
                              " がみつかりませんでした。");
    return;
  }
  // Only local pages are checked for existence; a web address goes to the opener as it is.
  HelpOpener()(page.toString());
}

void ModeWindow::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, or "次へ" from anywhere else, as in a
  // dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // focusWidget() may be null, and qobject_cast then gives null too, so having no focus leads to
    // "次へ" just as focus on an option button does.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
      button->click();
    else
      Control<QPushButton>(this, "cmdNext")->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace mrv::gui
