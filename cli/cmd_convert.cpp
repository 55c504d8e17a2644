// mrvtool convert: one dictionary conversion, the core's run on a worker
// thread with progress on the terminal and Ctrl-C as Cancel.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/sheet_options.h"
#include "cli/step_progress.h"
#include "cli/terminal_messages.h"
#include "importers/epwing_import.h"
#include "importers/xdxf_header.h"
#include "pipeline/conversion_run.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "shell/conversion_chain.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage = TrNoop(
    "mrvtool convert [--format pdic|pdic-1line|pdic-2line|edict|cedict|xdxf|excel|epwing|\n"
    "                          stardict|dictd|tab|csv]\n"
    "                [--word-lang L] [--meaning-lang L] [--readings|--no-readings] [--quiet]\n"
    "                [--sheet NAME] [--headword-columns C1[-C2]] [--meaning-columns C3[-C4]]\n"
    "                [--preview] [--subbook N|NAME] [--encoding NAME] [--force]\n"
    "                SOURCE [DEST]\n"
    "    L: LCID (1041)、ISO 639-1 (ja) または 639-2 のコード (jpn)、または言語の日本語名か\n"
    "    英語名 (日本語, Japanese)。一覧は 'mrvtool languages' で表示されます\n"
    "    DEST: 変換先のファイル (\".mrv\" が付きます)。省略すると、変換元の名前 (XDXF では\n"
    "    辞書の正式名、StarDict と dictd では辞書の名前) から最後の拡張子を除いて \".mrv\" を\n"
    "    付けた名前で、カレントフォルダーに作ります。--format がなければ変換元の中身から形式を\n"
    "    判断します (中身で決まらないときは名前から)。\n"
    "    ブック (.xls, .xlsx, .xlsm, .ods): シート (既定: 'mrvtool sheets' の一覧の最初) と、\n"
    "    見出し語と訳語の列の範囲 (A、ab、AB列、または 'mrvtool sheets' のラベル。既定: シート\n"
    "    の最初の列とその次の列)。--preview は 2 行目から得られる項目を表示し、何も変換しません。\n"
    "    EPWING の書籍 (SOURCE: 書籍のフォルダーか CATALOGS ファイル): --subbook で副本を番号\n"
    "    (1 から) か名前で選びます (既定: 最初の副本。一覧は 'mrvtool inspect BOOK')。DEST の\n"
    "    既定は副本の題名です。\n"
    "    テキストの変換元 (EDICT、CC-CEDICT、PDIC テキスト) は、中身が示すときは UTF-8 か\n"
    "    UTF-16 として、それ以外は形式の文字コードで読みます。--encoding NAME (ICU の変換器名:\n"
    "    Shift_JIS、EUC-JP、windows-1252 など) で指定もできます。テキストでない変換元、大半が\n"
    "    読めない変換元、形式の行が一つもない変換元では、何も書かずに止まります (終了コード 1)。\n"
    "    --force を付けると、それでも変換します。");

// The parse accepts every one of these for any source. Whether an option suits the source is
// judged later: --encoding in Run, the sheet options and --subbook in JudgeSourceOptions.
const Option kOptions[] = {
    {"format", 'f', "FORMAT", TrNoop("変換元の形式 (既定では中身と名前から判断)")},
    {"word-lang", 0, "L", TrNoop("見出し語の言語 ('mrvtool languages' を参照)")},
    {"meaning-lang", 0, "L", TrNoop("訳語の言語")},
    {"readings", 0, nullptr, TrNoop("読みによる検索項目を作る (日本語と中国語の見出し語では既定)")},
    {"no-readings", 0, nullptr, TrNoop("読みによる検索項目を作らない")},
    {"sheet", 0, "NAME", TrNoop("ブック: 変換するシート")},
    {"headword-columns", 0, "C1[-C2]", TrNoop("ブック: 見出し語の列 (列記号またはラベル)")},
    {"meaning-columns", 0, "C3[-C4]", TrNoop("ブック: 訳語の列")},
    {"preview", 0, nullptr, TrNoop("ブック: 2 行目から得られる項目を表示し、何も変換しない")},
    {"subbook", 0, "N|NAME", TrNoop("EPWING の書籍: 副本 (1 からの番号か題名)")},
    {"encoding", 0, "NAME", TrNoop("テキストの変換元: 文字コード (ICU の変換器名)")},
    {"force", 0, nullptr, TrNoop("形式に見えない変換元でも変換する")},
    {"progress", 0, "STYLE",
     TrNoop("auto (端末ではバー、それ以外は手順ごとに 1 行)、bar、plain または none")},
    {"quiet", 'q', nullptr, TrNoop("進行状況も完了メッセージも表示しない")},
};

