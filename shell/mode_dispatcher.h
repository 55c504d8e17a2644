// The mode window's operations and the chain of dialogs and windows that
// "次へ" runs for each of them. The chain decides everything: which dialog
// comes next, what it shows, which check refuses what and with which
// message (the conversions' part is RunConversionChain, which the command
// line runs as well). The windows come in through DispatcherWindows, so the
// desktop front end shows them and a test answers them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/conversion_run.h"
#include "pipeline/operation.h"
#include "platform/message_sink.h"
#include "shell/conversion_chain.h"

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
  kEpwing,
  kUnifontHex,
  kBdf,
  kAddToSd,
  kCopyFontToSd,
  kClearSd,
};
inline constexpr int kModeOptionCount = 14;

// The operation number of an option: 0 to 6, 11 and 12 the conversions, 7 the
// font conversion, 8 to 10 the card operations.
int ModeOfOption(ModeOption option);

// The help page of an option (the name of its page, without extension) and
// its address under a help site ("https://host").
const char* HelpPageOfOption(ModeOption option);
std::string HelpPageAddress(std::string_view site, ModeOption option);

// The source dialog of an option (modes 0 to 7).
FileDialogRequest OpenDialogFor(ModeOption option);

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
  // An EPWING book of several subbooks: the one to convert (0-based, into
  // titles), or nothing when cancelled.
  virtual std::optional<size_t> SelectSubbook(const std::vector<std::string>& titles) {
    (void)titles;
    return 0;
  }
  // After an EPWING conversion of a subbook with external characters: the
  // box with text and the check box "外字をフォントファイルにする";
  // whether it was ticked.
  virtual bool AskForBookFont(const std::string& text) {
    (void)text;
    return false;
  }
};

enum class DispatchOutcome {
  kDone,       // the operation's window ran; it reported the outcome itself
  kRefused,    // a check stopped the chain with its message
  kCancelled,  // a dialog or window was cancelled
};

// The chain of "次へ" for the selected option. Every way out leaves the
// caller's window as it was, ready for another try.
DispatchOutcome RunDispatcher(ModeOption option, DispatcherWindows& windows, MessageSink& messages,
                              const DispatcherSystem& system = SystemDispatcherServices());

}  // namespace mrv
