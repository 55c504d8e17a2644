// One card operation from start to end, as the two card windows run it:
// find the management folders and let the user pick one, show what its
// archive holds, then add a file (operations 8 and 9) or, after asking,
// clear the archive (operation 10). The windows themselves come in through
// CardWindows; everything they decide is here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_sink.h"
#include "sdcard/add_file.h"

namespace mrv {

class CardWindows {
 public:
  virtual ~CardWindows() = default;
  // Shows the folder choice with its label and rows (row 0 is the header,
  // row i the i-th folder). The chosen row, 1 or more, or nothing when the
  // user cancelled or closed the window. OK on the header row is refused
  // with CheckFolderChoice's message before this returns.
  virtual std::optional<size_t> ChooseManagementFolder(const std::string& caption,
                                                       const std::string& label,
                                                       const std::vector<std::string>& rows) = 0;
  // Shows the stored names behind the work that follows.
  virtual void ShowStoredFiles(const std::string& caption, const std::string& label,
                               const std::vector<std::string>& names) = 0;
};

// The rows of the folder choice: the header, then each folder's management
// text (empty when unreadable).
std::vector<std::string> ManagementFolderRows(const std::vector<std::string>& folders);

// What OK on a row of the folder choice says: OK when the row is a folder
// row, else kInvalidArgument with the message to show while the window
// stays.
Status CheckFolderChoice(std::optional<size_t> selectedRow);

enum class CardOutcome { kDone, kCancelled, kFailed, kRefused };

struct CardOperation {
  int op = kOpAddDictionary;
  bool writeProtected = false;  // the system forbids writing to USB storage
  // The management folders to offer; FindManagementFolders() when unset.
  std::function<std::vector<std::string>()> findFolders;
};

// Picks the management folder: the only one, or the user's choice among
// several. Shows the not-found message when there is none.
std::optional<std::string> SelectManagementFolder(int op, const std::vector<std::string>& folders,
                                                  CardWindows& windows, MessageSink& messages);

// The work on one management folder: lists its archive, then adds or clears.
CardOutcome RunOnManagementFolder(int op, const std::string& folder, CardWindows& windows,
                                  FileChooser& chooser, MessageSink& messages,
                                  const AddFileServices& services);

// The dispatcher's refusal of the card operations while the system forbids
// writing to USB storage: shows the stop message and gives true then.
bool RefuseWhenWriteProtected(bool writeProtected, MessageSink& messages);

// The whole operation, from the write-protect check on.
CardOutcome RunCardOperation(const CardOperation& operation, CardWindows& windows,
                             FileChooser& chooser, MessageSink& messages,
                             const AddFileServices& services);

}  // namespace mrv