// Prints the error at once and returns a status that carries it through the conversion chain, so a
// caller only passes the status on.
Status Usage(const std::string& message) {
  UsageError("convert", message);
  return Status::Error(StatusCode::kInvalidArgument, message);
}

// The sheet and columns of a workbook, as the choosing window would take
// them from the sheet options; a wrong choice is a usage error.
Status ChooseColumns(const Args& args, const std::string& source, MessageSink& messages,
                     SheetChooser& chooser, SheetChoice* choice) {
  // The workbook has to be open before the sheet options are applied to it. Errors of the open and
  // of the check are shown here, and the caller takes the status for the exit code only.
  if (Status s = chooser.Open(source); !s.ok()) {
    ShowStatus(messages, s, MessageIcon::kNone);
    return s;
  }
  // An empty string means the options were applied; anything else is the message of a usage error.
  if (std::string ambiguous = ApplySheetOptions(args, chooser); !ambiguous.empty())
    return Usage(ambiguous);
  ColumnCheck check = chooser.Check();
  if (!check.status.ok()) {
    ShowStatus(messages, check.status, MessageIcon::kNone);
    return check.status;
  }
  // Preview passes null, as it reads its sample from the chooser itself.
  if (choice) *choice = check.choice;
  return Status::Ok();
}

// The way from the signal handler, which gets no argument of ours, to the flag of the running
// conversion. It is null when no conversion runs.
CancelFlag* gCancel = nullptr;

// The qualified name is needed: this function hides the one with two parameters in the enclosing
// namespace.
std::string LanguageText(int32_t lcid) { return cli::LanguageText(lcid, "?"); }

// The languages a StarDict, dictd or text source is converted with, each
// marked where it was guessed from the scripts.
std::string OtherFormatSummaryLine(int32_t wordLocale, int32_t meaningLocale, bool wordGuessed,
                                   bool meaningGuessed) {
  const std::string guessed = std::string(" ") + Tr("(推測)");
  return "mrvtool: " +
         Format(Tr("見出し語は {1}{2}、訳語は {3}{4}。--word-lang と --meaning-lang で選べます"),
                LanguageText(wordLocale), wordGuessed ? guessed : std::string(),
                LanguageText(meaningLocale), meaningGuessed ? guessed : std::string());
}

// Runs as a signal handler, where very little is allowed. It only sets the flag; ending the run is
// left to the conversion.
void OnInterrupt(int) {
  if (gCancel) gCancel->Set();
}

// An XDXF file without lang_from or lang_to gets the language table's
// first row without a code, which is seldom what the file holds.
void WarnOfUndeclaredLanguages(const std::string& source, const XDXFLanguageCodes& codes,
                               const Args& args, int32_t wordLocale, int32_t meaningLocale) {
  // A language is warned about when the source does not declare it and no option names it; giving
  // --word-lang silences the warning for that side only.
  const bool word = codes.from.empty() && !args.Value("word-lang");
  const bool meaning = codes.to.empty() && !args.Value("meaning-lang");
  if (!word && !meaning) return;
  const std::string file = PrintableText(source);
  std::string text;
  if (word && meaning) {
    text = Format(Tr("警告: {1} は見出し語の言語 (lang_from) も訳語の言語 (lang_to) も宣言して"
                     "いません。見出し語を {2}、訳語を {3} として辞書を作ります。--word-lang と "
                     "--meaning-lang で選べます"),
                  file, LanguageText(wordLocale), LanguageText(meaningLocale));
  } else if (word) {
    text = Format(Tr("警告: {1} は見出し語の言語 (lang_from) を宣言していません。見出し語を {2} "
                     "として辞書を作ります。--word-lang で選べます"),
                  file, LanguageText(wordLocale));
  } else {
    text = Format(Tr("警告: {1} は訳語の言語 (lang_to) を宣言していません。訳語を {2} として辞書を"
                     "作ります。--meaning-lang で選べます"),
                  file, LanguageText(meaningLocale));
  }
  std::cerr << "mrvtool: " << text << "\n";
}

