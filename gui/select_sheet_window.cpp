/*
 * Shows the lists of a SheetChooser and feeds edits back to it until the user confirms a sheet and
 * its columns. Changes run downwards: Refresh fills the sheet list and calls RefreshColumns, which
 * fills the four column lists and calls RefreshSample; an edit enters this chain at the level
 * below its own. refreshing_ keeps the window's own filling from being taken for edits. ShowForm
 * runs Init, then the window, and hands over what Ok stored in confirmed_.
 */
#include "gui/select_sheet_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/message_box.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

constexpr ControlSpec kControls[] = {
    {"lblSheet", K::kLabel, 120, 360, 1095, 255, nullptr},
    {"cmbSheet", K::kComboBox, 1320, 360, 2895, 300, nullptr},
    {"lblWord", K::kLabel, 120, 960, 5500, 800, nullptr},
    {"cmbWordBegin", K::kComboBox, 120, 1920, 2500, 300, nullptr},
    {"lblWordBetween", K::kLabel, 2880, 1920, 375, 375, "～"},
    {"cmbWordEnd", K::kComboBox, 3240, 1920, 2500, 300, nullptr},
    {"lblMeaning", K::kLabel, 120, 2400, 5505, 1000, nullptr},
    {"cmbMeaningBegin", K::kComboBox, 120, 3600, 2500, 300, nullptr},
    {"Label1", K::kLabel, 2880, 3600, 375, 375, "～"},
    {"cmbMeaningEnd", K::kComboBox, 3240, 3600, 2500, 300, nullptr},
    {"lblSample", K::kLabel, 120, 4080, 5175, 375, nullptr},
    {"lblSampleText", K::kBorderedLabel, 120, 4680, 5655, 1200, nullptr},
    {"cmdOk", K::kButton, 3600, 6000, 1000, 375, "OK"},
    {"Command1", K::kButton, 4725, 6000, 1000, 375, "Cancel"},
};

struct ColumnControl {
  const char* name;
  ColumnList list;
};
// Ties each box to the chooser's list it edits. The constructor connects the boxes and
// RefreshColumns fills them from this one table, so the two cannot disagree.
constexpr ColumnControl kColumnLists[] = {
    {"cmbWordBegin", ColumnList::kWordBegin},
    {"cmbWordEnd", ColumnList::kWordEnd},
    {"cmbMeaningBegin", ColumnList::kMeaningBegin},
    {"cmbMeaningEnd", ColumnList::kMeaningEnd},
};

// Filling can emit editTextChanged at several steps, so callers set refreshing_ around it. The
// text is set last because the first item added to an empty box becomes the current one and
// replaces the edit text.
void Fill(QComboBox* box, std::span<const std::string> entries, const std::string& text) {
  box->clear();
  for (const std::string& e : entries) box->addItem(UiText(e));
  box->setEditText(UiText(text));
}

}  // namespace

SelectSheetWindow::SelectSheetWindow(QWidget* parent) : QDialog(parent) {
  LayOutWindow(this, "frmSelectSheet", kControls, kSelectSheetWindowWidth,
               kSelectSheetWindowHeight);
  setModal(true);
  setWindowTitle(QString::fromUtf8(sheet_texts::kTitle));
  SetLabelText(Control<QLabel>(this, "lblSheet"), UiText(sheet_texts::kSheetLabel));
  SetLabelText(Control<QLabel>(this, "lblWord"), UiText(sheet_texts::kWordPrompt));
  SetLabelText(Control<QLabel>(this, "lblMeaning"), UiText(sheet_texts::kMeaningPrompt));
  SetLabelText(Control<QLabel>(this, "lblSample"), UiText(sheet_texts::kSampleLabel));
  for (const char* name : {"lblWord", "lblMeaning", "lblSampleText"})
    Control<QLabel>(this, name)->setWordWrap(true);
  Control<QLabel>(this, "lblSampleText")->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Typing and picking both count, as a change and a click on the lists do.
  auto* sheet = Control<QComboBox>(this, "cmbSheet");
  connect(sheet, &QComboBox::editTextChanged, this, [this](const QString& text) {
    // Without this, the clear() in Fill would reach the chooser as an empty sheet name.
    if (refreshing_) return;
    chooser_.SetSheetText(CoreText(text));
    RefreshColumns();
  });
  for (const ColumnControl& c : kColumnLists) {
    connect(Control<QComboBox>(this, c.name), &QComboBox::editTextChanged, this,
            [this, list = c.list](const QString& text) {
              if (refreshing_) return;
              chooser_.SetText(list, CoreText(text));
              // Only the preview is redrawn; refilling the lists here would replace the text while
              // the user is typing in it.
              RefreshSample();
            });
  }
  auto* ok = Control<QPushButton>(this, "cmdOk");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &SelectSheetWindow::Ok);
  connect(Control<QPushButton>(this, "Command1"), &QPushButton::clicked, this, &QDialog::reject);
}

std::string SelectSheetWindow::Init(const std::string& path) {
  confirmed_.reset();
  std::string message = chooser_.Open(path).message();
  Refresh();
  return message;
}

std::string SelectSheetWindow::Init(std::unique_ptr<WorkbookReader> book) {
  confirmed_.reset();
  std::string message = chooser_.OpenOn(std::move(book)).message();
  Refresh();
  return message;
}

bool SelectSheetWindow::ShowForm(const std::string& path, SheetChoice& sheet) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string message = Init(path);
  QApplication::restoreOverrideCursor();
  if (!message.empty()) {
    // This window has not been shown at this point, so the box is given its parent instead.
    MessageBox::Show(parentWidget(), message, MessageIcon::kNone, Buttons::kOk);
    return false;
  }
  exec();
  // The window keeps no workbook between uses.
  chooser_ = SheetChooser();
  std::optional<SheetChoice> confirmed = std::move(confirmed_);
  // A moved-from optional still has a value, so it is emptied explicitly.
  confirmed_.reset();
  sheet = confirmed ? std::move(*confirmed) : SheetChoice();
  return confirmed.has_value();
}

void SelectSheetWindow::Refresh() {
  refreshing_ = true;
  Fill(Control<QComboBox>(this, "cmbSheet"), chooser_.SheetNames(), chooser_.SheetText());
  // RefreshColumns sets and clears the flag itself. As a plain bool it cannot nest, so the two
  // fills are guarded one after the other.
  refreshing_ = false;
  RefreshColumns();
}

void SelectSheetWindow::RefreshColumns() {
  refreshing_ = true;
  for (const ColumnControl& c : kColumnLists) {
    // The two boxes of a pair share one entry list: cmbWordBegin and cmbWordEnd both get
    // WordColumnEntries and differ only in the text set for them.
    const bool word = c.list == ColumnList::kWordBegin || c.list == ColumnList::kWordEnd;
    Fill(Control<QComboBox>(this, c.name),
         word ? chooser_.WordColumnEntries() : chooser_.MeaningColumnEntries(),
         chooser_.Text(c.list));
  }
  refreshing_ = false;
  RefreshSample();
}

void SelectSheetWindow::RefreshSample() {
  Control<QLabel>(this, "lblSampleText")->setText(UiText(chooser_.SampleText()));
}

void SelectSheetWindow::Ok() {
  // The chooser already holds the edits, passed on as they were made, so the controls are not read
  // again here.
  const ColumnCheck check = chooser_.Check();
  if (!check.status.ok()) {
    MessageBox::Show(this, check.status.message(), MessageIcon::kNone, Buttons::kOk);
    return;
  }
  confirmed_ = check.choice;
  accept();
}

}  // namespace mrv::gui
