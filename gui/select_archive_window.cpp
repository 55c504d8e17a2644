/*
 * Lets the user pick one row of a list and returns its index. ShowForm fills the window through
 * Fill, which also clears the last choice, and runs it modally; chosen_ is then set only by Ok,
 * after CheckFolderChoice accepts the row. A refusal leaves the window open, while cancelling or
 * closing it ends with no choice.
 */
#include "gui/select_archive_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/message_box.h"
#include "sdcard/card_messages.h"
#include "sdcard/card_session.h"

namespace mrv::gui {
namespace {

using K = ControlKind;

constexpr ControlSpec kControls[] = {
    {"Label1", K::kLabel, 240, 240, 5415, 900, nullptr},
    {"lstTarget", K::kListBox, 150, 1440, 6500, 1860, nullptr},
    {"cmdOk", K::kButton, 3480, 3480, 1000, 375, "OK"},
    {"Command1", K::kButton, 4605, 3480, 1000, 375, "Cancel"},
};

}  // namespace

SelectArchiveWindow::SelectArchiveWindow(QWidget* parent) : QDialog(parent) {
  LayOutWindow(this, "frmSelectArchive", kControls, kSelectArchiveWindowWidth,
               kSelectArchiveWindowHeight);
  setModal(true);
  Control<QLabel>(this, "Label1")->setWordWrap(true);
  auto* ok = Control<QPushButton>(this, "cmdOk");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &SelectArchiveWindow::Ok);
  connect(Control<QPushButton>(this, "Command1"), &QPushButton::clicked, this,
          &SelectArchiveWindow::Cancel);
  // The first press of a double click has already made the row current, so Ok finds it and checks
  // it as it does for the button.
  connect(Control<QListWidget>(this, "lstTarget"), &QListWidget::itemDoubleClicked, this,
          &SelectArchiveWindow::Ok);
}

void SelectArchiveWindow::Fill(const std::string& caption, const std::string& label,
                               const std::vector<std::string>& rows) {
  setWindowTitle(QString::fromStdString(caption));
  SetLabelText(Control<QLabel>(this, "Label1"), UiText(label));
  auto* list = Control<QListWidget>(this, "lstTarget");
  list->clear();
  // List rows keep the indexes of rows, header included, so the first folder is 1, not 0.
  for (const auto& row : rows) list->addItem(QString::fromStdString(row));
  // Without this, a window ended by its close box would return the previous choice.
  chosen_.reset();
}

std::optional<size_t> SelectArchiveWindow::ShowForm(const std::string& caption,
                                                    const std::string& label,
                                                    const std::vector<std::string>& rows) {
  Fill(caption, label, rows);
  exec();
  return chosen_;
}

void SelectArchiveWindow::Ok() {
  int row = Control<QListWidget>(this, "lstTarget")->currentRow();
  std::optional<size_t> selected;
  // currentRow() is -1 when no row is current; cast to size_t that would be a huge index, so
  // selected stays empty instead.
  if (row >= 0) selected = static_cast<size_t>(row);
  const Status refusal = CheckFolderChoice(selected);
  if (!refusal.ok()) {
    MessageBox::Show(this, refusal.message(), MessageIcon::kNone, Buttons::kOk);
    return;
  }
  chosen_ = selected;
  accept();
}

void SelectArchiveWindow::Cancel() {
  MessageBox::Show(this, card_messages::kCancelled, MessageIcon::kNone, Buttons::kOk);
  chosen_.reset();
  reject();
}

void SelectArchiveWindow::keyPressEvent(QKeyEvent* event) {
  // Esc is the Cancel button, message included; the close box ends quietly.
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace mrv::gui
