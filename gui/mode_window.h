// The mode window: the program's start. One option per operation; "次へ"
// runs the operation's chain of dialogs, after which the user is back here.
#pragma once

#include <QButtonGroup>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>

#include "gui/window_layout.h"
#include "shell/mode_dispatcher.h"

namespace mrv::gui {

class DispatcherWindowSet;

// Client area, twips.
inline constexpr int kModeWindowWidth = 8385;
inline constexpr int kModeWindowHeight = 8685;
// The title: the application's title and its version.
QString ModeWindowTitle();

class ModeWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ModeWindow(QWidget* parent = nullptr);
  ~ModeWindow() override;

  ModeOption SelectedOption() const;
  void SelectOption(ModeOption option);
  // The windows the chains open, for tests to reach.
  DispatcherWindowSet& windows() { return *windows_; }
  // What the chains ask the system; tests replace entries.
  DispatcherSystem& system() { return system_; }
  // Opens a help page's address; the user's browser unless replaced.
  static void SetHelpOpener(std::function<void(const QString& address)> opener);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Next();
  void Help();

  QButtonGroup options_;
  std::unique_ptr<DispatcherWindowSet> windows_;
  DispatcherSystem system_;
};

}  // namespace mrv::gui
