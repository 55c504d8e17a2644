// mrvtool card on a card given as a plain folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "sdcard/card_messages.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/sdcard/temp_tree.h"

namespace mrv {
namespace {

namespace msg = card_messages;
using cardtest::ReadBytes;
using cardtest::Record;
using cardtest::TempTree;

// Runs the built tool through the shell and checks it from outside: its exit code, its printed
// text and the bytes left in the card's archive. Each test lays out a card in its own TempTree,
// calls Tool one or more times and compares the results. The runs within a test share that tree,
// so a later run sees what earlier steps left there and their order matters.
struct ToolRun {
  int code;
  std::string output;
};

ToolRun Tool(const TempTree& tree, const std::string& args) {
  std::string out = tree.Path("tool.out");
  // The shell splits args, so paths in them must hold no blanks. With /dev/null as input, a
  // question can't wait for an answer. Both output streams go to one file, so a test can't tell
  // which of them a text came from.
  std::string command =
      std::string(MRV_TOOL_PATH) + " card " + args + " </dev/null >" + out + " 2>&1";
  int status = std::system(command.c_str());
  // system() returns a wait status, not the exit code; anything but a normal exit becomes -1,
  // which no test here expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out)};
}

bool Has(const std::string& output, const std::string& text) {
  return output.find(text) != std::string::npos;
}

TEST(CardCommandTest, SeveralFoldersNeedAChoiceWithoutATerminal) {
  TempTree tree;
  std::string card = tree.Folder("card");
  // The literal is split because A is a hex digit and would otherwise join the \xFE escape. The
  // length 4 keeps the final zero byte: a UTF-16LE byte order mark and one letter.
  tree.File("card/SD_BIND/one/KVMFAF.MAF", std::string("\xFF\xFE"
                                                       "A\0",
                                                       4));
  tree.File("card/SD_BIND/two/KVMFAF.MAF", std::string("\xFF\xFE"
                                                       "B\0",
                                                       4));
  std::string dict = tree.File("dict.mrv", cardtest::Dictionary("contents"));

  ToolRun list = Tool(tree, "list --card " + card);
  EXPECT_EQ(list.code, 0);
  EXPECT_TRUE(Has(list.output, "[1] " + card + "SD_BIND/")) << list.output;
  EXPECT_TRUE(Has(list.output, "[2] " + card + "SD_BIND/")) << list.output;

  ToolRun unchosen = Tool(tree, "add " + dict + " --card " + card);
  EXPECT_EQ(unchosen.code, 2) << unchosen.output;
  EXPECT_TRUE(Has(unchosen.output, "--folder")) << unchosen.output;
  EXPECT_TRUE(Has(unchosen.output, "[2] B")) << unchosen.output;

  // The card has two folders, so 3 is the first number out of range.
  ToolRun tooFar = Tool(tree, "add " + dict + " --card " + card + " --folder 3");
  EXPECT_EQ(tooFar.code, 2) << tooFar.output;

  // Folders are numbered as listed; the list order is the file system's.
  const std::string second = list.output.substr(list.output.find("[2] ") + 4);
  // The path runs to the end of its line and already ends in a slash, so the archive's name can be
  // appended directly.
  const std::string folder = second.substr(0, second.find('\n'));
  ToolRun chosen = Tool(tree, "add " + dict + " --card " + card + " --folder 2");
  EXPECT_EQ(chosen.code, 0) << chosen.output;
  EXPECT_EQ(ReadBytes(folder + "KVMFAF.ARF"), Record("dict.mrv", cardtest::Dictionary("contents")));
  // Each exists() counts as 0 or 1; a sum of 1 means the folder that was not chosen got no
  // archive.
  EXPECT_EQ(std::filesystem::exists(card + "SD_BIND/one/KVMFAF.ARF") +
                std::filesystem::exists(card + "SD_BIND/two/KVMFAF.ARF"),
            1);
}

TEST(CardCommandTest, FailuresGiveTheirMessageAndExitCode) {
  TempTree tree;
  std::string card = tree.Folder("card");
  std::string dict = tree.File("dict.mrv", "contents");

  // Has to run before SD_BIND is created below, as it expects a card without a management folder.
  ToolRun none = Tool(tree, "clear --yes --card " + card);
  EXPECT_EQ(none.code, 1);
  EXPECT_TRUE(Has(none.output, "SDカード上にみつかりませんでした")) << none.output;

  std::string archive = tree.File("card/SD_BIND/KVMFAF.ARF", Record("a.mrv", "first"));
  tree.File("card/SD_BIND/KVMFAF.MAF", "");
  std::filesystem::permissions(archive, std::filesystem::perms::owner_read);
  // --yes answers the question in advance, so the failure comes from the archive's read-only mode
  // and not from a missing answer.
  ToolRun readOnly = Tool(tree, "clear --yes --card " + card);
  EXPECT_EQ(readOnly.code, 1);
  EXPECT_TRUE(Has(readOnly.output, msg::kArchiveAccessFailed)) << readOnly.output;
  EXPECT_EQ(ReadBytes(archive), Record("a.mrv", "first"));

  ToolRun missing = Tool(tree, "add " + tree.Path("nowhere.mrv") + " --card " + card);
  EXPECT_EQ(missing.code, 1) << missing.output;
  EXPECT_TRUE(Has(missing.output, "ファイルが存在しません。")) << missing.output;

  EXPECT_EQ(Tool(tree, "add --card " + card).code, 2);
  EXPECT_EQ(Tool(tree, "remove --card " + card).code, 2);
}

TEST(CardCommandTest, ListShowsWhereTheDamageStarts) {
  TempTree tree;
  std::string card = tree.Folder("card");
  tree.File("card/SD_BIND/KVMFAF.MAF", "");
  // The first record takes 18 + 5 = 23 bytes, so the second starts at byte 23. It declares 18 +
  // 500 = 518 bytes, but only 100 are written.
  tree.File("card/SD_BIND/KVMFAF.ARF",
            Record("a.mrv", "first") + Record("b.mrv", std::string(500, 'b')).substr(0, 100));
  ToolRun list = Tool(tree, "list --card " + card);
  EXPECT_EQ(list.code, 0);
  EXPECT_TRUE(Has(list.output, "1. a.mrv (5 バイト)")) << list.output;
  EXPECT_TRUE(
      Has(list.output,
          "23 バイト目から壊れています: 2 番目の記録 (b.mrv) は 518 バイトと宣言していますが、"
          "ファイルには 100 バイトしか残っていません"))
      << list.output;
}

// Names and management texts come from the card: none of their bytes may
// reach the terminal as a control sequence.
TEST(CardCommandTest, CardTextIsPrintedWithControlsVisible) {
  TempTree tree;
  std::string card = tree.Folder("card");
  tree.File("card/SD_BIND/KVMFAF.MAF",
            std::string("\xFF\xFE", 2) + cardtest::AsciiUtf16("2024\t\x1b[2Japp\turl"));
  // The names hold a window title sequence and a cursor-up sequence. In the expected texts below,
  // the doubled backslash stands for visible characters, while the tabs of the management text
  // stay real tabs.
  tree.File("card/SD_BIND/KVMFAF.ARF",
            Record("\x1b]0;owned\x07.mrv", "x") + Record("b\x1b[1A.mrv", "y"));
  ToolRun list = Tool(tree, "list --card " + card);
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.output.find('\x1b'), std::string::npos) << list.output;
  EXPECT_TRUE(Has(list.output, "1. \\x1b]0;owned\\x07.mrv (1 バイト)")) << list.output;
  EXPECT_TRUE(Has(list.output, "2. b\\x1b[1A.mrv")) << list.output;
  EXPECT_TRUE(Has(list.output, "2024\t\\x1b[2Japp\turl")) << list.output;

