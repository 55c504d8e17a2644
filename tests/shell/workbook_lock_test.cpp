// The refusal of a workbook that a spreadsheet application holds open, as
// its lock file beside it shows.
#include "shell/workbook_lock.h"

#include <gtest/gtest.h>

#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

TEST(WorkbookLockTest, LockFilesOfBothApplicationsRefuseTheWorkbook) {
  testing::TestFolder folder;
  const std::string book = folder.Write("単語帳.xlsx", "PK");
  EXPECT_TRUE(CheckWorkbookNotHeldOpen(book).ok());
  // Locks of other workbooks are no lock of this one.
  folder.Write(".~lock.単語帳.ods#", "");
  folder.Write("~$other.xlsx", "");
  EXPECT_TRUE(CheckWorkbookNotHeldOpen(book).ok());

  for (const char* lock : {".~lock.単語帳.xlsx#", "~$単語帳.xlsx"}) {
    const std::string lockPath = folder.Write(lock, ",user,host,01.01.2024 10:00,file:///;");
    const Status held = CheckWorkbookNotHeldOpen(book);
    EXPECT_EQ(held.code(), StatusCode::kInUse);
    EXPECT_EQ(held.message(), std::string(kWorkbookHeldOpenMessage) + "\r\n" + lockPath);
    std::remove(lockPath.c_str());
  }
  EXPECT_TRUE(CheckWorkbookNotHeldOpen(book).ok());
}

}  // namespace
}  // namespace mrv
