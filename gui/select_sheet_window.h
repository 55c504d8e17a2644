// The sheet and column window of a workbook conversion. It shows what
// SheetChooser (importers/sheet_choice.h) decides and hands every edit to
// it: the sheet list, the four column lists, the preview of row 2 and the
// checks of OK all come from there.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gui/window_layout.h"
#include "importers/sheet_choice.h"

namespace mrv::gui {

inline constexpr int kSelectSheetWindowWidth = 5880;
inline constexpr int kSelectSheetWindowHeight = 6495;

class SelectSheetWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SelectSheetWindow(QWidget* parent = nullptr);

  // Opens the workbook with the busy pointer and shows the window modally.
  // True when the user confirmed a valid choice (sheet holds it, with the
  // open workbook); false when the user cancelled (sheet: empty name, four
  // zeros) or when the workbook did not open or offers no sheet (its
  // message shown, no window, sheet untouched).
  bool ShowForm(const std::string& path, SheetChoice& sheet);
  // Re-initialises the window without showing it (ShowForm's first steps):
  // "" or the message that ends the choice.
  std::string Init(const std::string& path);
  std::string Init(std::unique_ptr<WorkbookReader> book);

  const SheetChooser& chooser() const { return chooser_; }

 private:
  void Refresh();
  // The four lists and the preview, after the sheet text changed.
  void RefreshColumns();
  void RefreshSample();
  void Ok();

  SheetChooser chooser_;
  std::optional<SheetChoice> confirmed_;  // the choice Ok() found valid
  bool refreshing_ = false;
};

}  // namespace mrv::gui
