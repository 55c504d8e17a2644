// Choosing the file to add and the questions around it: the file dialog, the
// path check, the file's kind (only the viewer's own .mrv and .mvf files go
// onto the card), the duplicate-name question, the card check, the add itself
// and the closing message. The dialogs are asked for through interfaces, so
// the same decisions serve the desktop windows and the command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/operation.h"
#include "platform/card_files.h"
#include "platform/message_sink.h"

namespace mrv {

struct OpenFileRequest {
  std::string title;
  std::string filterName;
  std::string pattern;
  std::string initialFolder;
};

// The open-file dialog of operation 8 or 9, starting in the desktop folder.
OpenFileRequest AddFileDialog(int op, const std::string& desktopFolder);

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const OpenFileRequest& request) = 0;
};

enum class AddOutcome { kAdded, kCancelled, kFailed };

struct AddFileResult {
  AddOutcome outcome = AddOutcome::kCancelled;
  // A chosen path was refused by the path check at least once.
  bool pathRefused = false;
};

struct AddFileServices {
  // The input-file check: OK when the path may be used, else the refusal.
  std::function<Status(const std::string& path)> checkPath;
  // Runs the add in the progress window; true when the record was stored.
  std::function<bool(const std::string& inPath, const std::string& archivePath)> addToCard;
  platform::CardFiles* files = nullptr;
  std::string desktopFolder;
};

// The services of the real system: CheckFilePath, AppendFileToArchive with
// a progress bar nobody watches, the real files and desktop folder.
AddFileServices SystemAddFileServices();

// Lets the user choose a file for the management folder's archive, whose
// stored names are storedNames, checks it and adds it. Reports every outcome
// to the user itself.
AddFileResult ChooseAndAddFile(int op, const std::string& managementFolder,
                               const std::vector<std::string>& storedNames, FileChooser& chooser,
                               MessageSink& messages, const AddFileServices& services);

}  // namespace mrv
