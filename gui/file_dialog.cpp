/*
 * Turns a file request into a configured Qt dialog and its outcome into an optional path, where
 * nullopt means cancelled. Open, save and the card add's chooser all meet in Run, which either
 * executes a dialog or, in scripted mode, logs the request and takes the next queued path. The
 * script is one static state for the whole program, so SetScripted has to come before any path is
 * queued, since it empties the queue.
 */
#include "gui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <deque>

#include "gui/window_layout.h"

namespace mrv::gui {
namespace {

// Paths are taken first in, first out; a queued nullopt stands for one cancel.
struct Script {
  bool scripted = false;
  std::deque<std::optional<std::string>> paths;
  std::vector<FileDialogRequest> requests;
};

Script& TheScript() {
  static Script script;
  return script;
}

// Qt reads a filter's patterns from its last parentheses: a description
// that does not end with its pattern gets it added.
QStringList NameFilters(const FileDialogRequest& request) {
  QStringList filters;
  for (const FileFilter& f : request.filters) {
    QString description = QString::fromStdString(f.description);
    const QString pattern = QString::fromStdString(f.pattern);
    // With pattern *.txt, "Text (*.txt)" stays as it is, while "Text" becomes "Text (*.txt)".
    if (!description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
      description += QStringLiteral(" (") + pattern + QLatin1Char(')');
    filters << description;
  }
  return filters;
}

std::optional<std::string> Run(QWidget* parent, const FileDialogRequest& request, bool save) {
  Script& script = TheScript();
  if (script.scripted) {
    // The request is logged before the answer is looked up, so cancelled dialogs are recorded too.
    script.requests.push_back(request);
    if (script.paths.empty()) return std::nullopt;
    std::optional<std::string> p = script.paths.front();
    script.paths.pop_front();
    return p;
  }
  // Without a parent the dialog goes over the modal window in front, if there is one.
  if (!parent) parent = QApplication::activeModalWidget();
  QFileDialog dialog(parent);
  FileDialog::Configure(dialog, request, save);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

// Strips spaces only, not tabs. For "  a b.txt " b is 2 and e is 8, so 7 characters remain: "a
// b.txt". A string of spaces alone gives an empty string.
std::string Trimmed(std::string s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

void FileDialog::Configure(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
  // Qt's own dialog: the same on every desktop, and translated by qtbase_ja.
  dialog.setWindowTitle(QString::fromStdString(request.title));
  if (!request.initialFolder.empty())
    dialog.setDirectory(QString::fromStdString(request.initialFolder));
  // With DontConfirmOverwrite the dialog accepts an existing file without asking, so a caller that
  // wants a question must put it itself.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets the user name a file that does not exist yet; ExistingFile refuses one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(NameFilters(request));
  // An open dialog ignores defaultName.
  if (save && !request.defaultName.empty())
    dialog.selectFile(QString::fromStdString(request.defaultName));
  dialog.setFont(WindowFont());
}

std::optional<std::string> FileDialog::GetOpenFileName(QWidget* parent,
                                                       const FileDialogRequest& request) {
  std::optional<std::string> p = Run(parent, request, false);
  // Trimming keeps the optional engaged: a path of spaces comes back as an empty string, not as a
  // cancel.
  if (p) p = Trimmed(*p);
  return p;
}

std::optional<std::string> FileDialog::GetSaveFileName(QWidget* parent,
                                                       const FileDialogRequest& request) {
  return Run(parent, request, true);
}

// Switching in either direction drops queued paths and recorded requests, so nothing leaks from
// one test into the next.
void FileDialog::SetScripted(bool scripted) {
  TheScript().scripted = scripted;
  TheScript().paths.clear();
  TheScript().requests.clear();
}

void FileDialog::SetNextFileName(std::optional<std::string> path) {
  TheScript().paths.push_back(std::move(path));
}

std::vector<FileDialogRequest> FileDialog::TakeRequests() {
  std::vector<FileDialogRequest> r;
  // The swap hands over the log and leaves an empty one behind.
  r.swap(TheScript().requests);
  return r;
}

std::optional<std::string> DialogFileChooser::ChooseFile(const OpenFileRequest& request) {
  FileDialogRequest r;
  r.title = request.title;
  r.filters = {{request.filterName, request.pattern}};
  r.initialFolder = request.initialFolder;
  return FileDialog::GetOpenFileName(parent_, r);
}

}  // namespace mrv::gui
