// The open and save dialogs. A test scripts the next chosen path (or a
// cancel) instead of a person choosing; the requests are recorded.
#pragma once

#include <QFileDialog>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "sdcard/add_file.h"
#include "shell/mode_dispatcher.h"

namespace mrv::gui {

class FileDialog {
 public:
  // The chosen path, or nothing when cancelled. The open dialog's path has
  // no leading or trailing spaces.
  static std::optional<std::string> GetOpenFileName(QWidget* parent,
                                                    const FileDialogRequest& request);
  static std::optional<std::string> GetSaveFileName(QWidget* parent,
                                                    const FileDialogRequest& request);

  // Sets up a dialog as GetOpenFileName and GetSaveFileName show it.
  static void Configure(QFileDialog& dialog, const FileDialogRequest& request, bool save);

  // Scripted choices for tests: each dialog takes the next one; nullopt is
  // a cancel, and so is an empty script.
  static void SetScripted(bool scripted);
  static void SetNextFileName(std::optional<std::string> path);
  // The requests of the dialogs shown since the last call, then forgotten.
  static std::vector<FileDialogRequest> TakeRequests();
};

// The card add's file choice over FileDialog.
class DialogFileChooser : public FileChooser {
 public:
  explicit DialogFileChooser(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> ChooseFile(const OpenFileRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace mrv::gui
