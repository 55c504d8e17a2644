/*
 * Turns the core's messages and questions into modal Qt boxes and the pressed button into an
 * Answer. A GuiMessageSink call goes through OnGuiThread, which changes to the GUI thread if
 * needed, to MessageBox::Show. That either builds a box with Configure and runs it or, in scripted
 * mode, records the call and answers from a queue. Queue and record form one process-wide Script
 * shared by all callers.
 */
#include "gui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "gui/window_layout.h"
#include "shell/product_settings.h"

namespace mrv::gui {
namespace {

struct Script {
  bool scripted = false;
  std::deque<Answer> answers;
  std::vector<ShownMessage> shown;
};

// Built on the first call and kept until the program ends. It has no lock, so it belongs to the
// GUI thread, where Show runs.
Script& TheScript() {
  static Script script;
  return script;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kStop:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Both directions empty the queue and the record, so answers are queued after switching on and
// TakeShown is called before switching off.
void MessageBox::SetScripted(bool scripted) {
  TheScript().scripted = scripted;
  TheScript().answers.clear();
  TheScript().shown.clear();
}

void MessageBox::SetNextAnswer(Answer answer) { TheScript().answers.push_back(answer); }

std::vector<ShownMessage> MessageBox::TakeShown() {
  std::vector<ShownMessage> shown;
  shown.swap(TheScript().shown);
  return shown;
}

void MessageBox::Configure(QMessageBox& box, const std::string& text, MessageIcon icon,
                           Buttons buttons) {
  box.setIcon(BoxIcon(icon));
  box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  box.setText(UiText(text));
  box.setFont(WindowFont());
  // The texts of the buttons do not depend on a translation being installed.
  auto add = [&box](QMessageBox::StandardButton b, const char* caption) {
    // addButton returns the standard button it made and only the caption changes, so exec() still
    // reports QMessageBox::Yes and the like. Buttons are added before setDefaultButton and
    // setEscapeButton, which ignore a button the box does not hold.
    box.addButton(b)->setText(QString::fromUtf8(caption));
  };
  switch (buttons) {
    case Buttons::kOk:
      add(QMessageBox::Ok, "OK");
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case Buttons::kYesNo:
    case Buttons::kYesNoDefaultNo:
      add(QMessageBox::Yes, "はい");
      add(QMessageBox::No, "いいえ");
      box.setDefaultButton(buttons == Buttons::kYesNo ? QMessageBox::Yes : QMessageBox::No);
      // Esc and the close box count as いいえ here, so dismissing the question declines it.
      box.setEscapeButton(QMessageBox::No);
      break;
    case Buttons::kYesNoCancel:
      add(QMessageBox::Yes, "はい");
      add(QMessageBox::No, "いいえ");
      add(QMessageBox::Cancel, "キャンセル");
      box.setDefaultButton(QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
}

Answer MessageBox::Show(QWidget* parent, const std::string& text, MessageIcon icon,
                        Buttons buttons) {
  // A box belongs over the window in front, whoever asked for it.
  if (QWidget* modal = QApplication::activeModalWidget()) parent = modal;
  if (!parent) parent = QApplication::activeWindow();
  Script& script = TheScript();
  if (script.scripted) {
    script.shown.push_back({text, icon, buttons, parent ? parent->objectName() : QString()});
    // An OK box takes nothing from the queue: with one kYes queued, an OK box, a question and a
    // second question return kOk, kYes and kCancel.
    if (buttons == Buttons::kOk) return Answer::kOk;
    if (script.answers.empty()) return Answer::kCancel;
    Answer a = script.answers.front();
    script.answers.pop_front();
    return a;
  }

  QMessageBox box(parent);
  Configure(box, text, icon, buttons);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    case QMessageBox::Ok:
      return Answer::kOk;
    default:
      return buttons == Buttons::kOk ? Answer::kOk : Answer::kCancel;
  }
}

Answer GuiMessageSink::OnGuiThread(std::string_view text, MessageIcon icon, Buttons buttons) {
  const std::string copy(text);
  // A blocking queued call to the caller's own thread would deadlock, so the GUI thread calls Show
  // directly.
  if (QThread::currentThread() == qApp->thread())
    return MessageBox::Show(parent_, copy, icon, buttons);
  // The worker waits for the answer; the GUI thread never waits for the
  // worker while a run goes on, so this cannot deadlock.
  Answer answer = Answer::kCancel;
  // Capturing by reference holds because this call returns only after the lambda has run on qApp's
  // thread, so copy and answer outlive it.
  QMetaObject::invokeMethod(
      qApp, [&] { answer = MessageBox::Show(parent_, copy, icon, buttons); },
      Qt::BlockingQueuedConnection);
  return answer;
}

void GuiMessageSink::Show(std::string_view text, MessageIcon icon) {
  OnGuiThread(text, icon, Buttons::kOk);
}

Answer GuiMessageSink::AskYesNo(std::string_view text) {
  return OnGuiThread(text, MessageIcon::kQuestion, Buttons::kYesNo);
}

Answer GuiMessageSink::AskYesNoDefaultNo(std::string_view text) {
  return OnGuiThread(text, MessageIcon::kQuestion, Buttons::kYesNoDefaultNo);
}

Answer GuiMessageSink::AskYesNoCancel(std::string_view text) {
  return OnGuiThread(text, MessageIcon::kQuestion, Buttons::kYesNoCancel);
}

}  // namespace mrv::gui
