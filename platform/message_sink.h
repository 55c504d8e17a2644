// The one way operations "show" a message or ask a question. The desktop
// front end shows modal boxes; the command line writes to stderr and asks on
// the terminal; tests record what was shown and answer from a script.
// Texts are UTF-8; lines are joined with CR LF as in the message boxes.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

enum class MessageIcon { kNone, kStop, kQuestion, kInformation };
enum class Answer { kOk, kYes, kNo, kCancel };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // An OK-only box.
  virtual void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) = 0;
  // A Yes/No box; kCancel when no answer can be had.
  virtual Answer AskYesNo(std::string_view text) = 0;
  // A Yes/No/Cancel box.
  virtual Answer AskYesNoCancel(std::string_view text) = 0;
};

// Records every message; answers questions from a queue (kCancel when empty).
class RecordingMessageSink : public MessageSink {
 public:
  void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) override {
    shown.emplace_back(text);
    icons.push_back(icon);
  }
  Answer AskYesNo(std::string_view text) override { return Ask(text); }
  Answer AskYesNoCancel(std::string_view text) override { return Ask(text); }

  std::vector<std::string> shown;
  std::vector<MessageIcon> icons;
  std::vector<std::string> asked;
  std::deque<Answer> answers;

 private:
  Answer Ask(std::string_view text) {
    asked.emplace_back(text);
    if (answers.empty()) return Answer::kCancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace mrv
