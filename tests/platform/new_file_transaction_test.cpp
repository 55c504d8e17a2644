/*
 * Checks that NewFileTransaction makes a file appear under its name only when Commit succeeds. The
 * order is Begin, then appends through file(), then Commit; a transaction that ends without Commit
 * leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "tests/support/dictionary_file_check.h"
#include "tests/support/scratch_folder.h"

namespace mrv::platform {
namespace {

using Names = std::vector<std::string>;

TEST(NewFileTransactionTest, NothingInTheFolderUntilTheFileIsComplete) {
  mrvtest::ScratchFolder folder;
  const std::string dest = folder.File("dict.mrv");
  {
    NewFileTransaction t;
    ASSERT_TRUE(t.Begin(dest).ok());
    ASSERT_TRUE(t.file()->Append("half", 4).ok());
    // A run killed now leaves nothing behind: no name exists yet.
    EXPECT_EQ(folder.Names(), Names{});
    ASSERT_TRUE(t.file()->Append(" and whole", 10).ok());
    ASSERT_TRUE(t.Commit().ok());
  }
  // The transaction has been destroyed by now, so this also shows that its destructor keeps a
  // committed file.
  EXPECT_EQ(folder.Names(), Names{"dict.mrv"});
  EXPECT_EQ(mrvtest::ReadFileBytes(dest), "half and whole");

  // Abandoned, by the destructor or on purpose, it leaves nothing either.
  {
    NewFileTransaction t;
    ASSERT_TRUE(t.Begin(folder.File("other.mrv")).ok());
    ASSERT_TRUE(t.file()->Append("x", 1).ok());
  }
  NewFileTransaction abandoned;
  ASSERT_TRUE(abandoned.Begin(folder.File("third.mrv")).ok());
  abandoned.Abandon();
  // abandoned is still in scope, so Abandon itself has cleaned up, not the destructor.
  EXPECT_EQ(folder.Names(), Names{"dict.mrv"});
}

TEST(NewFileTransactionTest, NeverReplacesAFileThatAppearedMeanwhile) {
  mrvtest::ScratchFolder folder;
  const std::string dest = folder.File("dict.mrv");
  NewFileTransaction t;
  ASSERT_TRUE(t.Begin(dest).ok());
  ASSERT_TRUE(t.file()->Append("new", 3).ok());
  // The name is taken after Begin has succeeded, so only Commit can notice the clash.
  mrvtest::WriteFileBytes(dest, "the user's");
  Status s = t.Commit();
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("既に存在します"), std::string::npos) << s.message();
  EXPECT_EQ(mrvtest::ReadFileBytes(dest), "the user's");
  EXPECT_EQ(folder.Names(), Names{"dict.mrv"});
}

TEST(NewFileTransactionTest, ErrorsNameTheDestination) {
  mrvtest::ScratchFolder folder;
  const std::string dest = folder.File("missing/dict.mrv");
  NewFileTransaction t;
  // The parent folder does not exist, which Begin reports at once instead of leaving it to Commit.
  Status s = t.Begin(dest);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find(dest), std::string::npos) << s.message();
  EXPECT_EQ(s.message().find(".part"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace mrv::platform