  // The questions and messages of an add quote the stored names too.
  std::string source = tree.File("b\x1b[1A.mrv", cardtest::Dictionary("new"));
  ToolRun add = Tool(tree, "add --card " + card + " --yes " + source);
  EXPECT_EQ(add.code, 0) << add.output;
  EXPECT_EQ(add.output.find('\x1b'), std::string::npos) << add.output;
}

// One flipped bit in the first record's length used to make the next add
// cut the archive back to nothing.
TEST(CardCommandTest, DamagedFirstLengthKeepsEveryDictionary) {
  TempTree tree;
  std::string card = tree.Folder("card");
  tree.File("card/SD_BIND/KVMFAF.MAF", "");
  std::string image = Record("a.mrv", std::string(4000, 'a')) +
                      Record("b.mrv", std::string(300, 'b')) + Record("c.mvf", "c");
  // The length is big-endian in the first four bytes. The first record's 4018 gains 0x400000
  // (4194304) and becomes 4198322, far beyond the 4355 bytes of the whole image.
  image[1] ^= 0x40;
  std::string archive = tree.File("card/SD_BIND/KVMFAF.ARF", image);
  std::string source = tree.File("new.mrv", cardtest::Dictionary("new"));

  ToolRun add = Tool(tree, "add --card " + card + " --yes " + source);
  // --yes does not override damage: the add fails and leaves the image as it was.
  EXPECT_EQ(add.code, 1);
  EXPECT_TRUE(Has(add.output, "1 番目の記録(a.mrv)(0 バイト目から)")) << add.output;
  EXPECT_EQ(cardtest::ReadBytes(archive), image);
  ToolRun list = Tool(tree, "list --card " + card);
  EXPECT_TRUE(Has(list.output,
                  "0 バイト目から壊れています: 1 番目の記録 (a.mrv) は 4198322 バイトと宣言して"))
      << list.output;
  EXPECT_EQ(cardtest::ReadBytes(archive), image);
}

}  // namespace
}  // namespace mrv
