// The mode window's operations and the chain of dialogs and windows that
// "次へ" runs for each of them. The chain decides everything: which dialog
// comes next, what it shows, which check refuses what and with which
// message. The windows come in through DispatcherWindows, so the desktop
// front end shows them and a test answers them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/conversion_run.h"
#include "pipeline/operation.h"
#include "platform/message_sink.h"

namespace mrv {

// One option of the mode window, in the window's order.
enum class ModeOption {
  kPdicPlain,
  kPdic1Line,
  kPdic2Line,
  kEdict,
  kCedict,
  kXdxf,
  kXls,
  kOtherFormat,  // StarDict, dictd, tab-separated or CSV text
  kUnifontHex,
  kBdf,
  kAddToSd,
  kCopyFontToSd,
  kClearSd,
};
inline constexpr int kModeOptionCount = 13;

// The operation number of an option: 0 to 6 and 11 the conversions, 7 the
// font conversion, 8 to 10 the card operations.
int ModeOfOption(ModeOption option);

// The help page of an option and its address under the help site.
const char* HelpPageOfOption(ModeOption option);
std::string HelpPageAddress(ModeOption option);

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

// The source dialog of an option (modes 0 to 7).
FileDialogRequest OpenDialogFor(ModeOption option);
// The result dialog of a mode (0 to 7).
FileDialogRequest SaveDialogFor(int mode, const std::string& initialFolder,
                                const std::string& defaultName);
// ".mrv" for modes 0 to 6, ".mvf" for mode 7.
const char* ResultExtension(int mode);

// The windows the chain opens. Each blocks until its window has closed.
class DispatcherWindows {
 public:
  virtual ~DispatcherWindows() = default;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) = 0;
  // The kind and language window: true when confirmed; the LCIDs and the
  // readings flag are in and out, changed only then.
  virtual bool SelectLocale(int mode, int32_t& wordLocale, int32_t& meaningLocale,
                            bool& makeYomi) = 0;
  // Mode 6: the sheet and column window; true when a choice was confirmed.
  virtual bool SelectSheet(const std::string& inPath, SheetChoice& sheet) = 0;
  // The conversion window, from start to its closing message.
  virtual void RunConversion(const ConversionRequest& request) = 0;
  // The font conversion window.
  virtual void ConvertFont(const std::string& inPath, const std::string& outPath) = 0;
  // The card windows, from the folder choice on (operations 8 to 10).
  virtual void RunCardOperation(int op) = 0;
};

// What the chain asks of the system; tests replace single entries.
struct DispatcherSystem {
  std::function<bool()> isUsbWriteProtected;
  std::function<std::string()> desktopFolder;
  // Whether conversions of a mode can be made here.
  std::function<bool(int mode)> modeSupported;
  std::function<void()> deleteTempFiles;
};
DispatcherSystem SystemDispatcherServices();

enum class DispatchOutcome {
  kDone,       // the operation's window ran; it reported the outcome itself
  kRefused,    // a check stopped the chain with its message
  kCancelled,  // a dialog or window was cancelled
};

// The chain of "次へ" for the selected option. Every way out leaves the
// caller's window as it was, ready for another try.
DispatchOutcome RunDispatcher(ModeOption option, DispatcherWindows& windows, MessageSink& messages,
                              const DispatcherSystem& system = SystemDispatcherServices());

namespace dispatcher_texts {
extern const char* const kCancelled;
}

}  // namespace mrv
