// The conversion chain as a front end that cannot ask twice answers it (the
// command line): its answers end the chain as they are, a refused result
// given back ends it with the refusal, and only the user's cancel is said.
#include "shell/conversion_chain.h"

#include <gtest/gtest.h>

#include "platform/path_checks.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

// Answers from fixed values, as options would give them; every call is
// recorded.
class GivenAnswers : public ConversionAnswers {
 public:
  Status ChooseSource(const FileDialogRequest&, std::string* path) override {
    // Each method records its name before answering, so the list shows the order in which the
    // chain asked, including calls that end in a failure.
    calls.push_back("source");
    *path = source;
    return Status::Ok();
  }
  // The chain first asks with an Ok status and asks again with the refusal once the named result
  // was refused. Without secondResult the refusal goes back unchanged, which ends the chain; with
  // it, the second call gives a new name. The code of each call is stored before any return, so a
  // refusal given back is recorded too.
  Status ChooseResult(const FileDialogRequest& dialog, const Status& refused,
                      std::string* path) override {
    calls.push_back("result");
    defaultName = dialog.defaultName;
    refusals.push_back(refused.code());
    if (!refused.ok() && !secondResult) return refused;
    // This comes after the refusal branch. Set to a failure, it already ends the first call, and
    // the path is left unwritten.
    if (!resultAnswer.ok()) return resultAnswer;
    *path = refused.ok() ? result : *secondResult;
    return Status::Ok();
  }
  // The word language is written even when localeAnswer is a failure. On success the value 1041
  // must turn up in the request that RunConversion gets, which shows that the chain passes the
  // changed request on.
  Status SelectLocale(ConversionRequest& request,
                      const std::optional<XDXFLanguageCodes>& codes) override {
    calls.push_back("locale");
    declared = codes;
    request.wordLocale = 1041;
    return localeAnswer;
  }
  Status SelectSheet(const std::string&, SheetChoice*) override {
    calls.push_back("sheet");
    return sheetAnswer;
  }
  Status RunConversion(const ConversionRequest& request) override {
    calls.push_back("run");
    // A copy is kept because the tests look at the request after the chain has returned. No output
    // file is made here, so the tests can judge only the request and not a result on disk.
    runs.push_back(request);
    return runOutcome;
  }
  Status ConvertFont(const std::string&, const std::string& outPath) override {
    // The output path is part of the entry, so one comparison of the list covers both the order of
    // the calls and the name the chain gave the font file.
    calls.push_back("font " + outPath);
    return Status::Ok();
  }

  // Full paths. The result may lack its extension, since the chain adds it: "free" reaches the run
  // as "free.mrv".
  std::string source, result;
  // The answer after a refusal; none: the refusal is given back.
  std::optional<std::string> secondResult;
  // One code for each ChooseResult call: kOk for the first question, then the reason the previous
  // name was refused.
  std::vector<StatusCode> refusals;
  // Left as constructed these are Ok and let the chain go on; a test sets one to a failure to end
  // the chain at that step.
  Status resultAnswer, localeAnswer, sheetAnswer, runOutcome;
  std::vector<std::string> calls;
  std::string defaultName;
  // The codes the chain read from the source and handed to SelectLocale; a test can tell a missing
  // declaration from one with an empty code.
  std::optional<XDXFLanguageCodes> declared;
  std::vector<ConversionRequest> runs;
};

// The functions returned by System() hold a pointer to this object, so a Scene has to outlive the
// chain it is used for and must stay where it is.
struct Scene {
  testing::TestFolder folder;
  RecordingMessageSink messages;
  int sweeps = 0;
  std::vector<std::string> checked;
  DispatcherSystem System() {
    DispatcherSystem s;
    s.desktopFolder = [] { return std::string(); };
    s.modeSupported = [](int) { return true; };
    s.deleteTempFiles = [this] { ++sweeps; };
    // A front end's own check: the command line names the path as well.
    s.checkPath = [this](const std::string& path, bool input) {
      // Recorded before the check, so refused paths are listed as well as accepted ones.
      checked.push_back(path);
      Status s = CheckFilePath(path, input);
      // The code is kept, since the chain's outcome is compared by code; only the text grows by a
      // line with the path. A refused "taken.mrv" therefore reads as the standard message, a line
      // break and the full path.
      return s.ok() ? s : Status::Error(s.code(), s.message() + "\r\n" + path);
    };
    return s;
  }
};

