/*
 * Runs ChooseAndAddFile and RunCardOperation against scripted dialogs, windows and answers, then
 * checks the messages shown and the calls made. Scene ties the doubles together: its services
 * point at a fake card and at a recorder that takes the place of the real add, so an add leaves a
 * line in the recorder while the archive bytes stay put. A clear goes to the fake card itself, so
 * its test compares the archive's bytes. The script has to be set before the operation runs,
 * because the doubles answer from it during the call and keep what they were asked for the checks
 * afterwards.
 */
#include "sdcard/card_session.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/message_sink.h"
#include "sdcard/card_messages.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

namespace msg = card_messages;
using cardtest::Record;

// Hands out the scripted picks in order and keeps every request, so the number of requests tells
// how often the dialog was shown.
class ScriptedChooser : public FileChooser {
 public:
  explicit ScriptedChooser(std::deque<std::optional<std::string>> picks)
      : picks_(std::move(picks)) {}
  std::optional<std::string> ChooseFile(const OpenFileRequest& request) override {
    requests.push_back(request);
    // A used-up script answers like a user who cancels, so code that shows the dialog again after
    // a rejected pick comes to an end.
    if (picks_.empty()) return std::nullopt;
    auto p = picks_.front();
    picks_.pop_front();
    return p;
  }
  std::vector<OpenFileRequest> requests;

 private:
  std::deque<std::optional<std::string>> picks_;
};

// Answers the folder window with one preset row and records what both windows were given; an empty
// record means the window was not opened.
class ScriptedWindows : public CardWindows {
 public:
  std::optional<size_t> ChooseManagementFolder(const std::string& caption, const std::string& label,
                                               const std::vector<std::string>& rows) override {
    folderChoices.push_back({caption, label, rows});
    return row;
  }
  void ShowStoredFiles(const std::string& caption, const std::string&,
                       const std::vector<std::string>& names) override {
    stored.push_back({caption, names});
  }
  // Counted with the header as row 0, so 1 is the first folder. Left unset, it means that no row
  // was chosen.
  std::optional<size_t> row;
  struct Choice {
    std::string caption, label;
    std::vector<std::string> rows;
  };
  std::vector<Choice> folderChoices;
  std::vector<std::pair<std::string, std::vector<std::string>>> stored;
};

// A card with one management folder and the add replaced by a recorder, so
// that these tests see the decisions only.
struct Scene {
  fakes::FakeCardFiles card;
  RecordingMessageSink sink;
  ScriptedWindows windows;
  std::vector<std::string> added;
  std::vector<std::string> refusedPaths;
  bool addSucceeds = true;
  // Holds the address of card and lambdas that capture this, so a Scene has to stay where it was
  // built: a copy's services would still act on the first one's card and lists.
  AddFileServices services;

  Scene() {
    services.files = &card;
    services.desktopFolder = "/home/u/Desktop";
    // Refuses just the paths listed in refusedPaths, so a test needs no real file behind the path
    // it picks.
    services.checkPath = [this](const std::string& p) {
      for (const auto& r : refusedPaths)
        if (r == p) return Status::Error(StatusCode::kNotFound, "refused: " + p);
      return Status::Ok();
    };
    // The call is noted before the result is given, so a test can tell an add that failed from one
    // that was not attempted.
    services.addToCard = [this](const std::string& in, const std::string& arc) {
      added.push_back(in + " -> " + arc);
      return addSucceeds;
    };
  }
  // Stored names are handed in directly, so no archive has to be put on the card first. Operation
  // 8 asks for *.mrv files and 9 for *.mvf files.
  AddFileResult Add(const std::vector<std::string>& stored, ScriptedChooser& chooser, int op = 8) {
    return ChooseAndAddFile(op, "/card/SD_BIND/app/", stored, chooser, sink, services);
  }
};

