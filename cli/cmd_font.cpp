// mrvtool font: one font conversion, BDF (by its .bdf name) or unifont.hex to
// the viewer's font file. The count message goes to stdout, every other
// message to stderr.
#include <signal.h>

#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/terminal_messages.h"
#include "fonts/font_conversion.h"
#include "shell/book_font.h"
#include "shell/conversion_chain.h"
#include "shell/conversion_options.h"
#include "shell/epwing_choice.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage =
    "mrvtool font SOURCE DEST\n"
    "mrvtool font --from-book BOOK [--subbook N|NAME] [SOURCE] DEST\n"
    "    SOURCE: a BDF font (*.bdf) with 8x16 or 16x16 cells, or a unifont.hex file;\n"
    "    DEST gets \".mvf\" appended unless it ends so. --from-book: the external\n"
    "    characters of an EPWING book's subbook (default: the first) at the code\n"
    "    points its dictionary uses, added to SOURCE's glyphs when it is given";

const Option kOptions[] = {
    {"from-book", 0, "BOOK", "the external characters of an EPWING book (its folder or CATALOGS)"},
    {"subbook", 0, "N|NAME", "with --from-book: the subbook, by number from 1 or by title"},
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

// The count message is the result; failures are errors.
class FontMessages : public MessageSink {
 public:
  void Show(std::string_view text, MessageIcon icon) override {
    if (icon == MessageIcon::kInformation) {
      std::cout << ToTerminalLines(text) << "\n" << std::flush;
    } else {
      errors_.Show(text, icon);
    }
  }
  Answer AskYesNo(std::string_view text) override { return errors_.AskYesNo(text); }
  Answer AskYesNoDefaultNo(std::string_view text) override {
    return errors_.AskYesNoDefaultNo(text);
  }
  Answer AskYesNoCancel(std::string_view text) override { return errors_.AskYesNoCancel(text); }

 private:
  TerminalMessages errors_;
};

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
  if (!book && args.Value("subbook")) return UsageError("font", "--subbook needs --from-book");
  const size_t count = args.positionals().size();
  if (book ? count < 1 || count > 2 : count != 2)
    return UsageError("font", book ? "DEST is needed" : "SOURCE and DEST are needed");

  FontMessages messages;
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
