// The refusal of a workbook that a spreadsheet application holds open. The
// conversion reads the file itself, so what a user has open and perhaps
// changed unsaved is not what would be converted; the applications mark an
// open workbook by a lock file beside it, LibreOffice by ".~lock.NAME#",
// Excel by "~$NAME".
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace mrv {

extern const char* const kWorkbookHeldOpenMessage;

// The lock files that would mark the workbook at path as held open.
std::vector<std::string> WorkbookLockFiles(const std::string& path);

// OK when no lock file of the workbook exists; otherwise kInUse with the
// message and a second line naming the lock file found (a lock left by a
// crash is then easy to find and remove).
Status CheckWorkbookNotHeldOpen(const std::string& path);

}  // namespace mrv
