/*
 * Looks beside a workbook for the lock files of spreadsheet applications and refuses the workbook
 * when one is there.
 */
#include "shell/workbook_lock.h"

#include "platform/file_io.h"
#include "platform/translation.h"

namespace mrv {

const char* const kWorkbookHeldOpenMessage =
    TrNoop("Excelのブックが開いているのでこの処理は行えません");

std::vector<std::string> WorkbookLockFiles(const std::string& path) {
  // Only "/" separates folders here. "books/words.xlsx" gives "books/.~lock.words.xlsx#" and
  // "books/~$words.xlsx", and a bare name gives lock files without a folder.
  size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {folder + ".~lock." + name + "#", folder + "~$" + name};
}

Status CheckWorkbookNotHeldOpen(const std::string& path) {
  for (const std::string& lock : WorkbookLockFiles(path))
    if (platform::FileExists(lock))
      return Status::Error(StatusCode::kInUse,
                           std::string(Tr(kWorkbookHeldOpenMessage)) + "\r\n" + lock);
  return Status::Ok();
}

}  // namespace mrv