// Each case ends the chain at a different step and checks four things together: the returned code,
// the calls made up to that step, the number of sweeps and the messages. A call missing from the
// end of the list proves that the chain stopped there.
TEST(ConversionChainTest, AnswersEndTheChainAsTheyAreAndOnlyACancelIsSaid) {
  const Status usage = Status::Error(StatusCode::kInvalidArgument, "give DEST");
  const Status cancel = Status::Error(StatusCode::kCancelled, "");
  const Status failedRun = Status::Error(StatusCode::kIo, "");
  struct Case {
    const char* what;
    const char* result;  // the given result name
    Status resultAnswer, localeAnswer, runOutcome;
    StatusCode code;
    std::vector<std::string> calls;
    bool saysCancelled;
    // One sweep is expected once the run was reached, whether it succeeded or failed, and after a
    // cancel. A refusal or wrong answer before the run leaves the count at 0.
    int sweeps;
  };
  const Case cases[] = {
      {"completed",
       "r",
       {},
       {},
       {},
       StatusCode::kOk,
       {"source", "result", "locale", "run"},
       false,
       1},
      {"the run failed",
       "r",
       {},
       {},
       failedRun,
       StatusCode::kIo,
       {"source", "result", "locale", "run"},
       false,
       1},
      {"an existing result given back",
       "taken",
       {},
       {},
       {},
       StatusCode::kExists,
       {"source", "result", "result"},
       false,
       0},
      {"no result name can be given",
       "r",
       usage,
       {},
       {},
       StatusCode::kInvalidArgument,
       {"source", "result"},
       false,
       0},
      {"a wrong language",
       "r",
       {},
       usage,
       {},
       StatusCode::kInvalidArgument,
       {"source", "result", "locale"},
       false,
       0},
      {"the languages cancelled",
       "r",
       {},
       cancel,
       {},
       StatusCode::kCancelled,
       {"source", "result", "locale"},
       true,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    const std::string source = scene.folder.Write("EDICT", "a /b/\n");
    // Makes the result "taken" clash: the chain adds the extension, finds this file and refuses.
    // With no second name the calls become source, result, result.
    scene.folder.Write("taken.mrv", "x");
    GivenAnswers answers;
    answers.source = source;
    answers.result = scene.folder.File(c.result);
    answers.resultAnswer = c.resultAnswer;
    answers.localeAnswer = c.localeAnswer;
    answers.runOutcome = c.runOutcome;
    Status s =
        RunConversionChain(kOpEdict, FileDialogRequest(), answers, scene.messages, scene.System());
    // Comparing the names of the codes instead of their values makes a failed case readable in the
    // test output.
    EXPECT_EQ(StatusCodeName(s.code()), std::string(StatusCodeName(c.code)));
    EXPECT_EQ(answers.calls, c.calls);
    EXPECT_EQ(scene.sweeps, c.sweeps);
    // Starts empty and stays so for a wrong argument or a failed run: their status goes back to
    // the caller and the chain itself shows nothing.
    std::vector<std::string> said;
    if (c.code == StatusCode::kExists)
      said.push_back(std::string(path_messages::kAlreadyExists) + "\r\n" + answers.result + ".mrv");
    if (c.saysCancelled) said.push_back(dispatcher_texts::kCancelled);
    EXPECT_EQ(scene.messages.shown, said);
  }
}

// With a second name the same clash is no longer the end. The first call sees kOk, the second
// kExists, and the run gets the second name.
TEST(ConversionChainTest, AFrontEndThatAsksAgainGetsTheRefusalAndAnswersAnew) {
  Scene scene;
  const std::string source = scene.folder.Write("EDICT", "a /b/\n");
  scene.folder.Write("taken.mrv", "x");
  GivenAnswers answers;
  answers.source = source;
  answers.result = scene.folder.File("taken");
  answers.secondResult = scene.folder.File("free");
  Status s =
      RunConversionChain(kOpEdict, FileDialogRequest(), answers, scene.messages, scene.System());
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(answers.refusals, (std::vector<StatusCode>{StatusCode::kOk, StatusCode::kExists}));
  // The refusal of the first name is shown once, although the chain completes.
  EXPECT_EQ(scene.messages.shown.size(), 1u);
  // Every path went through the front end's check.
  EXPECT_EQ(scene.checked, (std::vector<std::string>{source, answers.result + ".mrv",
                                                     *answers.secondResult + ".mrv"}));
  ASSERT_EQ(answers.runs.size(), 1u);
  EXPECT_EQ(answers.runs[0].outPath, *answers.secondResult + ".mrv");
}

// Both cases fail on the source alone, so the only recorded call has to be the choice of the
// source.
TEST(ConversionChainTest, SourceRefusalsComeBeforeTheResultIsAsked) {
  Scene scene;
  const std::string book = scene.folder.Write("book.xlsx", "PK");
  // An empty file with this name beside book.xlsx is enough for the workbook to count as in use;
  // the workbook's own contents play no part in the refusal.
  const std::string lock = scene.folder.Write(".~lock.book.xlsx#", "");
  struct Case {
    int mode;
    std::string source;
    StatusCode code;
  } cases[] = {
      {kOpExcel, book, StatusCode::kInUse},
      {kOpEdict, scene.folder.File("none"), StatusCode::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    GivenAnswers answers;
    answers.source = c.source;
    // A new sink for each case, because the scene is shared and its sink would carry the first
    // refusal into the second comparison.
    RecordingMessageSink messages;
    Status s = RunConversionChain(c.mode, FileDialogRequest(), answers, messages, scene.System());
    EXPECT_EQ(StatusCodeName(s.code()), std::string(StatusCodeName(c.code)));
    EXPECT_EQ(answers.calls, std::vector<std::string>{"source"});
    // The text shown and the text of the returned status must be the same, path line included.
    EXPECT_EQ(messages.shown, std::vector<std::string>{s.message()});
  }
}

TEST(ConversionChainTest, TheChainNamesTheResultAndPresetsWhatTheSourceDeclares) {
  Scene scene;
  const std::string xdxf =
      scene.folder.Write("dict.xdxf", "<xdxf lang_from=\"GER\"><full_name>Deutsch 2.0</full_name>");
  GivenAnswers answers;
  answers.source = xdxf;
  answers.result = scene.folder.File("out.MRV");
  Status s =
      RunConversionChain(kOpXdxf, FileDialogRequest(), answers, scene.messages, scene.System());
  ASSERT_TRUE(s.ok()) << s.message();
  // The full name "Deutsch 2.0" is cut at its last dot like a file name, which leaves "Deutsch 2".
  EXPECT_EQ(answers.defaultName, "Deutsch 2");
  ASSERT_TRUE(answers.declared.has_value());
  EXPECT_EQ(answers.declared->from, "GER");
  // The header declares only lang_from, so the codes are passed on with the other one empty
  // instead of being dropped as a whole.
  EXPECT_TRUE(answers.declared->to.empty());
  ASSERT_EQ(answers.runs.size(), 1u);
  EXPECT_EQ(answers.runs[0].outPath, scene.folder.File("out.MRV"));  // the extension is there
  EXPECT_EQ(answers.runs[0].wordLocale, 1041);                       // as the answer set it

  // A font skips the languages and the run: after the result is named the chain goes straight to
  // ConvertFont, with .mvf added in place of .mrv.
  GivenAnswers font;
  font.source = scene.folder.Write("unifont.hex", "0041:00\n");
  font.result = scene.folder.File("glyphs");
  ASSERT_TRUE(
      RunConversionChain(kOpFont, FileDialogRequest(), font, scene.messages, scene.System()).ok());
  EXPECT_EQ(font.calls,
            (std::vector<std::string>{"source", "result", "font " + font.result + ".mvf"}));
}

// StarDict, dictd and text sources: the name of the result and the languages
// come from the source, and the run is told which languages were guessed.
TEST(ConversionChainTest, AnOtherSourceNamesTheResultAndSaysWhichLanguagesWereGuessed) {
  Scene scene;
  testing::StarDictSpec declared;
  declared.bookname = "Deutsch: Englisch";
  declared.extraIfoLines = "lang=de-en\n";
  declared.articles = {{{"Haus"}, "house"}};
  // Keeps the book name but loses the lang line, so both StarDict cases expect the same result
  // name and differ in whether the languages are guessed.
  testing::StarDictSpec undeclared = declared;
  undeclared.extraIfoLines.clear();
  // With no declaration the languages have to come from the words themselves.
  undeclared.articles = {{{"Straße"}, "street, road"}, {{"Mädchen"}, "girl"}};
  const struct {
    const char* what;
    std::string source;
    const char* defaultName;
    int32_t meaningLocale;
    // False where the source declares its languages, as "lang=de-en" does; true where they were
    // worked out from the entries. The meaning language is 1033 either way, so only these flags
    // tell the cases apart.
    bool wordGuessed, meaningGuessed;
  } cases[] = {
      {"declared", testing::WriteStarDict(scene.folder.path(), "de-en", declared) + ".ifo",
       "Deutsch_ Englisch", 1033, false, false},
      {"guessed", testing::WriteStarDict(scene.folder.path(), "words", undeclared) + ".ifo",
       "Deutsch_ Englisch", 1033, true, true},
      {"text", scene.folder.Write("words.tsv", "Straße\tstreet, road\nMädchen\tgirl\n"), "words",
       1033, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GivenAnswers answers;
    answers.source = c.source;
    answers.result = scene.folder.File(std::string(c.what) + ".mrv");
    Status s = RunConversionChain(kOpOtherFormat, FileDialogRequest(), answers, scene.messages,
                                  scene.System());
    ASSERT_TRUE(s.ok()) << s.message();
    // The colon of the book name becomes an underscore, giving "Deutsch_ Englisch"; the
    // tab-separated file has no title and lends its own name, "words".
    EXPECT_EQ(answers.defaultName, c.defaultName);
    ASSERT_EQ(answers.runs.size(), 1u);
    EXPECT_EQ(answers.runs[0].meaningLocale, c.meaningLocale);
    EXPECT_EQ(answers.runs[0].wordLocaleGuessed, c.wordGuessed);
    EXPECT_EQ(answers.runs[0].meaningLocaleGuessed, c.meaningGuessed);
  }
}

}  // namespace
}  // namespace mrv
