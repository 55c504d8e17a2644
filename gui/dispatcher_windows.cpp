/*
 * Turns the requests of the mode window's chains into dialogs over one owner window and hands the
 * answers back as plain values. Several methods only forward to a window made in the constructor,
 * while the file dialogs, the subbook list and the book font question are put up per call.
 * RunCardOperation goes further: it passes this object on as the card windows, so that the
 * operation can call ChooseManagementFolder and ShowStoredFiles while it runs.
 */
#include "gui/dispatcher_windows.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QStringList>

#include "gui/message_box.h"
#include "sdcard/sd_bind.h"

namespace mrv::gui {

DispatcherWindowSet::DispatcherWindowSet(QWidget* owner)
    : owner_(owner),
      locale_(new LocaleWindow(owner)),
      selectSheet_(new SelectSheetWindow(owner)),
      working_(new WorkingWindow(owner)),
      copyingFile_(new CopyingFileWindow(owner)),
      selectArchive_(new SelectArchiveWindow(owner)),
      confirmFiles_(new ConfirmFilesWindow(owner)) {}

std::optional<std::string> DispatcherWindowSet::ShowOpenDialog(const FileDialogRequest& request) {
  return FileDialog::GetOpenFileName(owner_, request);
}

std::optional<std::string> DispatcherWindowSet::ShowSaveDialog(const FileDialogRequest& request) {
  return FileDialog::GetSaveFileName(owner_, request);
}

bool DispatcherWindowSet::SelectLocale(int mode, int32_t& wordLocale, int32_t& meaningLocale,
                                       bool& makeYomi) {
  return locale_->ShowForm(mode, wordLocale, meaningLocale, makeYomi);
}

bool DispatcherWindowSet::SelectSheet(const std::string& inPath, SheetChoice& sheet) {
  return selectSheet_->ShowForm(inPath, sheet);
}

void DispatcherWindowSet::RunConversion(const ConversionRequest& request) {
  working_->ShowForm(request);
}

void DispatcherWindowSet::ConvertFont(const std::string& inPath, const std::string& outPath) {
  copyingFile_->ImportBDFFile(inPath, outPath);
}

void DispatcherWindowSet::RunCardOperation(int op) {
  GuiMessageSink messages(owner_);
  DialogFileChooser chooser(owner_);
  CardOperation operation;
  operation.op = op;  // the dispatcher has made the write-protect check
  operation.findFolders = findFolders_;
  AddFileServices services = SystemAddFileServices();
  // The copy runs inside the progress window and the call returns only when that window has
  // closed, so the operation gets the finished result. The capture of this is good for the length
  // of the call below.
  services.addToCard = [this](const std::string& inPath, const std::string& archivePath) {
    return copyingFile_->AddToSDCard(inPath, archivePath);
  };
  // The mrv:: is needed: inside this class the plain name finds the member taking an int, which
  // hides the free function.
  mrv::RunCardOperation(operation, *this, chooser, messages, services);
  // ShowStoredFiles leaves an application-modal window that the user cannot close. Without this
  // call it would go on blocking the program's other windows after the operation.
  confirmFiles_->hide();
}

std::optional<size_t> DispatcherWindowSet::SelectSubbook(const std::vector<std::string>& titles) {
  QStringList items;
  for (const std::string& title : titles) items << QString::fromStdString(title);
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(owner_, QStringLiteral("副本の選択"),
                            QStringLiteral("変換する副本を選んでください:"), items, 0, false, &ok);
  if (!ok) return std::nullopt;
  // getItem returns the chosen text and not its row, so the row is looked up. With no titles the
  // lookup gives -1, and the result is nullopt as for a cancel.
  const qsizetype index = items.indexOf(chosen);
  if (index < 0) return std::nullopt;
  return static_cast<size_t>(index);
}

bool DispatcherWindowSet::AskForBookFont(const std::string& text) {
  QMessageBox box(owner_);
  MessageBox::Configure(box, text, MessageIcon::kInformation, Buttons::kOk);
  auto* check = new QCheckBox(QStringLiteral("外字をフォントファイルにする"), &box);
  check->setChecked(true);
  box.setCheckBox(check);
  box.exec();
  // How the box was closed is not looked at: Escape also returns the state of the check, which is
  // true unless the user cleared it. The check belongs to the box and has to be read before the
  // box goes out of scope.
  return check->isChecked();
}

std::optional<size_t> DispatcherWindowSet::ChooseManagementFolder(
    const std::string& caption, const std::string& label, const std::vector<std::string>& rows) {
  return selectArchive_->ShowForm(caption, label, rows);
}

void DispatcherWindowSet::ShowStoredFiles(const std::string& caption, const std::string& label,
                                          const std::vector<std::string>& names) {
  confirmFiles_->ShowFiles(caption, label, names);
}

}  // namespace mrv::gui
