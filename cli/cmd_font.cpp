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
#include "shell/conversion_options.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage =
    "mrvtool font SOURCE DEST\n"
    "    SOURCE: a BDF font (*.bdf) with 8x16 or 16x16 cells, or a unifont.hex file;\n"
    "    DEST gets \".mvf\" appended unless it ends so";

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
  Args args(argv, {}, {});
  if (!args.ok()) return UsageError("font", args.error());
  if (args.positionals().size() != 2) return UsageError("font", "SOURCE and DEST are needed");
  const std::string source = args.positionals()[0];
  const std::string dest = WithExtension(args.positionals()[1], ".mvf");

  FontMessages messages;
  for (auto [path, input] : {std::pair{&source, true}, std::pair{&dest, false}}) {
    Status check = CheckPathForCommandLine(*path, input);
    if (!check.ok()) {
      ShowStatus(messages, check);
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
  bool ok = ConvertFontFile(source, dest, bar, messages);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ok ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration({"font", kUsage, &Run});

}  // namespace
}  // namespace mrv::cli
