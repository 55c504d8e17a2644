// The mode window's chain for an EPWING book: the subbook window, the
// result's name from the subbook's title, the preset languages, and the
// font of the external characters offered after the conversion.
#include "shell/epwing_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/mode_dispatcher.h"
#include "tests/support/epwing_fixture.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;

// Plays the user: the file dialogs take their answers in turn from one list, the other windows
// answer from fixed fields, and what the chain passed in is kept for the checks.
class BookWindows : public DispatcherWindows {
 public:
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& r) override {
    opened.push_back(r);
    return Next();
  }
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& r) override {
    saved.push_back(r);
    return Next();
  }
  bool SelectLocale(int, int32_t& word, int32_t& meaning, bool&) override {
    // Stores the languages as offered and confirms them unchanged, so the test sees the chain's
    // presets.
    locales = {word, meaning};
    return true;
  }
  bool SelectSheet(const std::string&, SheetChoice&) override { return false; }
  // Stands for a conversion that made its dictionary.
  void RunConversion(const ConversionRequest& r) override {
    conversions.push_back(r);
    std::ofstream(r.outPath) << "dictionary";
  }
  void ConvertFont(const std::string&, const std::string&) override {}
  void RunCardOperation(int) override {}
  std::optional<size_t> SelectSubbook(const std::vector<std::string>& t) override {
    titles = t;
    return subbook;
  }
  bool AskForBookFont(const std::string& text) override {
    fontQuestions.push_back(text);
    return wantFont;
  }

  // Open and save dialogs share this list, so the answers must stand in the order the chain opens
  // them. A used-up list gives no path, the same as a cancelled dialog.
  std::optional<std::string> Next() {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  std::vector<std::optional<std::string>> answers;
  // Counted from zero, while the request names the subbook from one: 0 here becomes "1" there. No
  // value stands for a cancelled window.
  std::optional<size_t> subbook = 0;
  bool wantFont = true;
  std::vector<FileDialogRequest> opened, saved;
  std::vector<std::string> titles, fontQuestions;
  std::pair<int32_t, int32_t> locales;
  std::vector<ConversionRequest> conversions;
};

// Supports every mode and uses a fixed desktop folder; the remaining functions stay as
// DispatcherSystem sets them.
DispatcherSystem TestSystem() {
  DispatcherSystem s;
  s.modeSupported = [](int) { return true; };
  s.desktopFolder = [] { return std::string("/desktop"); };
  return s;
}

class EpwingDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    book_ = mrvtest::SampleEpwingBook(&error);
    // A fatal failure in SetUp keeps the test body from running, so no test starts with an empty
    // book path.
    ASSERT_FALSE(book_.empty()) << error;
  }
  std::string book_;
  mrvtest::ScratchFolder folder_;
};

TEST_F(EpwingDispatchTest, TheOptionAndItsOpenDialog) {
  EXPECT_EQ(ModeOfOption(ModeOption::kEpwing), kOpEpwing);
  EXPECT_EQ(HelpPageOfOption(ModeOption::kEpwing), std::string("ImportEPWING"));
  FileDialogRequest r = OpenDialogFor(ModeOption::kEpwing);
  EXPECT_EQ(r.title, "EPWING形式の辞書のCATALOGSファイルを指定してください。");
  ASSERT_FALSE(r.filters.empty());
  // The pattern lists both cases of the name, with and without the final S, for file systems that
  // tell them apart.
  EXPECT_EQ(r.filters[0].pattern, "CATALOGS catalogs CATALOG catalog");
}

