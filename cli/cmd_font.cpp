// mrvtool font: one font conversion, BDF (by its .bdf name) or unifont.hex to
// the viewer's font file.
#include <signal.h>

#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/terminal_messages.h"
#include "fonts/font_conversion.h"
#include "platform/translation.h"
#include "shell/conversion_chain.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage = TrNoop(
    "mrvtool font SOURCE DEST\n"
    "    SOURCE: 8x16 または 16x16 のセルの BDF フォント (*.bdf)、または unifont.hex ファイル。\n"
    "    DEST は \".mvf\" で終わらなければ \".mvf\" が付きます");

// The font chain's questions, answered by SOURCE and DEST.
class FontAnswers : public ConversionAnswers {
 public:
  FontAnswers(std::string source, std::string dest, MessageSink& messages)
      : source_(std::move(source)), dest_(std::move(dest)), messages_(messages) {}

  Status ChooseSource(const FileDialogRequest&, std::string* path) override {
    *path = source_;
    return Status::Ok();
  }
  Status ChooseResult(const FileDialogRequest&, const Status& refused, std::string* path) override {
    if (!refused.ok()) return refused;  // DEST is given once
    *path = dest_;
    return Status::Ok();
  }
  Status SelectLocale(ConversionRequest&, const std::optional<XDXFLanguageCodes>&) override {
    return Unasked();
  }
  Status SelectSheet(const std::string&, SheetChoice*) override { return Unasked(); }
  Status RunConversion(const ConversionRequest&) override { return Unasked(); }

  Status ConvertFont(const std::string& inPath, const std::string& outPath) override {
    // A font conversion has no cancel and takes a moment: Ctrl-C waits for
    // its end, so that no temporary file beside DEST is left behind.
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    sigprocmask(SIG_BLOCK, &stop, &previous);
    ProgressBar bar;
    bool ok = ConvertFontFile(inPath, outPath, bar, messages_);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // A failure has been shown by the conversion.
    return ok ? Status::Ok() : Status::Error(StatusCode::kIo, "");
  }

 private:
  // The font chain asks none of the dictionary questions.
  static Status Unasked() { return Status::Error(StatusCode::kUnsupported, ""); }
  std::string source_, dest_;
  MessageSink& messages_;
};

int Run(const std::vector<std::string>& argv) {
  Args args("font", argv, {});
  if (args.done()) return args.exitCode();
  if (args.positionals().size() != 2)
    return UsageError("font", Tr("SOURCE と DEST を指定してください"));

  TerminalMessages messages;
  FontAnswers answers(args.positionals()[0], args.positionals()[1], messages);
  DispatcherSystem system = SystemDispatcherServices();
  system.checkPath = CheckPathForCommandLine;
  return ExitCodeOf(RunConversionChain(kOpFont, FileDialogRequest(), answers, messages, system));
}

const CommandRegistration kRegistration({"font", kUsage, &Run});

}  // namespace
}  // namespace mrv::cli
