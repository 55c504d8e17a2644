// Message boxes and the MessageSink of the windows.
//
// Every box of the program goes through MessageBox::Show, which shows a
// modal box with Japanese buttons on the GUI thread. A test switches it to
// scripted answers instead: OK-only boxes are recorded and closed at once,
// questions take the next scripted answer (キャンセル when none is left).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <deque>
#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace mrv::gui {

// kYesNoDefaultNo: はい and いいえ with いいえ the default button.
enum class Buttons { kOk, kYesNo, kYesNoCancel, kYesNoDefaultNo };

struct ShownMessage {
  std::string text;  // as the core gave it (UTF-8, CR LF)
  MessageIcon icon = MessageIcon::kNone;
  Buttons buttons = Buttons::kOk;
  QString over;  // object name of the window the box was shown over
};

class MessageBox {
 public:
  // Shows the box over parent (the active modal window when nullptr) and
  // returns the button pressed. GUI thread only.
  static Answer Show(QWidget* parent, const std::string& text, MessageIcon icon, Buttons buttons);

  // Sets up a box as Show shows it: title, icon, text, Japanese buttons.
  static void Configure(QMessageBox& box, const std::string& text, MessageIcon icon,
                        Buttons buttons);

  // Scripted answers for tests.
  static void SetScripted(bool scripted);
  static void SetNextAnswer(Answer answer);
  // Every box shown since the last call, then forgotten.
  static std::vector<ShownMessage> TakeShown();
};

// Shows the core's messages and questions as modal boxes. Callable from any
// thread: a worker's call is carried to the GUI thread and waits there for
// the box to close.
class GuiMessageSink : public MessageSink {
 public:
  explicit GuiMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
  void Show(std::string_view text, MessageIcon icon = MessageIcon::kNone) override;
  Answer AskYesNo(std::string_view text) override;
  Answer AskYesNoDefaultNo(std::string_view text) override;
  Answer AskYesNoCancel(std::string_view text) override;

 private:
  Answer OnGuiThread(std::string_view text, MessageIcon icon, Buttons buttons);
  QWidget* parent_;
};

}  // namespace mrv::gui
