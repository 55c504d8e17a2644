// A message sink for tests and benchmarks: records what was shown and asked,
// and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_sink.h"

namespace mrv {

// Records every message; answers questions from a queue (kCancel when empty).
class RecordingMessageSink : public MessageSink {
 public:
  void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) override {
    shown.emplace_back(text);
    icons.push_back(icon);
  }
  Answer AskYesNo(std::string_view text) override { return Ask(text); }
  // Recorded in asked like the others, and also in askedDefaultNo.
  Answer AskYesNoDefaultNo(std::string_view text) override {
    askedDefaultNo.emplace_back(text);
    return Ask(text);
  }
  Answer AskYesNoCancel(std::string_view text) override { return Ask(text); }

  std::vector<std::string> shown;
  std::vector<MessageIcon> icons;
  std::vector<std::string> asked;
  std::vector<std::string> askedDefaultNo;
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
