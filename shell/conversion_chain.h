// The chain of checks and decisions of a dictionary or font conversion, from
// the choice of the source to the run, written once for every front end:
// the mode window's "次へ" runs it over its dialogs and windows, the command
// line over its options and the terminal. The front end answers the
// chain's questions (ConversionAnswers); everything it decides is here:
// which check refuses what and with which message, the default result name,
// the extension, the preset languages, the sweep of the temporary files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "importers/epwing_import.h"
#include "importers/xdxf_header.h"
#include "pipeline/conversion_run.h"
#include "pipeline/operation.h"
#include "platform/message_sink.h"
#include "platform/status.h"

namespace mrv {

struct FileFilter {
  std::string description;  // shown as it is
  std::string pattern;      // "*.dic", or a whole file name such as "dict.xdxf"
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;  // the first is selected
  std::string initialFolder;        // "": the dialog's choice
  std::string defaultName;          // save dialog only
};

// The result dialog of a mode (0 to 7).
FileDialogRequest SaveDialogFor(int mode, const std::string& initialFolder,
                                const std::string& defaultName);
// ".mrv" for modes 0 to 6, ".mvf" for mode 7.
const char* ResultExtension(int mode);

// What the chains ask of the system; tests and front ends replace single
// entries.
struct DispatcherSystem {
  std::function<bool()> isUsbWriteProtected;
  std::function<std::string()> desktopFolder;
  // Whether conversions of a mode can be made here.
  std::function<bool(int mode)> modeSupported;
  std::function<void()> deleteTempFiles;
  // The check of a chosen path (input: the source; else the result);
  // CheckFilePath when unset.
  std::function<Status(const std::string& path, bool input)> checkPath;
};
DispatcherSystem SystemDispatcherServices();

// system.checkPath, or CheckFilePath when it is unset.
Status CheckPath(const DispatcherSystem& system, const std::string& path, bool input);

// The questions of the chain. Every answer is OK with its value filled in,
// kCancelled when the user cancelled, or another failure, which ends the
// chain as it is: the front end has reported it (the command line's usage
// errors).
class ConversionAnswers {
 public:
  virtual ~ConversionAnswers() = default;
  virtual Status ChooseSource(const FileDialogRequest& dialog, std::string* path) = 0;
  // The result's path, before the chain appends the extension. refused is
  // OK the first time; after the chain refused the last answer (and showed
  // why), it is that refusal: answer again, or give it back to end there.
  virtual Status ChooseResult(const FileDialogRequest& dialog, const Status& refused,
                              std::string* path) = 0;
  // Conversions: the languages and the readings, preset in request; declared
  // holds the codes an XDXF source declares.
  virtual Status SelectLocale(ConversionRequest& request,
                              const std::optional<XDXFLanguageCodes>& declared) = 0;
  // Mode 6: the sheet and columns.
  virtual Status SelectSheet(const std::string& inPath, SheetChoice* sheet) = 0;
  // The runs, which report their outcome to the user themselves.
  virtual Status RunConversion(const ConversionRequest& request) = 0;
  virtual Status ConvertFont(const std::string& inPath, const std::string& outPath) = 0;
  // Mode 11: which of the sources the user named (an OtherFormat), or 0
  // for the one the content shows; a source whose content is none of them
  // is refused only in the latter case.
  virtual int OtherFormatHint() const { return 0; }
  // Mode 12: the subbook to convert, as its index in subbooks (the first
  // when the front end does not ask).
  virtual Status SelectSubbook(const std::vector<EpwingSubbook>& subbooks, size_t* index) {
    (void)subbooks;
    *index = 0;
    return Status::Ok();
  }
  // After a book was converted whose subbook has external characters: text
  // asks whether to make their font; true to make it.
  virtual bool AskForBookFont(const std::string& text) {
    (void)text;
    return false;
  }
  // The font file of those characters, before the chain appends ".mvf".
  virtual Status ChooseFontResult(const FileDialogRequest& dialog, std::string* path) {
    (void)dialog;
    (void)path;
    return Status::Error(StatusCode::kCancelled, "");
  }
};

// The checks of a chosen source, in order: the path (system.checkPath), and
// for mode 6 the lock file of a spreadsheet application. OK or the first refusal, not shown.
Status CheckConversionSource(int mode, const std::string& path, const DispatcherSystem& system);

// The chain of mode (0 to 7) with openDialog as the source's dialog. Every
// outcome has been reported to the user when it returns: OK or the run's
// outcome after a run; kCancelled after a cancelled question (the cancel
// message shown unless the sheet window was cancelled, which says nothing);
// a refusal shown by the chain (mode not supported, a check of the source,
// a refused result given back); or the failed answer as its front end
// reported it. The temporary files are swept after a run and after a
// cancel.
Status RunConversionChain(int mode, const FileDialogRequest& openDialog, ConversionAnswers& answers,
                          MessageSink& messages,
                          const DispatcherSystem& system = SystemDispatcherServices());

namespace dispatcher_texts {
extern const char* const kCancelled;
}

}  // namespace mrv
