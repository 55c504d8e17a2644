/*
 * Runs whole dispatcher chains against scripted windows and checks what each window was offered,
 * what came out and which messages were shown. A chain goes from the open dialog through the save
 * dialog and the language window to the conversion; fonts skip the languages, and the card options
 * skip the file dialogs. FakeWindows supplies the answers, and TestSystem replaces the functions
 * that would reach the machine, with single entries overridden where a case needs it. The last
 * tests check the help page addresses and the installed page files.
 */
#include "shell/mode_dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/path_checks.h"
#include "sdcard/card_messages.h"
#include "shell/workbook_lock.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

// The windows of a chain, answered from a script; every call is recorded.
class FakeWindows : public DispatcherWindows {
 public:
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& r) override {
    opened.push_back(r);
    return Next();
  }
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& r) override {
    saved.push_back(r);
    return Next();
  }
  bool SelectLocale(int mode, int32_t& word, int32_t& meaning, bool& makeYomi) override {
    // The offered languages are copied at the moment of the call, before a window could change
    // them, and are left as they are.
    localeCalls.push_back({mode, word, meaning});
    // Set so that a test can see the window's answer arrive in the conversion request.
    makeYomi = true;
    return confirmLocale;
  }
  // Counts the call and never confirms, so a workbook chain that gets this far ends here.
  bool SelectSheet(const std::string&, SheetChoice&) override {
    ++sheetCalls;
    return false;
  }
  void RunConversion(const ConversionRequest& r) override { conversions.push_back(r); }
  void ConvertFont(const std::string& in, const std::string& out) override {
    fonts.push_back({in, out});
  }
  void RunCardOperation(int op) override { cardOps.push_back(op); }

  // Open and save dialogs draw on the same list in the order they appear. Once it is empty, each
  // further dialog counts as cancelled.
  std::optional<std::string> Next() {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  // An entry without a value is a cancelled dialog at that place in the chain.
  std::vector<std::optional<std::string>> answers;
  bool confirmLocale = true;
  std::vector<FileDialogRequest> opened, saved;
  struct LocaleCall {
    int mode;
    int32_t word, meaning;
  };
  std::vector<LocaleCall> localeCalls;
  int sheetCalls = 0;
  std::vector<ConversionRequest> conversions;
  std::vector<std::pair<std::string, std::string>> fonts;
  std::vector<int> cardOps;
};

DispatcherSystem TestSystem() {
  DispatcherSystem s;
  s.isUsbWriteProtected = [] { return false; };
  s.desktopFolder = [] { return std::string("/home/u/Desktop"); };
  // Excel is left out on purpose: one test needs an unsupported mode, and the workbook test
  // replaces this function.
  s.modeSupported = [](int mode) { return mode != kOpExcel; };
  s.deleteTempFiles = [] {};
  return s;
}

