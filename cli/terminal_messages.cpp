#include "cli/terminal_messages.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "cli/command.h"
#include "languages/language_table.h"
#include "platform/text_codec.h"
#include "shell/printable_text.h"

namespace mrv::cli {

std::string ToTerminalLines(std::string_view text) {
  return PrintableText(text, LineBreaks::kKept);
}

std::string PrintableUtf16(const std::u16string& text, LineBreaks breaks) {
  return PrintableText(platform::Utf16ToUtf8(text), breaks);
}

std::string LanguageText(int32_t lcid, std::string_view unknown) {
  std::string name = GetLocaleName(lcid);
  return (name.empty() ? std::string(unknown) : name) + " (" + std::to_string(lcid) + ")";
}

int ShowFault(const std::string& path, std::string_view message, int64_t position) {
  std::cerr << "mrvtool: " << PrintableText(path) << ": " << ToTerminalLines(message);
  if (position >= 0) std::cerr << " (offset " << position << ")";
  std::cerr << "\n";
  return kExitFailure;
}

bool IsInteractive() { return ::isatty(0) && ::isatty(2); }

void TerminalMessages::Show(std::string_view text, MessageIcon icon) {
  // Results (completion, counts) are the command's output; the rest is news.
  std::ostream& out = icon == MessageIcon::kInformation ? std::cout : std::cerr;
  out << ToTerminalLines(text) << "\n";
  out.flush();
}

Answer TerminalMessages::AskYesNo(std::string_view text) { return Ask(text, false); }
Answer TerminalMessages::AskYesNoCancel(std::string_view text) { return Ask(text, true); }

Answer TerminalMessages::AskYesNoDefaultNo(std::string_view text) {
  std::cerr << ToTerminalLines(text) << "\n";
  if (force_) {
    std::cerr << "-> yes (--force)\n";
    return Answer::kYes;
  }
  std::cerr << "mrvtool: stopped; give --force to go on anyway\n";
  return Answer::kNo;
}

Answer TerminalMessages::Ask(std::string_view text, bool withCancel) {
  std::cerr << ToTerminalLines(text) << "\n";
  if (assumeYes_) {
    std::cerr << "-> yes (--yes)\n";
    return Answer::kYes;
  }
  if (!IsInteractive()) {
    std::cerr << "mrvtool: no terminal to answer on; give --yes to answer yes\n";
    return Answer::kCancel;
  }
  for (;;) {
    std::cerr << (withCancel ? "[y]es / [n]o / [c]ancel: " : "[y]es / [n]o: ");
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
  if (beforeMessage_) beforeMessage_();
}

void ProgressLineMessages::Show(std::string_view text, MessageIcon icon) {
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
