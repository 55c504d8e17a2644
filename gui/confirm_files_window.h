// The names stored in the chosen archive, shown behind the add's file dialog
// or the clear's question while the card work goes on.
#pragma once

#include <QDialog>
#include <span>
#include <string>
#include <vector>

#include "gui/window_layout.h"

namespace mrv::gui {

inline constexpr int kConfirmFilesWindowWidth = 6285;
inline constexpr int kConfirmFilesWindowHeight = 4395;

class ConfirmFilesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ConfirmFilesWindow(QWidget* parent = nullptr);
  // Shows the window (modal, without waiting) with the stored names.
  void ShowFiles(const std::string& caption, const std::string& label,
                 const std::vector<std::string>& names);
  // Fills the window without showing it.
  void Fill(const std::string& caption, const std::string& label,
            const std::vector<std::string>& names);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}
};

}  // namespace mrv::gui