// Each case runs a full chain and compares the title, the suggested name and the languages
// offered. The two EDICT cases have the same contents, and the name alone swaps the pair: "EDICT"
// is offered 1041 and 1033, "renamed.u8" 1033 and 1041.
TEST(ModeDispatcherTest, EachConversionPresetsItsLanguagesAndResultName) {
  testing::TestFolder folder;
  struct Case {
    ModeOption option;
    const char* name;
    std::string contents;
    const char* openTitle;
    const char* defaultName;
    int32_t word, meaning;  // what the language window is offered
  };
  const Case cases[] = {
      {ModeOption::kEdict, "EDICT", "a /b/\n", "EDICT形式ファイルを指定してください。", "EDICT",
       1041, 1033},
      {ModeOption::kEdict, "renamed.u8", "a /b/\n", "EDICT形式ファイルを指定してください。",
       "renamed", 1033, 1041},
      {ModeOption::kCedict, "cedict_ts.u8", "a a [a] /b/\n",
       "CC-CEDICT形式ファイルを指定してください。", "cedict_ts", 1028, 1033},
      {ModeOption::kXdxf, "dict.xdxf",
       "<xdxf lang_from=\"GER\" lang_to=\"RUS\"><full_name>Deutsch 2.0</full_name>",
       "XDXFファイル(dict.xdxf)を指定してください。", "Deutsch 2", 1031, 1049},
      {ModeOption::kXdxf, "dict.xdxf", "<xdxf lang_from=\"JPN\" lang_to=\"ENG\">",
       "XDXFファイル(dict.xdxf)を指定してください。", "", 1041, 1033},
      {ModeOption::kPdic2Line, "sample.old.txt", "a\r\nb\r\n",
       "PDICテキスト形式ファイル(*.txt)を指定してください。", "sample.old", 1033, 1041},
      // Languages guessed from the scripts of headwords and meanings.
      {ModeOption::kOtherFormat, "words.tsv", "Straße\tstreet, road\nMädchen\tgirl\n",
       "StarDict・dictd・タブ区切りテキストなどの辞書ファイルを指定してください。", "words", 1031,
       1033},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases share the name dict.xdxf; the second write replaces the first, so its missing full
    // name gives an empty suggestion.
    const std::string source = folder.Write(c.name, c.contents);
    FakeWindows w;
    w.answers = {source, folder.path() + "/result"};
    RecordingMessageSink messages;
    EXPECT_EQ(RunDispatcher(c.option, w, messages, TestSystem()), DispatchOutcome::kDone);
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0].title, c.openTitle);
    // The open dialog gets no starting folder, while the save dialog starts on the desktop.
    EXPECT_EQ(w.opened[0].initialFolder, "");
    ASSERT_EQ(w.saved.size(), 1u);
    EXPECT_EQ(w.saved[0].defaultName, c.defaultName);
    EXPECT_EQ(w.saved[0].initialFolder, "/home/u/Desktop");
    EXPECT_EQ(w.saved[0].filters[0].pattern, "*.mrv");
    ASSERT_EQ(w.localeCalls.size(), 1u);
    EXPECT_EQ(w.localeCalls[0].word, c.word);
    EXPECT_EQ(w.localeCalls[0].meaning, c.meaning);
    ASSERT_EQ(w.conversions.size(), 1u);
    // The scripted answer has no extension, so the .mrv comes from the chain.
    EXPECT_EQ(w.conversions[0].outPath, folder.path() + "/result.mrv");
    EXPECT_TRUE(w.conversions[0].makeYomi);
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST(ModeDispatcherTest, OtherFormatsAreToldByContentAndNamedByTheDictionary) {
  testing::TestFolder folder;
  testing::StarDictSpec spec;
  spec.bookname = "Ein: Wörterbuch/2";
  spec.articles = {{{"Haus"}, "house"}};
  const std::string base = testing::WriteStarDict(folder.path(), "w", spec);
  FakeWindows w;
  // Picks the .idx file, which the first filter does not list. The chain must still find the
  // dictionary it belongs to and take the name from its title.
  w.answers = {base + ".idx", folder.path() + "/result"};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kOtherFormat, w, messages, TestSystem()),
            DispatchOutcome::kDone);
  ASSERT_EQ(w.opened.size(), 1u);
  ASSERT_EQ(w.opened[0].filters.size(), 2u);
  EXPECT_EQ(w.opened[0].filters[0].pattern, "*.ifo *.index *.dict *.dz *.tsv *.txt *.csv");
  EXPECT_EQ(w.opened[0].filters[1].pattern, "*");
  ASSERT_EQ(w.saved.size(), 1u);
  // The colon and the slash of the title cannot stand in a file name and become underscores.
  EXPECT_EQ(w.saved[0].defaultName, "Ein_ Wörterbuch_2");
  ASSERT_EQ(w.conversions.size(), 1u);
  EXPECT_EQ(w.conversions[0].mode, kOpOtherFormat);
  EXPECT_EQ(w.conversions[0].sourceFormat, 1);  // StarDict

  // A file that is no such dictionary is refused before the save dialog.
  FakeWindows refused;
  // The name says text but the bytes are the PNG signature, so the refusal has to come from
  // reading the contents.
  refused.answers = {folder.Write("picture.txt", "\x89PNG\r\n\x1A\n")};
  RecordingMessageSink refusal;
  EXPECT_EQ(RunDispatcher(ModeOption::kOtherFormat, refused, refusal, TestSystem()),
            DispatchOutcome::kRefused);
  EXPECT_TRUE(refused.saved.empty());
  ASSERT_EQ(refusal.shown.size(), 1u);
  EXPECT_NE(refusal.shown[0].find("PNG画像"), std::string::npos) << refusal.shown[0];
}

