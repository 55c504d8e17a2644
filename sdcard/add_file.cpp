/*
 * Leads the user from the file dialog to a stored record. ChooseAndAddFile repeats the dialog
 * until a path passes the checks and the duplicate question, or the user cancels; only then does
 * it look at the archive and run the add. The dialogs, files and checks come in through
 * FileChooser, MessageSink and AddFileServices, with SystemAddFileServices supplying the real
 * ones.
 */
#include "sdcard/add_file.h"

#include "pipeline/progress_bar.h"
#include "platform/path_checks.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "sdcard/archive_format.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_file_check.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"

namespace mrv {
namespace {

namespace msg = card_messages;

enum class DuplicateAnswer { kAdd, kChooseAgain, kCancel };

DuplicateAnswer AskAboutDuplicates(const std::string& chosenPath,
                                   const std::vector<std::string>& storedNames,
                                   MessageSink& messages) {
  // Stored names carry no folder, so only the part after the last slash is compared, both sides in
  // upper case.
  size_t slash = chosenPath.find_last_of('/');
  std::u16string name = UpperCaseName(platform::Utf8ToUtf16(
      slash == std::string::npos ? chosenPath : chosenPath.substr(slash + 1)));
  bool chooseAgain = false;
  // Every stored copy of the name asks once, so that the user sees how many
  // there already are.
  for (const std::string& stored : storedNames) {
    if (UpperCaseName(platform::Utf8ToUtf16(stored)) != name) continue;
    Answer a = messages.AskYesNoCancel(Tr(msg::kDuplicateName));
    // kOk is handled like a cancel; only kYes and kNo let the questions go on.
    if (a == Answer::kCancel || a == Answer::kOk) return DuplicateAnswer::kCancel;
    // A No does not end the loop: the remaining copies still ask, and a cancel at one of them
    // outweighs it.
    if (a == Answer::kNo) chooseAgain = true;
  }
  return chooseAgain ? DuplicateAnswer::kChooseAgain : DuplicateAnswer::kAdd;
}

}  // namespace

// Any op other than kOpAddFont gets the .mrv dialog.
OpenFileRequest AddFileDialog(int op, const std::string& desktopFolder) {
  OpenFileRequest r;
  r.initialFolder = desktopFolder;
  if (op == kOpAddFont) {
    r.title = "SDカードに追加する変換後のファイル(*.mvf)を指定してください。";
    r.filterName = "携帯電話用辞書フォント (*.mvf)";
    r.pattern = "*.mvf";
  } else {
    r.title = "SDカードに追加する変換後のファイル(*.mrv)を指定してください。";
    r.filterName = "携帯電話用オフライン辞書ファイル (*.mrv)";
    r.pattern = "*.mrv";
  }
  return r;
}

// addToCard stays empty here, which makes ChooseAndAddFile call AppendFileToArchive directly.
AddFileServices SystemAddFileServices() {
  AddFileServices s;
  s.checkPath = [](const std::string& path) { return CheckFilePath(path, true); };
  s.files = &platform::SystemCardFiles();
  s.desktopFolder = GetDesktopFolder();
  return s;
}

AddFileResult ChooseAndAddFile(int op, const std::string& managementFolder,
                               const std::vector<std::string>& storedNames, FileChooser& chooser,
                               MessageSink& messages, const AddFileServices& services) {
  AddFileResult result;
  std::string folder = managementFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string archivePath = folder + kArchiveFileName;
  const OpenFileRequest dialog = AddFileDialog(op, services.desktopFolder);
  platform::CardFiles& files = services.files ? *services.files : platform::SystemCardFiles();

  std::string chosen;
  for (;;) {
    std::optional<std::string> path = chooser.ChooseFile(dialog);
    if (!path) {
      messages.Show(Tr(msg::kCancelled));
      result.outcome = AddOutcome::kCancelled;
      return result;
    }
    Status refusal = services.checkPath ? services.checkPath(*path) : Status::Ok();
    // The card check runs only on a path the first check let through, so one refusal is shown per
    // choice.
    if (refusal.ok()) refusal = CheckCardFile(op, *path, files);
    if (!refusal.ok()) {
      ShowStatus(messages, refusal, MessageIcon::kNone);
      // Stays set through later rounds, so a result of kAdded can still carry it.
      result.pathRefused = true;
      continue;
    }
    DuplicateAnswer answer = AskAboutDuplicates(*path, storedNames, messages);
    if (answer == DuplicateAnswer::kCancel) {
      messages.Show(Tr(msg::kCancelled));
      result.outcome = AddOutcome::kCancelled;
      return result;
    }
    if (answer == DuplicateAnswer::kChooseAgain) continue;
    chosen = *path;
    break;
  }

  // Only kFailed stops here; any other answer, such as for an archive that does not exist yet,
  // goes on to the add.
  if (files.LookUp(archivePath) == platform::PathLookup::kFailed) {
    messages.Show(Tr(msg::kCardAccessFailed));
    result.outcome = AddOutcome::kFailed;
    return result;
  }

  bool added = false;
  if (services.addToCard) {
    added = services.addToCard(chosen, archivePath);
  } else {
    ProgressBar bar;
    added = AppendFileToArchive(chosen, archivePath, bar, messages, files);
  }
  // No message is shown at this point, so the add step has to report its own failure, as
  // AppendFileToArchive can through messages.
  if (!added) {
    result.outcome = AddOutcome::kFailed;
    return result;
  }
  messages.Show(msg::Added(chosen));
  result.outcome = AddOutcome::kAdded;
  return result;
}

}  // namespace mrv
