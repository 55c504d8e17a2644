/*
 * Lets the user choose a dictionary kind and the languages of its headwords and meanings. The
 * rules are kept in selection_: the handlers pass it the user's choices, and Refresh and
 * RefreshReadings copy its state back into the controls. ShowForm loads the caller's values
 * through Init, runs the window, and takes the results from selection_ once Ok has accepted them.
 */
#include "gui/locale_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/message_box.h"
#include "pipeline/operation.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

// The captions of the six kind options are replaced in the constructor by those of
// DictionaryKinds(), and the text of chkYomi comes from RefreshReadings.
constexpr ControlSpec kControls[] = {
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

// The order matters: a name's position is its button id, its index in DictionaryKinds() and the
// value cast to DictionaryKind. The third name, optEE, thus has id 2 and stands for the kind of
// value 2.
constexpr const char* kKindNames[] = {"optEJ", "optJE", "optEE", "optJJ", "optCP1252", "optOther"};

void FillList(QComboBox* list, const std::vector<std::string>& names, int selected, bool enabled,
              uint32_t color) {
  list->clear();
  for (const auto& n : names) list->addItem(QString::fromStdString(n));
  // Adding the first item to an empty list makes it the current one, so the index is set after the
  // filling, even when it is -1 for no selection.
  list->setCurrentIndex(selected);
  if (selected < 0) list->setEditText(QString());
  QPalette p = list->palette();
  const QColor c(static_cast<QRgb>(color));  // alpha ignored: opaque
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  list->setPalette(p);
  // The list must be editable, or lineEdit() would be null here.
  list->lineEdit()->setPalette(p);
  list->setEnabled(enabled);
}

}  // namespace

LocaleWindow::LocaleWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("言語選択"));
  LayOutWindow(this, "frmSelectLocale", kControls, kLocaleWindowWidth, kLocaleWindowHeight);
  setModal(true);

  for (int i = 0; i < 6; ++i) {
    auto* option = Control<QRadioButton>(this, kKindNames[i]);
    option->setText(QString::fromUtf8(DictionaryKinds()[i].caption));
    kinds_.addButton(option, i);
  }
  // idClicked comes from a user's click and not from setChecked(), so the setChecked() in Refresh
  // does not lead back here.
  connect(&kinds_, &QButtonGroup::idClicked, this, [this](int id) {
    selection_.ChooseKind(static_cast<DictionaryKind>(id));
    Refresh();
  });
  auto* word = Control<QComboBox>(this, "cmdWordLocale");
  connect(word, &QComboBox::activated, this, [this, word](int) {
    if (refreshing_) return;
    selection_.ChooseWordLanguage(CoreText(word->currentText()));
    // Only the check box is brought up to date; a full Refresh would refill both lists. The
    // meaning list needs no handler, since Ok reads its text.
    RefreshReadings();
  });
  auto* ok = Control<QPushButton>(this, "cmdOk");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &LocaleWindow::Ok);
  connect(Control<QPushButton>(this, "Command1"), &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the whole selection, and with it any kind or languages already chosen, so call it
// before Init or ShowForm.
void LocaleWindow::SetImeProbe(std::function<bool(std::string_view)> probe) {
  selection_ = LocaleSelection(std::move(probe));
}

void LocaleWindow::Init(int mode, int32_t wordLocale, int32_t meaningLocale) {
  // The window can be shown again: a true left from an earlier OK would make a later cancel count
  // as confirmed.
  confirmed_ = false;
  Control<QLabel>(this, "lblSelectLocale")->setText(QString::fromUtf8(locale_texts::kPrompt));
  selection_.Init(HasBracketReadings(mode), wordLocale, meaningLocale);
  Refresh();
}

// The three references are written only after an accepted OK; on a cancel the caller's values stay
// as they were.
bool LocaleWindow::ShowForm(int mode, int32_t& wordLocale, int32_t& meaningLocale, bool& makeYomi) {
  Init(mode, wordLocale, meaningLocale);
  exec();
  if (!confirmed_) return false;
  wordLocale = selection_.wordLocale();
  meaningLocale = selection_.meaningLocale();
  makeYomi = selection_.MakeYomi(Control<QCheckBox>(this, "chkYomi")->isChecked());
  return true;
}

void LocaleWindow::Refresh() {
  refreshing_ = true;
  kinds_.button(static_cast<int>(selection_.kind()))->setChecked(true);
  for (const char* name : {"cmdWordLocale", "cmdMeaningLocale"}) {
    // The fourth letter tells the lists apart: cmdWordLocale has W there and takes wordIndex(),
    // cmdMeaningLocale has M and takes meaningIndex().
    const bool word = name[3] == 'W';
    FillList(Control<QComboBox>(this, name), selection_.languages(),
             word ? selection_.wordIndex() : selection_.meaningIndex(), selection_.listsEnabled(),
             selection_.listColor());
  }
  refreshing_ = false;
  RefreshReadings();
}

void LocaleWindow::RefreshReadings() {
  const ReadingsBox& box = selection_.readings();
  auto* chk = Control<QCheckBox>(this, "chkYomi");
  chk->setText(QString::fromStdString(box.caption));
  chk->setChecked(box.checked);
  chk->setEnabled(box.enabled);
  chk->setVisible(box.visible);
}

void LocaleWindow::Ok() {
  // The current texts are passed, not the rows, so what stands in the edit fields is what gets
  // checked. A non-empty answer is the message to show; the window then stays open with confirmed_
  // still false.
  std::string refusal =
      selection_.Confirm(CoreText(Control<QComboBox>(this, "cmdWordLocale")->currentText()),
                         CoreText(Control<QComboBox>(this, "cmdMeaningLocale")->currentText()));
  if (!refusal.empty()) {
    MessageBox::Show(this, refusal, MessageIcon::kNone, Buttons::kOk);
    return;
  }
  confirmed_ = true;
  accept();
}

void LocaleWindow::keyPressEvent(QKeyEvent* event) {
  // Enter in a language list is OK, as anywhere else in the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Control<QPushButton>(this, "cmdOk")->click();
    // QDialog would answer the same key by pressing its default button, so the event must not
    // reach it after the click above.
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace mrv::gui