TEST(ModeDispatcherTest, FontOptionsShareModeSevenAndGiveMvfFiles) {
  testing::TestFolder folder;
  const std::string hex = folder.Write("unifont.hex", "0041:00\n");
  FakeWindows w;
  // The extension in capitals already counts, so the path must reach ConvertFont unchanged and
  // without a second .mvf.
  w.answers = {hex, folder.path() + "/glyphs.MVF"};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kUnifontHex, w, messages, TestSystem()),
            DispatchOutcome::kDone);
  EXPECT_EQ(w.opened[0].title,
            "GNU Unifontのunifont.hex.gzを解凍してできたunifont.hexを指定してください。");
  EXPECT_EQ(w.opened[0].filters[0].pattern, "unifont.hex");
  EXPECT_EQ(w.saved[0].filters[0].pattern, "*.mvf");
  ASSERT_EQ(w.fonts.size(), 1u);
  EXPECT_EQ(w.fonts[0].second, folder.path() + "/glyphs.MVF");
  EXPECT_TRUE(w.localeCalls.empty());
  // The other font option leads to the same mode, so both share the chain tested above.
  EXPECT_EQ(ModeOfOption(ModeOption::kBdf), kOpFont);
}

// The three options run against one set of windows, so the results add up: three operations in the
// order of the options, or three equal messages and no operation when the card is write-protected.
TEST(ModeDispatcherTest, CardOptionsGoStraightToTheCardWindowsUnlessWriteProtected) {
  for (bool writeProtected : {false, true}) {
    FakeWindows w;
    RecordingMessageSink messages;
    DispatcherSystem system = TestSystem();
    system.isUsbWriteProtected = [writeProtected] { return writeProtected; };
    for (ModeOption o : {ModeOption::kAddToSd, ModeOption::kCopyFontToSd, ModeOption::kClearSd})
      RunDispatcher(o, w, messages, system);
    EXPECT_TRUE(w.opened.empty());
    if (writeProtected) {
      EXPECT_TRUE(w.cardOps.empty());
      EXPECT_EQ(messages.shown, std::vector<std::string>(3, card_messages::kUsbWriteProtected));
      EXPECT_EQ(messages.icons[0], MessageIcon::kStop);
    } else {
      EXPECT_EQ(w.cardOps, (std::vector<int>{8, 9, 10}));
      EXPECT_TRUE(messages.shown.empty());
    }
  }
}

// Each case stops the chain at another point. A cancel anywhere says so and sweeps once, a
// completed chain sweeps once in silence, and a missing source is told without a sweep.
TEST(ModeDispatcherTest, CancelsAndRefusalsSweepTheTemporaryFilesOnlyWhenCancelled) {
  testing::TestFolder folder;
  const std::string source = folder.Write("EDICT", "a /b/\n");
  folder.Write("taken.mrv", "x");
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> answers;
    bool confirmLocale;
    std::vector<std::string> shown;
    // A result that exists is not the end here: its message is shown, the save dialog opens again,
    // and the cancel that follows causes the single sweep.
    int sweeps;
  };
  const std::string cancelled = dispatcher_texts::kCancelled;
  const Case cases[] = {
      {"open cancelled", {std::nullopt}, true, {cancelled}, 1},
      {"save cancelled", {source, std::nullopt}, true, {cancelled}, 1},
      {"result exists, then cancelled",
       {source, folder.path() + "/taken", std::nullopt},
       true,
       {path_messages::kAlreadyExists, cancelled},
       1},
      {"languages cancelled", {source, folder.path() + "/r"}, false, {cancelled}, 1},
      {"missing source", {folder.path() + "/none"}, true, {path_messages::kNotFound}, 0},
      {"completed", {source, folder.path() + "/r"}, true, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindows w;
    w.answers = c.answers;
    w.confirmLocale = c.confirmLocale;
    RecordingMessageSink messages;
    int sweeps = 0;
    DispatcherSystem system = TestSystem();
    // Counts the sweeps of this case only, since both the counter and the system are made anew in
    // the loop.
    system.deleteTempFiles = [&] { ++sweeps; };
    RunDispatcher(ModeOption::kEdict, w, messages, system);
    // The messages hold no path line, because this system sets no check of its own that would add
    // one.
    EXPECT_EQ(messages.shown, c.shown);
    EXPECT_EQ(sweeps, c.sweeps);
  }
}

