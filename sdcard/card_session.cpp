/*
 * Runs a card operation from the write-protect check to its outcome. RunCardOperation gathers the
 * folders, SelectManagementFolder settles on one, and RunOnManagementFolder reads its archive and
 * then clears it or adds a file. Windows, questions and file access come in through interfaces, so
 * the decisions here do not depend on how they are presented.
 */
#include "sdcard/card_session.h"

#include "platform/translation.h"
#include "sdcard/archive_format.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"

namespace mrv {
namespace {
namespace msg = card_messages;
}

std::vector<std::string> ManagementFolderRows(const std::vector<std::string>& folders) {
  std::vector<std::string> rows{Tr(msg::kManagementHeader)};
  // Each folder gets a row even when its text is empty, or the row numbers would no longer match
  // the folders.
  for (const std::string& f : folders) rows.push_back(ReadManagementText(f));
  return rows;
}

Status CheckFolderChoice(std::optional<size_t> selectedRow) {
  if (selectedRow && *selectedRow >= 1) return Status::Ok();
  return Status::Error(StatusCode::kInvalidArgument, Tr(msg::kChooseArchiveRow));
}

std::optional<std::string> SelectManagementFolder(int op, const std::vector<std::string>& folders,
                                                  CardWindows& windows, MessageSink& messages) {
  if (folders.empty()) {
    messages.Show(Tr(msg::kNoManagementFile));
    return std::nullopt;
  }
  if (folders.size() == 1) return folders.front();
  std::optional<size_t> row = windows.ChooseManagementFolder(
      msg::kSelectArchiveCaption, msg::SelectArchiveLabel(op), ManagementFolderRows(folders));
  // With three folders the valid rows are 1 to 3, and row 3 gives folders[2]. Row 0 must be
  // stopped here, because 0 - 1 wraps around to a huge index.
  if (!row || *row < 1 || *row > folders.size()) return std::nullopt;
  return folders[*row - 1];
}

CardOutcome RunOnManagementFolder(int op, const std::string& folder, CardWindows& windows,
                                  FileChooser& chooser, MessageSink& messages,
                                  const AddFileServices& services) {
  std::string path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  platform::CardFiles& files = services.files ? *services.files : platform::SystemCardFiles();
  ArchiveScan scan;
  ReadArchive(path + kArchiveFileName, &scan, files);
  std::vector<std::string> names = ArchiveNames(scan);

  if (op == kOpClearCard) {
    // An archive whose records give no name but that is not empty (damaged
    // from its first record) still has something to delete: the add refuses
    // a damaged archive and asks for exactly this clear.
    if (names.empty() && scan.empty()) {
      messages.Show(Tr(msg::kNothingToDelete));
      return CardOutcome::kDone;
    }
    windows.ShowStoredFiles(msg::ConfirmFilesCaption(op), msg::ConfirmFilesLabel(op), names);
    // Only Yes goes on to delete; No and Cancel both end here with the archive untouched.
    if (messages.AskYesNoCancel(Tr(msg::kReallyDelete)) != Answer::kYes) {
      messages.Show(Tr(msg::kCancelled));
      return CardOutcome::kCancelled;
    }
    // ClearArchive shows its own success or failure message, so none is added here.
    return ClearArchive(path, messages, files) ? CardOutcome::kDone : CardOutcome::kFailed;
  }

  if (!names.empty())
    windows.ShowStoredFiles(msg::ConfirmFilesCaption(op), msg::ConfirmFilesLabel(op), names);
  AddFileResult r = ChooseAndAddFile(op, path, names, chooser, messages, services);
  switch (r.outcome) {
    case AddOutcome::kAdded:
      return CardOutcome::kDone;
    case AddOutcome::kCancelled:
      // With pathRefused set, a cancelled add counts as failed.
      return r.pathRefused ? CardOutcome::kFailed : CardOutcome::kCancelled;
    case AddOutcome::kFailed:
      break;
  }
  return CardOutcome::kFailed;
}

bool RefuseWhenWriteProtected(bool writeProtected, MessageSink& messages) {
  if (writeProtected) messages.Show(Tr(msg::kUsbWriteProtected), MessageIcon::kStop);
  return writeProtected;
}

CardOutcome RunCardOperation(const CardOperation& operation, CardWindows& windows,
                             FileChooser& chooser, MessageSink& messages,
                             const AddFileServices& services) {
  // Comes before the folder search, so a refused operation neither looks for folders nor opens a
  // card window.
  if (RefuseWhenWriteProtected(operation.writeProtected, messages)) return CardOutcome::kRefused;
  // Calling an unset std::function would throw, hence the test.
  std::vector<std::string> folders =
      operation.findFolders ? operation.findFolders() : FindManagementFolders();
  std::optional<std::string> folder =
      SelectManagementFolder(operation.op, folders, windows, messages);
  // SelectManagementFolder returns nothing both when there are no folders and when the user
  // cancels; the empty list tells the two apart.
  if (!folder) return folders.empty() ? CardOutcome::kFailed : CardOutcome::kCancelled;
  return RunOnManagementFolder(operation.op, *folder, windows, chooser, messages, services);
}

}  // namespace mrv