// The sources read as text, whose encoding --encoding names.
bool IsTextSourceMode(int mode) {
  // The names in kTextFormatNames must follow this list, since the message that refuses --encoding
  // shows them.
  return mode == kOpEdict || mode == kOpCedict || mode == kOpPdic1Line || mode == kOpPdic2Line;
}
constexpr const char* kTextFormatNames = "edict, cedict, pdic-1line, pdic-2line";

// The conversion chain's questions, answered from the command line: SOURCE
// and DEST are given once, the languages and the sheet come from the
// options, and the run shows its progress on the terminal.
class CommandLineAnswers : public ConversionAnswers {
 public:
  // The arguments and the message sink are kept by reference and must outlive this object.
  CommandLineAnswers(int mode, int otherFormat, const Args& args, MessageSink& messages)
      : mode_(mode), otherFormat_(otherFormat), args_(args), messages_(messages) {}

  int OtherFormatHint() const override { return otherFormat_; }

  Status ChooseSource(const FileDialogRequest&, std::string* path) override {
    *path = Source();
    return Status::Ok();
  }
  Status ChooseResult(const FileDialogRequest& dialog, const Status& refused,
                      std::string* path) override {
    // DEST is given once: a refusal of it ends the command.
    if (!refused.ok()) return refused;
    // Comes before DEST is looked at, so a wrong sheet or a misplaced option is reported before a
    // missing default name.
    if (Status s = JudgeSourceOptions(); !s.ok()) return s;
    // Run has let through one or two positionals, so anything but two means that DEST was left
    // out.
    if (args_.positionals().size() == 2) {
      *path = args_.positionals()[1];
    } else if (dialog.defaultName.empty()) {
      return Usage(Format(Tr("'{1}' からは変換先の既定の名前を作れません。DEST を指定してください"),
                          Source()));
    } else {
      *path = dialog.defaultName;
    }
    return Status::Ok();
  }
  // The request arrives with its languages filled in. The options replace them first, and the
  // warning, the readings default and the summary below then use the final ones.
  Status SelectLocale(ConversionRequest& request,
                      const std::optional<XDXFLanguageCodes>& declared) override {
    const bool guessed[2] = {request.wordLocaleGuessed, request.meaningLocaleGuessed};
    for (auto [option, target] : {std::pair{"word-lang", &request.wordLocale},
                                  std::pair{"meaning-lang", &request.meaningLocale}}) {
      if (auto v = args_.Value(option)) {
        int32_t lcid = LocaleFromArgument(*v);
        // 0 is the answer for a language that is not known.
        if (!lcid) return Usage(Format(Tr("--{1} の言語 '{2}' はありません"), option, *v));
        *target = lcid;
      }
    }
    if (declared) {
      WarnOfUndeclaredLanguages(Source(), *declared, args_, request.wordLocale,
                                request.meaningLocale);
    }
    request.encoding = args_.Value("encoding").value_or(std::string());
    // The default depends on the final headword language, so it is set after the options. If both
    // --readings and --no-readings are given, the second test wins and no readings are made.
    request.makeYomi = ReadingsDefaultFor(request.wordLocale);
    if (args_.Has("readings")) request.makeYomi = true;
    if (args_.Has("no-readings")) request.makeYomi = false;
    if (mode_ == kOpOtherFormat && !args_.Has("quiet")) {
      // A language named by an option is no longer a guess, so its mark is dropped even if the
      // request still has it as guessed.
      std::cerr << OtherFormatSummaryLine(request.wordLocale, request.meaningLocale,
                                          guessed[0] && !args_.Value("word-lang"),
                                          guessed[1] && !args_.Value("meaning-lang"))
                << "\n";
    }
    return Status::Ok();
  }
  // Hands out what JudgeSourceOptions stored, so ChooseResult must have run before it.
  Status SelectSheet(const std::string&, SheetChoice* sheet) override {
    *sheet = sheet_;
    return Status::Ok();
  }
  Status RunConversion(const ConversionRequest& request) override;
  // This command converts dictionaries only, so a font is refused.
  Status ConvertFont(const std::string&, const std::string&) override {
    return Status::Error(StatusCode::kUnsupported, "");
  }
  // --subbook, or the first; a subbook the book lacks is a usage error.
  Status SelectSubbook(const std::vector<EpwingSubbook>& subbooks, size_t* index) override {
    // Without the option an empty name is passed, which selects the first subbook.
    Status s = FindEpwingSubbook(subbooks, args_.Value("subbook").value_or(""), index);
    if (s.ok()) return s;
    ShowStatus(messages_, s);
    // Whatever code the search gave is replaced, so that the command ends as a usage error. The
    // message has been shown by then.
    return Status::Error(StatusCode::kInvalidArgument, s.message());
  }

