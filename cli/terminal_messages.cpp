/*
 * Writes messages and questions to standard error and turns flags or typed lines into an Answer.
 * TerminalMessages sends its two ordinary questions through Ask, while the default-No question is
 * settled by force_ alone and never reads input. ProgressLineMessages wraps another sink and runs
 * its callback before forwarding, so that text does not land on a drawn progress line.
 */
#include "cli/terminal_messages.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "cli/command.h"
#include "languages/language_codes.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "shell/printable_text.h"

namespace mrv::cli {

std::string ToTerminalLines(std::string_view text) {
  return PrintableText(text, LineBreaks::kKept);
}

std::string MessageLines(std::string_view text) { return "mrvtool: " + ToTerminalLines(text); }

std::string PrintableUtf16(const std::u16string& text, LineBreaks breaks) {
  return PrintableText(platform::Utf16ToUtf8(text), breaks);
}

std::string LanguageText(int32_t lcid, std::string_view unknown) {
  std::string name = LanguageNameForMessages(lcid);
  // The number follows in both cases, so a language without a name can still be identified.
  return (name.empty() ? std::string(unknown) : name) + " (" + std::to_string(lcid) + ")";
}

int ShowFault(const std::string& path, std::string_view message, int64_t position) {
  const std::string file = PrintableText(path), text = ToTerminalLines(message);
  // Offset 0 is a real position and is printed; only negative values leave it out.
  std::cerr << "mrvtool: "
            << (position >= 0 ? Format(Tr("{1}: {2} ({3} バイト目)"), file, text, position)
                              : file + ": " + text)
            << "\n";
  return kExitFailure;
}

// Input must be able to answer and standard error must show the question; standard output may be
// redirected.
bool IsInteractive() { return ::isatty(0) && ::isatty(2); }

void TerminalMessages::Show(std::string_view text, MessageIcon) {
  std::cerr << MessageLines(text) << "\n" << std::flush;
}

Answer TerminalMessages::AskYesNo(std::string_view text) { return Ask(text, false); }
Answer TerminalMessages::AskYesNoCancel(std::string_view text) { return Ask(text, true); }

Answer TerminalMessages::AskYesNoDefaultNo(std::string_view text) {
  std::cerr << MessageLines(text) << "\n";
  // assumeYes_ is not consulted here, so --yes alone still gets No.
  if (force_) {
    std::cerr << Tr("-> はい (--force)") << "\n";
    return Answer::kYes;
  }
  std::cerr << "mrvtool: " << Tr("止めました。それでも変換するには --force を付けてください") << "\n";
  return Answer::kNo;
}

Answer TerminalMessages::Ask(std::string_view text, bool withCancel) {
  std::cerr << MessageLines(text) << "\n";
  // Checked before the terminal test, so --yes also works in scripts that have no terminal.
  if (assumeYes_) {
    std::cerr << Tr("-> はい (--yes)") << "\n";
    return Answer::kYes;
  }
  if (!IsInteractive()) {
    std::cerr << "mrvtool: "
              << Tr("答える端末がありません。はいと答えるには --yes を付けてください") << "\n";
    // Callers of AskYesNo must expect kCancel as well, both here and at end of input, although
    // that prompt does not offer it.
    return Answer::kCancel;
  }
  // Repeats until a line matches exactly: "Y", an empty line, or "c" when cancel is not offered
  // asks again. End of input has to leave the loop, since every later read would fail too.
  for (;;) {
    std::cerr << (withCancel ? Tr("はい [y] / いいえ [n] / キャンセル [c]: ")
                             : Tr("はい [y] / いいえ [n]: "));
    std::string line;
    if (!std::getline(std::cin, line)) return Answer::kCancel;
    if (line == "y" || line == "yes") return Answer::kYes;
    if (line == "n" || line == "no") return Answer::kNo;
    if (withCancel && (line == "c" || line == "cancel")) return Answer::kCancel;
  }
}

ProgressLineMessages::ProgressLineMessages(MessageSink& inner, bool clearLine, bool hideInformation)
    : inner_(inner), hideInformation_(hideInformation) {
  if (clearLine) beforeMessage_ = [] { std::cerr << "\r\033[K" << std::flush; };
}

void ProgressLineMessages::ClearLine() {
  // The callback is empty when clearLine was false, and calling an empty std::function throws.
  if (beforeMessage_) beforeMessage_();
}

void ProgressLineMessages::Show(std::string_view text, MessageIcon icon) {
  // Decided before clearing, so a dropped message leaves the progress line standing. Questions are
  // forwarded whatever hideInformation_ says.
  if (hideInformation_ && icon == MessageIcon::kInformation) return;
  ClearLine();
  inner_.Show(text, icon);
}

Answer ProgressLineMessages::AskYesNo(std::string_view text) {
  ClearLine();
  return inner_.AskYesNo(text);
}

Answer ProgressLineMessages::AskYesNoDefaultNo(std::string_view text) {
  ClearLine();
  return inner_.AskYesNoDefaultNo(text);
}

Answer ProgressLineMessages::AskYesNoCancel(std::string_view text) {
  ClearLine();
  return inner_.AskYesNoCancel(text);
}

}  // namespace mrv::cli