TEST_F(EpwingDispatchTest, FirstSubbookWithItsFontOffered) {
  BookWindows w;
  // The book's catalog, the dictionary's name and the font's name, in the order the three dialogs
  // open.
  w.answers = {book_ + "/catalogs", folder_.File("dict"), folder_.File("gaiji")};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kEpwing, w, messages, TestSystem()), DispatchOutcome::kDone);
  EXPECT_EQ(w.titles, (std::vector<std::string>{"試験用国語辞典",
                                                "Ｔｅｓｔ　Ｅｎｇｌｉｓｈ　Ｄｉｃｔｉｏｎａｒｙ"}));
  // Two save dialogs: the first for the dictionary, named after the chosen subbook's title, the
  // second for the font.
  ASSERT_EQ(w.saved.size(), 2u);
  EXPECT_EQ(w.saved[0].defaultName, "試験用国語辞典");
  EXPECT_EQ(w.locales, std::make_pair(1041, 1041));
  ASSERT_EQ(w.conversions.size(), 1u);
  EXPECT_EQ(w.conversions[0].mode, kOpEpwing);
  EXPECT_EQ(w.conversions[0].subbook, "1");
  EXPECT_NE(w.conversions[0].step1, nullptr);
  ASSERT_EQ(w.fontQuestions.size(), 1u);
  // The question counts four characters, which the closing message splits into two half-width and
  // two full-width ones.
  EXPECT_EQ(w.fontQuestions[0], epwing_texts::FontQuestion(4));
  // The font's suggested name follows the name given to the dictionary, not the title of the
  // subbook.
  EXPECT_EQ(w.saved[1].defaultName, "dict");
  EXPECT_EQ(w.saved[1].filters[0].pattern, "*.mvf");
  // The answer was "gaiji" without an extension, so the chain has added .mvf before writing the
  // file.
  EXPECT_TRUE(fs::exists(folder_.File("gaiji.mvf")));
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back(), "半角フォント 2個 全角フォント2個を変換しました");
}

TEST_F(EpwingDispatchTest, ASubbookWithoutCharactersOffersNoFont) {
  BookWindows w;
  // Picks the second title, which reaches the request as "2". The script holds no third answer
  // because no font dialog is expected.
  w.subbook = 1;
  w.answers = {book_ + "/catalogs", folder_.File("eng")};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kEpwing, w, messages, TestSystem()), DispatchOutcome::kDone);
  ASSERT_EQ(w.conversions.size(), 1u);
  EXPECT_EQ(w.conversions[0].subbook, "2");
  EXPECT_EQ(w.saved[0].defaultName, "Ｔｅｓｔ　Ｅｎｇｌｉｓｈ　Ｄｉｃｔｉｏｎａｒｙ");
  EXPECT_TRUE(w.fontQuestions.empty());
}

// The question is still asked once, but declining it leaves the dictionary's save dialog as the
// only one, and the chain still counts as done.
TEST_F(EpwingDispatchTest, TheFontUnticked) {
  BookWindows w;
  w.wantFont = false;
  w.answers = {book_ + "/catalogs", folder_.File("dict")};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kEpwing, w, messages, TestSystem()), DispatchOutcome::kDone);
  EXPECT_EQ(w.fontQuestions.size(), 1u);
  EXPECT_EQ(w.saved.size(), 1u);
}

// Two ways to stop before the save dialog: closing the subbook window is a cancel, while a file
// that cannot be read as a catalog is a refusal with one message.
TEST_F(EpwingDispatchTest, CancelledSubbookAndBrokenBook) {
  BookWindows w;
  w.subbook = std::nullopt;
  w.answers = {book_ + "/catalogs"};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kEpwing, w, messages, TestSystem()),
            DispatchOutcome::kCancelled);
  EXPECT_TRUE(w.saved.empty());

  const std::string broken = folder_.File("broken");
  fs::create_directory(broken);
  std::ofstream(broken + "/CATALOGS") << "not a catalog";
  BookWindows b;
  b.answers = {broken + "/CATALOGS"};
  RecordingMessageSink refused;
  EXPECT_EQ(RunDispatcher(ModeOption::kEpwing, b, refused, TestSystem()),
            DispatchOutcome::kRefused);
  ASSERT_EQ(refused.shown.size(), 1u);
  // Searches for the path and the reason instead of comparing the whole text, so the message may
  // say more around them.
  EXPECT_NE(
      refused.shown[0].find(broken + "/CATALOGS はEPWINGの書籍のCATALOGSファイルとして読めません"),
      std::string::npos)
      << refused.shown[0];
  EXPECT_TRUE(b.saved.empty());
}

}  // namespace
}  // namespace mrv
