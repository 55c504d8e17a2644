// The command line's MessageSink: every message and question goes to
// stderr, its first line after "mrvtool: "; questions are asked on the
// terminal, or answered by --yes. Standard output is left to the results.
// The questions whose default is No (a source that is most likely the
// wrong file) are not asked: the text is said, and the answer is No, or
// Yes when the command was given --force.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/message_sink.h"
#include "shell/printable_text.h"

namespace mrv::cli {

class TerminalMessages : public MessageSink {
 public:
  // assumeYes: every question is answered yes without asking.
  // force: the questions whose default is No are answered yes.
  explicit TerminalMessages(bool assumeYes = false, bool force = false)
      : assumeYes_(assumeYes), force_(force) {}
  void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) override;
  Answer AskYesNo(std::string_view text) override;
  Answer AskYesNoDefaultNo(std::string_view text) override;
  Answer AskYesNoCancel(std::string_view text) override;

 private:
  Answer Ask(std::string_view text, bool withCancel);
  bool assumeYes_;
  bool force_;
};

// Passes messages on to inner, first clearing a progress line drawn on
// stderr (or calling beforeMessage, which does what the progress needs);
// with hideInformation, information messages are dropped (--quiet).
class ProgressLineMessages : public MessageSink {
 public:
  ProgressLineMessages(MessageSink& inner, bool clearLine, bool hideInformation = false);
  ProgressLineMessages(MessageSink& inner, std::function<void()> beforeMessage,
                       bool hideInformation)
      : inner_(inner),
        beforeMessage_(std::move(beforeMessage)),
        hideInformation_(hideInformation) {}
  void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) override;
  Answer AskYesNo(std::string_view text) override;
  Answer AskYesNoDefaultNo(std::string_view text) override;
  Answer AskYesNoCancel(std::string_view text) override;

 private:
  void ClearLine();
  MessageSink& inner_;
  std::function<void()> beforeMessage_;  // may be empty
  bool hideInformation_;
};

// CR LF and lone CR as LF, for the terminal; every other control character
// is made visible (shell/printable_text.h), since messages quote names from
// cards and files.
std::string ToTerminalLines(std::string_view text);

// text as a message of the program: "mrvtool: " and its terminal lines.
std::string MessageLines(std::string_view text);

// Text from a card or a file, safe to print: one line, or lines kept.
std::string PrintableUtf16(const std::u16string& text, LineBreaks breaks = LineBreaks::kShown);

// A language as "name (LCID)", the name in the language of the messages;
// unknown stands for the name when the language table has no row for the
// LCID.
std::string LanguageText(int32_t lcid, std::string_view unknown);

// A fault of a file on stderr, named by the file and, when position is not
// -1, by its byte offset. Returns kExitFailure.
int ShowFault(const std::string& path, std::string_view message, int64_t position = -1);

// True when standard input and standard error are terminals.
bool IsInteractive();

}  // namespace mrv::cli
