// The one way operations "show" a message or ask a question. The desktop
// front end shows modal boxes; the command line writes to stderr and asks on
// the terminal; tests record what was shown and answer from a script.
// Texts are UTF-8; lines are joined with CR LF as in the message boxes.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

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
  // A Yes/No box whose default is No (Enter answers No): for going on with
  // what is most likely the wrong file. The command line answers it from its
  // options. A sink that has no such box asks as AskYesNo does.
  virtual Answer AskYesNoDefaultNo(std::string_view text) { return AskYesNo(text); }
  // A Yes/No/Cancel box.
  virtual Answer AskYesNoCancel(std::string_view text) = 0;
};

// Shows a failure's message as it is, in an OK-only box with icon (the stop
// sign unless told otherwise); nothing for an OK status.
inline void ShowStatus(MessageSink& sink, const Status& status,
                       MessageIcon icon = MessageIcon::kStop) {
  if (!status.ok()) sink.Show(status.message(), icon);
}

}  // namespace mrv