 private:
  // Valid because Run refuses a command line without positionals before this object is made.
  const std::string& Source() const { return args_.positionals()[0]; }

  // The options that belong to the source's kind are judged once the
  // source has passed its checks and before DEST, the order in which the
  // command has always named the faults: the sheet options of a workbook
  // (the sheet window's answer, kept for SelectSheet), or their misuse.
  Status JudgeSourceOptions() {
    // A workbook is opened and its columns checked here, and the choice is kept in sheet_.
    if (mode_ == kOpExcel) {
      SheetChooser chooser;
      return ChooseColumns(args_, Source(), messages_, chooser, &sheet_);
    }
    for (const char* option : {"sheet", "headword-columns", "meaning-columns", "preview"})
      if (args_.Has(option)) return Usage(Format(Tr("--{1} はブック専用です"), option));
    if (mode_ != kOpEpwing && args_.Has("subbook"))
      return Usage(Tr("--subbook は EPWING の書籍専用です"));
    return Status::Ok();
  }

  const int mode_;
  const int otherFormat_;  // which source of kOpOtherFormat; 0: its content tells
  const Args& args_;
  MessageSink& messages_;
  SheetChoice sheet_;
};

// The conversion runs on its own thread while this one draws the progress. The objects that thread
// uses are locals here, so this function must not return before the run has ended.
Status CommandLineAnswers::RunConversion(const ConversionRequest& request) {
  const bool quiet = args_.Has("quiet");
  // The dereference relies on Run, which has already refused an unknown style.
  const ProgressStyle style = *ProgressStyleFrom(args_.Value("progress"), quiet, ::isatty(2));
  std::error_code error;
  const auto sourceBytes = std::filesystem::file_size(request.inPath, error);
  // This form of file_size reports through the error code and does not throw; -1 stands for a size
  // that could not be read.
  StepProgress progress(style, std::cerr, error ? -1 : static_cast<int64_t>(sourceBytes));
  RunState state;
  // Set before the handlers are installed, so that a signal arriving right after sigaction already
  // finds the flag.
  gCancel = &state.cancel;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  // The callback lets the progress display make way before a message is printed, so that the two
  // do not mix on one line.
  ProgressLineMessages sink(
      messages_, [&progress, &state] { progress.BeforeMessage(state); }, quiet);

  // The run is looked at every 20 ms, so that each step's time is its own;
  // the bar is redrawn every 100 ms. The end of the run is seen at once.
  std::future<RunOutcome> run =
      std::async(std::launch::async, [&] { return mrv::RunConversion(request, state, sink); });
  // One second in the past, so the first pass through the loop already redraws.
  auto lastDrawn = StepProgress::Clock::now() - std::chrono::seconds(1);
  while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const auto now = StepProgress::Clock::now();
    const bool redraw = now - lastDrawn >= std::chrono::milliseconds(100);
    if (redraw) lastDrawn = now;
    // Called on each look so that a change of step is timed closely; redraw is true on about every
    // fifth one.
    progress.Update(state, redraw);
  }
  const RunOutcome outcome = run.get();
  progress.Finish(state, outcome == RunOutcome::kCompleted);
  // The handlers stay installed after the run. Without this, a later Ctrl-C would write to a flag
  // that went away with state.
  gCancel = nullptr;
  switch (outcome) {
    case RunOutcome::kCompleted:
      return Status::Ok();
    case RunOutcome::kCancelled:
      return Status::Error(StatusCode::kCancelled, "");
    default:
      // The failing step has shown its message.
      return Status::Error(StatusCode::kIo, "");
  }
}

// --preview: the workbook's row 2 as the chosen columns give it, after the
// checks of the source; nothing is converted.
int Preview(const Args& args, TerminalMessages& messages) {
  const std::string& source = args.positionals()[0];
  DispatcherSystem system = SystemDispatcherServices();
  system.checkPath = CheckPathForCommandLine;
  // The preview does not go through the conversion chain, so the checks of the source are made
  // here.
  if (Status s = CheckConversionSource(kOpExcel, source, system); !s.ok()) {
    ShowStatus(messages, s, MessageIcon::kNone);
    return ExitCodeOf(s);
  }
  SheetChooser chooser;
  // No place for the choice is needed: the chooser keeps the sheet and columns that SampleText
  // reads below.
  if (Status s = ChooseColumns(args, source, messages, chooser, nullptr); !s.ok())
    return ExitCodeOf(s);
  std::cout << ToTerminalLines(chooser.SampleText()) << "\n";
  return kExitOk;
}

