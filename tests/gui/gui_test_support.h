// Helpers of the window tests: scripted dialogs and boxes, actions run when
// a window comes up inside a modal chain, small source files.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "gui/file_dialog.h"
#include "gui/message_box.h"

namespace mrv::guitest {

// Switches message boxes and file dialogs to scripted answers while it lives.
class ScriptedDialogs {
 public:
  ScriptedDialogs() {
    gui::MessageBox::SetScripted(true);
    gui::FileDialog::SetScripted(true);
  }
  ~ScriptedDialogs() {
    gui::MessageBox::SetScripted(false);
    gui::FileDialog::SetScripted(false);
  }
};

// The texts of the boxes shown since the last call (a QStringList, so that
// a failed comparison prints them).
QStringList ShownTexts();
QStringList Texts(const std::vector<std::string>& texts);

// Runs action once, from the event loop, as soon as ready() holds (checked
// every 5 ms, in whatever modal loop is running then). Gives up after
// timeoutMs and then counts as a failure through failed().
class WhenReady : public QObject {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 60000);
  bool done() const { return done_; }
  bool failed() const { return failed_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  bool done_ = false;
  bool failed_ = false;
};

// The visible top-level window of type T, or nullptr.
template <typename T>
T* VisibleWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// Runs action on the window of type T once it is shown.
template <typename T>
std::unique_ptr<WhenReady> WhenShown(std::function<void(T*)> action, int timeoutMs = 60000) {
  return std::make_unique<WhenReady>([] { return VisibleWindow<T>() != nullptr; },
                                     [action] { action(VisibleWindow<T>()); }, timeoutMs);
}

// UTF-8 text as EUC-JP bytes.
std::string EucJp(const std::string& utf8);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

}  // namespace mrv::guitest
