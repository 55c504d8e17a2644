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
#include "platform/path_checks.h"
#include "shell/book_font.h"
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
  Answer AskYesNoCancel(std::string_view text) override { return errors_.AskYesNoCancel(text); }

 private:
  TerminalMessages errors_;
};

int Run(const std::vector<std::string>& argv) {
  Args args(argv, {"from-book", "subbook"}, {});
  if (!args.ok()) return UsageError("font", args.error());
  const std::optional<std::string> book = args.Value("from-book");
  if (!book && args.Value("subbook")) return UsageError("font", "--subbook needs --from-book");
  const size_t count = args.positionals().size();
  if (book ? count < 1 || count > 2 : count != 2)
    return UsageError("font", book ? "DEST is needed" : "SOURCE and DEST are needed");
  const std::string source = count == 2 ? args.positionals()[0] : std::string();
  const std::string dest = WithExtension(args.positionals()[count - 1], ".mvf");

  FontMessages messages;
  const std::string bookFile = book ? EpwingCatalogPath(*book) : std::string();
  for (auto [path, input] :
       {std::pair{&source, true}, std::pair{&dest, false}, std::pair{&bookFile, true}}) {
    if (path->empty()) continue;
    std::string check = CheckPathForCommandLine(*path, input);
    if (!check.empty()) {
      messages.Show(check, MessageIcon::kStop);
      return kExitFailure;
    }
  }
  // A font conversion has no cancel and takes a moment: Ctrl-C waits for its
  // end, so that no temporary file beside DEST is left behind.
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  sigprocmask(SIG_BLOCK, &stop, &previous);
  ProgressBar bar;
  bool ok =
      book ? ConvertBookFont(*book, args.Value("subbook").value_or(""), source, dest, bar, messages)
           : ConvertFontFile(source, dest, bar, messages);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ok ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration({"font", kUsage, &Run});

}  // namespace
}  // namespace mrv::cli
