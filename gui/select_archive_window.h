// The choice among several management folders on the connected cards.
#pragma once

#include <QDialog>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/window_layout.h"

namespace mrv::gui {

inline constexpr int kSelectArchiveWindowWidth = 6885;
inline constexpr int kSelectArchiveWindowHeight = 3990;

class SelectArchiveWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SelectArchiveWindow(QWidget* parent = nullptr);

  // Shows the rows (row 0 the header) modally; the chosen folder row, or
  // nothing when the user cancelled or closed the window.
  std::optional<size_t> ShowForm(const std::string& caption, const std::string& label,
                                 const std::vector<std::string>& rows);
  // Fills the window without showing it.
  void Fill(const std::string& caption, const std::string& label,
            const std::vector<std::string>& rows);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Ok();
  void Cancel();
  std::optional<size_t> chosen_;
};

}  // namespace mrv::gui