// Settles everything that can be told from the options, with a look at the source for its format,
// before the chain starts. Each mistake returns at once, so only the first is reported.
int Run(const std::vector<std::string>& argv) {
  Args args("convert", argv, kOptions);
  if (args.done()) return args.exitCode();
  if (args.positionals().empty() || args.positionals().size() > 2)
    return UsageError("convert", Tr("SOURCE と、必要なら DEST を指定してください"));
  const std::string source = args.positionals()[0];

  std::optional<int> mode;
  int otherFormat = 0;  // which source of kOpOtherFormat; 0: its content tells
  std::string looksLike;
  if (auto f = args.Value("format")) {
    std::optional<SourceFormat> format = SourceFormatFromName(*f);
    if (!format)
      return UsageError(
          "convert",
          Format(Tr("形式 '{1}' はありません。{2} のどれかを選んでください"), *f, kAllFormatNames));
    mode = format->mode;
    otherFormat = format->other;
  } else {
    // A negative mode means no format was recognised; looksLike may then say what the content
    // resembles.
    SourceFormat format = GuessSourceFormat(source, &looksLike);
    if (format.mode >= 0) {
      mode = format.mode;
      otherFormat = format.other;
    }
    // The order of these three tests picks the most helpful message: a text file that needs a
    // choice between two formats, then content that resembles something else, and last a format
    // that is simply unknown.
    if (!mode && NeedsTextFormatChoice(source)) {
      return UsageError("convert",
                        Tr(".txt の変換元はどちらの PDIC テキスト形式でもありえます。--format "
                           "pdic-1line または --format pdic-2line を指定してください"));
    }
    if (!mode && !looksLike.empty()) {
      return UsageError(
          "convert",
          Format(Tr("'{1}' の中身はどの変換元の形式にも合いません ({2})。--format ({3}) を指定して"
                    "ください"),
                 source, looksLike, kAllFormatNames));
    }
    if (!mode) {
      return UsageError("convert",
                        Format(Tr("'{1}' の形式がわかりません。--format ({2}) を指定してください"),
                               source, kAllFormatNames));
    }
  }
  // Only the name matters here, so quiet and the terminal are passed as false. RunConversion asks
  // again with the real values and counts on this check.
  if (!ProgressStyleFrom(args.Value("progress"), false, false)) {
    return UsageError("convert",
                      Format(Tr("進行表示 '{1}' はありません。{2} のどれかを選んでください"),
                             *args.Value("progress"), kProgressStyles));
  }
  if (auto encoding = args.Value("encoding")) {
    // mode has a value from here on, since each path above that could not set it has returned.
    if (!IsTextSourceMode(*mode))
      return UsageError("convert",
                        Format(Tr("--encoding はテキストの変換元専用です ({1})"), kTextFormatNames));
    // An empty result means that the name is not a known encoding.
    if (platform::CanonicalEncodingName(*encoding).empty())
      return UsageError(
          "convert",
          Format(Tr("--encoding の文字コード '{1}' はありません。ICU の変換器名 (UTF-8、Shift_JIS、"
                    "EUC-JP、windows-1252、GB18030 など) を指定してください"),
                 *encoding));
  }
  // The first argument is the one that card sets from --yes. It stays false here, so --force does
  // not answer questions in general.
  TerminalMessages messages(false, args.Has("force"));
  // With any other format --preview goes on into the chain, where JudgeSourceOptions refuses it.
  if (*mode == kOpExcel && args.Has("preview")) return Preview(args, messages);
  DispatcherSystem system = SystemDispatcherServices();
  system.checkPath = CheckPathForCommandLine;
  CommandLineAnswers answers(*mode, otherFormat, args, messages);
  // The chain asks and answers replies: source, destination, languages, sheet or subbook, and then
  // the run itself. The dialog request is left at its defaults because no window is shown, and the
  // final status becomes the exit code.
  return ExitCodeOf(RunConversionChain(*mode, FileDialogRequest(), answers, messages, system));
}

const CommandRegistration kRegistration({"convert", kUsage, &Run, kOptions});

}  // namespace
}  // namespace mrv::cli
