// The dictionary kind and language window. It shows what LocaleSelection
// decides and hands its events to it.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <span>

#include "gui/window_layout.h"
#include "languages/locale_selection.h"

namespace mrv::gui {

inline constexpr int kLocaleWindowWidth = 7500;
inline constexpr int kLocaleWindowHeight = 5985;

class LocaleWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LocaleWindow(QWidget* parent = nullptr);

  // Shows the window modally for a mode with the proposed pair. True when
  // the user confirmed; the pair and the readings flag are changed only then.
  bool ShowForm(int mode, int32_t& wordLocale, int32_t& meaningLocale, bool& makeYomi);
  // Re-initialises the window without showing it (ShowForm's first step).
  void Init(int mode, int32_t wordLocale, int32_t meaningLocale);
  // Whether a reading provider can be made; FindImeClass unless replaced.
  void SetImeProbe(std::function<bool(std::string_view)> probe);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Refresh();
  void RefreshReadings();
  void Ok();

  LocaleSelection selection_;
  QButtonGroup kinds_;
  bool confirmed_ = false;
  bool refreshing_ = false;
};

}  // namespace mrv::gui