// The pick is ABC.MRV in every case. Names match without regard to case and each match brings its
// own question, so abc.mrv, x, Abc.Mrv asks twice. One no is enough to reject the pick, but the
// remaining questions still come: no then yes gives two questions and a second dialog. A cancel
// skips the rest.
TEST(ChooseAndAddFileTest, DuplicateQuestionsAndWhatEachAnswerDoes) {
  struct Case {
    const char* what;
    std::vector<std::string> stored;
    std::vector<Answer> answers;
    size_t dialogs;  // times the file dialog was shown
    size_t questions;
    AddOutcome outcome;
    std::vector<std::string> shown;
  };
  const std::string added = msg::Added("/home/u/ABC.MRV");
  const std::vector<Case> cases = {
      {"no stored name matches", {"x.mrv"}, {}, 1, 0, AddOutcome::kAdded, {added}},
      {"yes stores it again", {"abc.mrv"}, {Answer::kYes}, 1, 1, AddOutcome::kAdded, {added}},
      {"stored twice asks twice",
       {"abc.mrv", "x", "Abc.Mrv"},
       {Answer::kYes, Answer::kYes},
       1,
       2,
       AddOutcome::kAdded,
       {added}},
      {"no asks the rest, then shows the dialog again",
       {"abc.mrv", "ABC.mrv"},
       {Answer::kNo, Answer::kYes},
       2,
       2,
       AddOutcome::kCancelled,
       {msg::kCancelled}},
      {"cancel ends at once",
       {"abc.mrv", "ABC.mrv"},
       {Answer::kCancel},
       1,
       1,
       AddOutcome::kCancelled,
       {msg::kCancelled}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.sink.answers.assign(c.answers.begin(), c.answers.end());
    // With a single pick, a second dialog comes back cancelled, which is why the case answered
    // with no ends as kCancelled after two dialogs.
    ScriptedChooser chooser({std::string("/home/u/ABC.MRV")});
    AddFileResult r = s.Add(c.stored, chooser);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(chooser.requests.size(), c.dialogs);
    EXPECT_EQ(s.sink.asked.size(), c.questions);
    for (const auto& q : s.sink.asked) EXPECT_EQ(q, msg::kDuplicateName);
    EXPECT_EQ(s.sink.shown, c.shown);
    EXPECT_EQ(s.added.size(), c.outcome == AddOutcome::kAdded ? 1u : 0u);
  }
}

TEST(ChooseAndAddFileTest, DialogOfEachOperationStartsOnTheDesktop) {
  for (int op : {8, 9}) {
    Scene s;
    ScriptedChooser chooser({std::nullopt});
    EXPECT_EQ(s.Add({}, chooser, op).outcome, AddOutcome::kCancelled);
    ASSERT_EQ(chooser.requests.size(), 1u);
    const OpenFileRequest& r = chooser.requests[0];
    EXPECT_EQ(r.initialFolder, "/home/u/Desktop");
    EXPECT_EQ(r.pattern, op == 8 ? "*.mrv" : "*.mvf");
    EXPECT_EQ(r.title, op == 8 ? "SDカードに追加する変換後のファイル(*.mrv)を指定してください。"
                               : "SDカードに追加する変換後のファイル(*.mvf)を指定してください。");
    EXPECT_EQ(s.sink.shown, std::vector<std::string>{msg::kCancelled});
  }
}

TEST(ChooseAndAddFileTest, RefusedPathShowsItsMessageAndTheDialogAgain) {
  Scene s;
  s.refusedPaths = {"/bad/one.mrv"};
  ScriptedChooser chooser({std::string("/bad/one.mrv"), std::string("/good/two.mrv")});
  AddFileResult r = s.Add({}, chooser);
  EXPECT_EQ(r.outcome, AddOutcome::kAdded);
  // The flag outlives the refusal: it stays set although the second pick was added.
  EXPECT_TRUE(r.pathRefused);
  EXPECT_EQ(s.sink.shown,
            (std::vector<std::string>{"refused: /bad/one.mrv", msg::Added("/good/two.mrv")}));
  EXPECT_EQ(s.added, std::vector<std::string>{"/good/two.mrv -> /card/SD_BIND/app/KVMFAF.ARF"});
}

TEST(ChooseAndAddFileTest, PulledCardOrFailedAddShowNoSuccess) {
  for (bool pulled : {true, false}) {
    SCOPED_TRACE(pulled ? "card pulled" : "add failed");
    Scene s;
    s.card.folderReachable = !pulled;
    // The add is set to fail on both passes, but with the card pulled it is not even called, hence
    // the 0 and 1 calls expected below.
    s.addSucceeds = false;
    ScriptedChooser chooser({std::string("/home/u/a.mrv")});
    EXPECT_EQ(s.Add({}, chooser).outcome, AddOutcome::kFailed);
    // After a failed add the session stays silent; AppendFileToArchive, for one, reports its
    // failures to the sink it is given.
    EXPECT_EQ(s.sink.shown, pulled ? std::vector<std::string>{msg::kCardAccessFailed}
                                   : std::vector<std::string>{});
    EXPECT_EQ(s.added.size(), pulled ? 0u : 1u);
  }
}

TEST(CardOperationTest, WriteProtectionAndMissingCardStopBeforeAnyWindow) {
  for (bool writeProtected : {true, false}) {
    Scene s;
    ScriptedChooser chooser({});
    // The folder list is empty on both passes, so the write-protected one also proves the order of
    // the checks: were folders looked for first, it would show kNoManagementFile instead.
    CardOperation op{10, writeProtected, [] { return std::vector<std::string>{}; }};
    CardOutcome outcome = RunCardOperation(op, s.windows, chooser, s.sink, s.services);
    EXPECT_EQ(outcome, writeProtected ? CardOutcome::kRefused : CardOutcome::kFailed);
    EXPECT_EQ(s.sink.shown, std::vector<std::string>{writeProtected ? msg::kUsbWriteProtected
                                                                    : msg::kNoManagementFile});
    EXPECT_EQ(s.sink.icons[0], writeProtected ? MessageIcon::kStop : MessageIcon::kNone);
    EXPECT_TRUE(s.windows.folderChoices.empty());
  }
}

TEST(CardOperationTest, SeveralFoldersAreOfferedOneIsTakenAsItIs) {
  Scene s;
  s.card.files["/card/SD_BIND/b/KVMFAF.ARF"] = Record("kept.mrv", "k");
  // Row 0 is the header, so row 2 is the second folder, and the add below must go to
  // /card/SD_BIND/b/.
  s.windows.row = 2;
  ScriptedChooser chooser({std::string("/home/u/new.mrv")});
  CardOperation op{8, false, [] {
                     return std::vector<std::string>{"/card/SD_BIND/a/", "/card/SD_BIND/b/"};
                   }};
  EXPECT_EQ(RunCardOperation(op, s.windows, chooser, s.sink, s.services), CardOutcome::kDone);
  ASSERT_EQ(s.windows.folderChoices.size(), 1u);
  EXPECT_EQ(s.windows.folderChoices[0].label, msg::SelectArchiveLabel(8));
  // The header and one row per folder (their management files are unreadable here).
  EXPECT_EQ(s.windows.folderChoices[0].rows,
            (std::vector<std::string>{msg::kManagementHeader, "", ""}));
  // The stored files are shown because folder b already holds kept.mrv. That name differs from
  // new.mrv, so no duplicate question gets in the way.
  EXPECT_EQ(s.windows.stored.size(), 1u);
  EXPECT_EQ(s.added, std::vector<std::string>{"/home/u/new.mrv -> /card/SD_BIND/b/KVMFAF.ARF"});

  Scene one;
  ScriptedChooser chooser1({std::string("/home/u/new.mrv")});
  CardOperation single{8, false, [] { return std::vector<std::string>{"/card/SD_BIND/a/"}; }};
  EXPECT_EQ(RunCardOperation(single, one.windows, chooser1, one.sink, one.services),
            CardOutcome::kDone);
  EXPECT_TRUE(one.windows.folderChoices.empty());
  EXPECT_TRUE(one.windows.stored.empty());  // nothing stored yet: straight to the dialog

  // The header row and a missing choice are both refused; row 1, the first folder, is the lowest
  // that passes.
  EXPECT_EQ(CheckFolderChoice(0).message(), msg::kChooseArchiveRow);
  EXPECT_EQ(CheckFolderChoice(std::nullopt).code(), StatusCode::kInvalidArgument);
  EXPECT_TRUE(CheckFolderChoice(1).ok());
}

TEST(CardOperationTest, ClearAsksFirstAndOnlyWhenSomethingIsStored) {
  struct Case {
    const char* what;
    std::string archive;
    std::vector<Answer> answers;
    std::vector<std::string> shown;
    bool cleared;
  };
  const std::string stored = Record("a.mrv", "first");
  // An archive of one zero byte counts as empty, while eleven zero bytes count as damaged. In the
  // last case the header claims a length of 0x00100000, or 1048576 bytes, and 4096 name units, but
  // the file has only 11 bytes. Its explicit size of 8 keeps the zero bytes that would otherwise
  // end the literal.
  const std::vector<Case> cases = {
      {"nothing stored", std::string(1, '\0'), {}, {msg::kNothingToDelete}, false},
      {"yes clears", stored, {Answer::kYes}, {msg::kCleared}, true},
      {"no keeps", stored, {Answer::kNo}, {msg::kCancelled}, false},
      {"cancel keeps", stored, {Answer::kCancel}, {msg::kCancelled}, false},
      // No name can be read, yet the bytes are no empty archive: the add
      // refuses such an archive and asks for a clear, so the clear must work.
      {"damaged first record", std::string(11, '\0'), {Answer::kYes}, {msg::kCleared}, true},
      {"nameless record past the end of the file",
       std::string("\0\x10\0\0\0\0\x10\0", 8) + "abc",
       {Answer::kYes},
       {msg::kCleared},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.card.files["/card/SD_BIND/a/KVMFAF.ARF"] = c.archive;
    s.sink.answers.assign(c.answers.begin(), c.answers.end());
    ScriptedChooser chooser({});
    CardOperation op{10, false, [] { return std::vector<std::string>{"/card/SD_BIND/a/"}; }};
    RunCardOperation(op, s.windows, chooser, s.sink, s.services);
    EXPECT_EQ(s.sink.shown, c.shown);
    // Every scripted answer must be used up, and the case without answers must ask nothing.
    EXPECT_EQ(s.sink.asked.size(), c.answers.size());
    EXPECT_EQ(s.card.files["/card/SD_BIND/a/KVMFAF.ARF"],
              c.cleared ? std::string(1, '\0') : c.archive);
    EXPECT_TRUE(chooser.requests.empty());
  }
}

}  // namespace
}  // namespace mrv
