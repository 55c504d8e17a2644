// mrvtool font: one font conversion, BDF (by its .bdf name) or unifont.hex to
// the viewer's font file.
#include <signal.h>

#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/terminal_messages.h"
#include "fonts/font_conversion.h"
#include "shell/book_font.h"
#include "platform/translation.h"
#include "shell/conversion_chain.h"
#include "shell/conversion_options.h"
#include "shell/epwing_choice.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage = TrNoop(
    "mrvtool font SOURCE DEST\n"
    "mrvtool font --from-book BOOK [--subbook N|NAME] [SOURCE] DEST\n"
    "    SOURCE: 8x16 または 16x16 のセルの BDF フォント (*.bdf)、または unifont.hex ファイル。\n"
    "    DEST は \".mvf\" で終わらなければ \".mvf\" が付きます。--from-book: EPWING の書籍の副本\n"
    "    (既定: 最初の副本) の外字を、その辞書が使うコードポイントに置きます。SOURCE があれば\n"
    "    そのグリフに加えます");

const Option kOptions[] = {
    {"from-book", 0, "BOOK", TrNoop("EPWING の書籍の外字 (書籍のフォルダーか CATALOGS)")},
    {"subbook", 0, "N|NAME", TrNoop("--from-book の副本 (1 からの番号か題名)")},
};

// A font conversion has no cancel and takes a moment: Ctrl-C waits for its
// end, so that no temporary file beside DEST is left behind.
void BlockStopSignals(sigset_t* stop, sigset_t* previous) {
  sigemptyset(stop);
  sigaddset(stop, SIGINT);
  sigaddset(stop, SIGTERM);
  sigaddset(stop, SIGHUP);
  sigprocmask(SIG_BLOCK, stop, previous);
}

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
    sigset_t stop, previous;
    BlockStopSignals(&stop, &previous);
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
  Args args("font", argv, kOptions);
  if (args.done()) return args.exitCode();
  const std::optional<std::string> book = args.Value("from-book");
  if (!book && args.Value("subbook")) return UsageError("font", Tr("--subbook には --from-book が必要です"));
  const size_t count = args.positionals().size();
  if (book ? count < 1 || count > 2 : count != 2)
    return UsageError("font", book ? Tr("DEST を指定してください") : Tr("SOURCE と DEST を指定してください"));

  TerminalMessages messages;
  if (!book) {
    FontAnswers answers(args.positionals()[0], args.positionals()[1], messages);
    DispatcherSystem system = SystemDispatcherServices();
    system.checkPath = CheckPathForCommandLine;
    return ExitCodeOf(RunConversionChain(kOpFont, FileDialogRequest(), answers, messages, system));
  }

  // A book's characters, added to SOURCE's glyphs when it is given.
  const std::string source = count == 2 ? args.positionals()[0] : std::string();
  const std::string dest = WithExtension(args.positionals()[count - 1], ResultExtension(kOpFont));
  const std::string bookFile = EpwingCatalogPath(*book);
  for (auto [path, input] :
       {std::pair{&source, true}, std::pair{&dest, false}, std::pair{&bookFile, true}}) {
    if (path->empty()) continue;
    Status check = CheckPathForCommandLine(*path, input);
    if (!check.ok()) {
      ShowStatus(messages, check);
      return ExitCodeOf(check);
    }
  }
  sigset_t stop, previous;
  BlockStopSignals(&stop, &previous);
  ProgressBar bar;
  bool ok = ConvertBookFont(*book, args.Value("subbook").value_or(""), source, dest, bar, messages);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ok ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration({"font", kUsage, &Run, kOptions});

}  // namespace
}  // namespace mrv::cli