// TestSystem does not support the Excel mode, so the refusal must come before the user is asked to
// pick a file.
TEST(ModeDispatcherTest, AModeWithoutImportStopsBeforeAnyDialog) {
  FakeWindows w;
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kXls, w, messages, TestSystem()), DispatchOutcome::kRefused);
  EXPECT_TRUE(w.opened.empty());
  EXPECT_EQ(messages.shown, std::vector<std::string>{run_texts::kModeNotSupported});
}

TEST(ModeDispatcherTest, WorkbooksHeldOpenAreRefusedAndTheSheetWindowFollowsTheLanguages) {
  testing::TestFolder folder;
  const std::string book = folder.Write("book.xls", "x");
  DispatcherSystem system = TestSystem();
  // Without this the chain would stop at the unsupported mode and never look at the workbook.
  system.modeSupported = [](int) { return true; };

  // Open in LibreOffice: refused once the file is chosen, before the result.
  const std::string lock = folder.Write(".~lock.book.xls#", "");
  FakeWindows held;
  held.answers = {book, folder.path() + "/r"};
  RecordingMessageSink messages;
  EXPECT_EQ(RunDispatcher(ModeOption::kXls, held, messages, system), DispatchOutcome::kRefused);
  // The open dialog has run, so the refusal comes from the lock beside the chosen file and not
  // from the mode.
  EXPECT_EQ(held.opened.size(), 1u);
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{std::string(kWorkbookHeldOpenMessage) + "\r\n" + lock});
  // The lock has to go before the second chain, which would otherwise be refused in the same way.
  std::remove(lock.c_str());

  // Not confirming the sheet window ends the chain without a message.
  FakeWindows with;
  with.answers = {book, folder.path() + "/r"};
  RecordingMessageSink quiet;
  EXPECT_EQ(RunDispatcher(ModeOption::kXls, with, quiet, system), DispatchOutcome::kCancelled);
  // The language window comes first and is confirmed, then the sheet window is asked once. Its
  // refusal leaves the chain cancelled, with no conversion and no message.
  EXPECT_EQ(with.sheetCalls, 1);
  EXPECT_EQ(with.localeCalls[0].word, 1033);
  EXPECT_TRUE(with.conversions.empty());
  EXPECT_TRUE(quiet.shown.empty());
}

TEST(ModeDispatcherTest, HelpPagesLieUnderTheVersionPath) {
  const std::string site = "https://mrvtool.example.org";
  EXPECT_EQ(HelpPageAddress(site, ModeOption::kXls), "https://mrvtool.example.org/v10/ImportXLS");
  EXPECT_EQ(HelpPageAddress(site, ModeOption::kUnifontHex),
            "https://mrvtool.example.org/v10/ImportUnifontHex");
  // The page name need not resemble the option: copying a font to the card leads to AddMvf.
  EXPECT_EQ(HelpPageAddress(site, ModeOption::kCopyFontToSd),
            "https://mrvtool.example.org/v10/AddMvf");
}

// The pages installed with the program: one for every page name an option
// leads to, each a page of its own.
TEST(ModeDispatcherTest, EveryHelpPageHasItsFile) {
  std::set<std::string> names;
  // Options are numbered from zero without gaps up to kModeOptionCount, which lets the loop reach
  // them by a cast.
  for (int i = 0; i < kModeOptionCount; ++i) {
    const std::string name = HelpPageOfOption(static_cast<ModeOption>(i));
    names.insert(name);
    const std::string path = std::string(MRV_SOURCE_DIR) + "/docs/help/" + name + ".html";
    std::ifstream page(path);
    // A missing page ends the test at once and prints its path; the two text checks below let the
    // loop go on.
    ASSERT_TRUE(page) << path;
    const std::string text((std::istreambuf_iterator<char>(page)), {});
    EXPECT_NE(text.find("<html lang=\"ja\">"), std::string::npos) << path;
    EXPECT_NE(text.find("<h1>"), std::string::npos) << path;
  }
  // The set drops repeated names, so a full count proves that no two options share a page.
  EXPECT_EQ(names.size(), size_t(kModeOptionCount));
}

}  // namespace
}  // namespace mrv
