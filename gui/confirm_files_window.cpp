/*
 * Shows a label and a list of names in a window the user has no way to dismiss. ShowFiles refills
 * both through Fill and returns at once, so the caller carries on with its work and has to hide
 * the window when that ends.
 */
#include "gui/confirm_files_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

namespace mrv::gui {
namespace {

using K = ControlKind;

constexpr ControlSpec kControls[] = {
    {"Label1", K::kLabel, 195, 120, 5895, 735, nullptr},
    {"lstDics", K::kListBox, 120, 1080, 5880, 3120, nullptr},
};

}  // namespace

ConfirmFilesWindow::ConfirmFilesWindow(QWidget* parent) : QDialog(parent) {
  // The work in front of it ends the window; it has no buttons of its own.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  LayOutWindow(this, "frmConfirmFiles", kControls, kConfirmFilesWindowWidth,
               kConfirmFilesWindowHeight);
  // Unlike exec(), show() does not make a dialog modal by itself, so the modality has to be in
  // place before ShowFiles shows the window.
  setWindowModality(Qt::ApplicationModal);
  Control<QLabel>(this, "Label1")->setWordWrap(true);
}

void ConfirmFilesWindow::Fill(const std::string& caption, const std::string& label,
                              const std::vector<std::string>& names) {
  setWindowTitle(QString::fromStdString(caption));
  SetLabelText(Control<QLabel>(this, "Label1"), UiText(label));
  auto* list = Control<QListWidget>(this, "lstDics");
  // The window is reused: names left from an earlier call go first.
  list->clear();
  for (const auto& n : names) list->addItem(QString::fromStdString(n));
}

void ConfirmFilesWindow::ShowFiles(const std::string& caption, const std::string& label,
                                   const std::vector<std::string>& names) {
  Fill(caption, label, names);
  show();
}

// With reject() empty as well, neither Escape nor the window manager closes the window; hide()
// still does.
void ConfirmFilesWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace mrv::gui
