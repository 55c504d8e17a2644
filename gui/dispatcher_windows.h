// The windows the mode window's chains open, each created once and hidden
// between uses, behind the core's DispatcherWindows and CardWindows.
//
// A window is a QDialog in a file of its own with its layout table
// (ControlSpec rows, laid out by LayOutWindow in its constructor), a
// ShowForm that fills it and runs it modally, and a member here. The layout
// test (tests/gui/window_layout_test.cpp) writes out how each window should
// look, control by control.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/confirm_files_window.h"
#include "gui/copying_file_window.h"
#include "gui/file_dialog.h"
#include "gui/locale_window.h"
#include "gui/select_archive_window.h"
#include "gui/select_sheet_window.h"
#include "gui/working_window.h"
#include "sdcard/card_session.h"
#include "shell/mode_dispatcher.h"

namespace mrv::gui {

class DispatcherWindowSet : public DispatcherWindows, public CardWindows {
 public:
  explicit DispatcherWindowSet(QWidget* owner);

  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
  bool SelectLocale(int mode, int32_t& wordLocale, int32_t& meaningLocale, bool& makeYomi) override;
  bool SelectSheet(const std::string& inPath, SheetChoice& sheet) override;
  void RunConversion(const ConversionRequest& request) override;
  void ConvertFont(const std::string& inPath, const std::string& outPath) override;
  void RunCardOperation(int op) override;
  std::optional<size_t> SelectSubbook(const std::vector<std::string>& titles) override;
  bool AskForBookFont(const std::string& text) override;

  std::optional<size_t> ChooseManagementFolder(const std::string& caption, const std::string& label,
                                               const std::vector<std::string>& rows) override;
  void ShowStoredFiles(const std::string& caption, const std::string& label,
                       const std::vector<std::string>& names) override;

  // The management folders the card operations offer; those on the
  // connected cards unless replaced.
  void SetFindFolders(std::function<std::vector<std::string>()> findFolders) {
    findFolders_ = std::move(findFolders);
  }

  LocaleWindow& locale() { return *locale_; }
  SelectSheetWindow& selectSheet() { return *selectSheet_; }
  WorkingWindow& working() { return *working_; }
  CopyingFileWindow& copyingFile() { return *copyingFile_; }
  SelectArchiveWindow& selectArchive() { return *selectArchive_; }
  ConfirmFilesWindow& confirmFiles() { return *confirmFiles_; }

 private:
  QWidget* owner_;
  // Owned by owner_ as Qt children.
  LocaleWindow* locale_;
  SelectSheetWindow* selectSheet_;
  WorkingWindow* working_;
  CopyingFileWindow* copyingFile_;
  SelectArchiveWindow* selectArchive_;
  ConfirmFilesWindow* confirmFiles_;
  std::function<std::vector<std::string>()> findFolders_;
};

}  // namespace mrv::gui
