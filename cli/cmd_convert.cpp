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
#include "shell/conversion_chain.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage =
    "mrvtool convert [--format pdic|pdic-1line|pdic-2line|edict|cedict|xdxf|excel|epwing|\n"
    "                          stardict|dictd|tab|csv]\n"
    "                [--word-lang L] [--meaning-lang L] [--readings|--no-readings] [--quiet]\n"
    "                [--sheet NAME] [--headword-columns C1[-C2]] [--meaning-columns C3[-C4]]\n"
    "                [--preview] [--subbook N|NAME] [--encoding NAME] [--force]\n"
    "                SOURCE [DEST]\n"
    "    L: an LCID (1041), an ISO 639-1 (ja) or 639-2 code (jpn), or the language's\n"
    "    Japanese or English name (日本語, Japanese); 'mrvtool languages' lists them\n"
    "    DEST: the result file (\".mrv\" is appended); without it, the source's name (for\n"
    "    XDXF the dictionary's full name) without its last extension, plus \".mrv\", in the\n"
    "    current folder; for StarDict and dictd the dictionary's name. Without --format the\n"
    "    source's content tells its format (the name where the content leaves it open).\n"
    "    Workbooks (.xls, .xlsx, .xlsm, .ods): the sheet (default: the first that\n"
    "    'mrvtool sheets' lists) and the column ranges of the headword and the meaning\n"
    "    (A, ab, AB列 or a label of 'mrvtool sheets'; default: the sheet's first column\n"
    "    and the one after it); --preview prints what row 2 gives and converts nothing.\n"
    "    EPWING books (SOURCE: the book's folder or its CATALOGS file): --subbook picks\n"
    "    the subbook by number from 1 or by name (default: the first; 'mrvtool inspect\n"
    "    BOOK' lists them); DEST defaults to the subbook's title.\n"
    "    Text sources (EDICT, CC-CEDICT, PDIC text) are read as UTF-8 or UTF-16 when\n"
    "    their content shows it, else in the format's own encoding; --encoding NAME\n"
    "    (a converter name ICU knows: Shift_JIS, EUC-JP, windows-1252, ...) names it.\n"
    "    A source that is not text, mostly does not decode or has no line of its\n"
    "    format stops the command (exit 1) before anything is written; --force\n"
    "    converts it all the same.";

const Option kOptions[] = {
    {"format", 'f', "FORMAT", "the source's format (by default told from its name)"},
    {"word-lang", 0, "L", "the headwords' language (see 'mrvtool languages')"},
    {"meaning-lang", 0, "L", "the meanings' language"},
    {"readings", 0, nullptr, "add search entries by reading (default for ja and zh headwords)"},
    {"no-readings", 0, nullptr, "add no search entries by reading"},
    {"sheet", 0, "NAME", "workbooks: the sheet to convert"},
    {"headword-columns", 0, "C1[-C2]", "workbooks: the headword's columns (letters or labels)"},
    {"meaning-columns", 0, "C3[-C4]", "workbooks: the meaning's columns"},
    {"preview", 0, nullptr, "workbooks: print what row 2 gives and convert nothing"},
    {"subbook", 0, "N|NAME", "EPWING books: the subbook, by number from 1 or by title"},
    {"encoding", 0, "NAME", "text sources: the encoding (an ICU converter name)"},
    {"force", 0, nullptr, "convert a source that does not look like its format all the same"},
    {"progress", 0, "STYLE",
     "auto (a bar on a terminal, else a line per step), bar, plain or none"},
    {"quiet", 'q', nullptr, "no progress and no completion message"},
};

Status Usage(const std::string& message) {
  UsageError("convert", message);
  return Status::Error(StatusCode::kInvalidArgument, message);
}

// The sheet and columns of a workbook, as the choosing window would take
// them from the sheet options; a wrong choice is a usage error.
Status ChooseColumns(const Args& args, const std::string& source, MessageSink& messages,
                     SheetChooser& chooser, SheetChoice* choice) {
  if (Status s = chooser.Open(source); !s.ok()) {
    ShowStatus(messages, s, MessageIcon::kNone);
    return s;
  }
  if (std::string ambiguous = ApplySheetOptions(args, chooser); !ambiguous.empty())
    return Usage(ambiguous);
  ColumnCheck check = chooser.Check();
  if (!check.status.ok()) {
    ShowStatus(messages, check.status, MessageIcon::kNone);
    return check.status;
  }
  if (choice) *choice = check.choice;
  return Status::Ok();
}

CancelFlag* gCancel = nullptr;

std::string LanguageText(int32_t lcid) { return cli::LanguageText(lcid, "?"); }

// The languages a StarDict, dictd or text source is converted with, each
// marked where it was guessed from the scripts.
std::string OtherFormatSummaryLine(int32_t wordLocale, int32_t meaningLocale, bool wordGuessed,
                                   bool meaningGuessed) {
  return "mrvtool: headwords in " + LanguageText(wordLocale) + (wordGuessed ? " (guessed)" : "") +
         ", meanings in " + LanguageText(meaningLocale) + (meaningGuessed ? " (guessed)" : "") +
         "; choose with --word-lang and --meaning-lang";
}

void OnInterrupt(int) {
  if (gCancel) gCancel->Set();
}

// An XDXF file without lang_from or lang_to gets the language table's
// first row without a code, which is seldom what the file holds.
void WarnOfUndeclaredLanguages(const std::string& source, const XDXFLanguageCodes& codes,
                               const Args& args, int32_t wordLocale, int32_t meaningLocale) {
  const bool word = codes.from.empty() && !args.Value("word-lang");
  const bool meaning = codes.to.empty() && !args.Value("meaning-lang");
  if (!word && !meaning) return;
  std::string text = "mrvtool: warning: " + PrintableText(source) + " declares no ";
  if (word) text += "headword language (lang_from)";
  if (word && meaning) text += " and no ";
  if (meaning) text += "meaning language (lang_to)";
  text += "; the dictionary is made with";
  if (word) text += " headwords in " + LanguageText(wordLocale);
  if (word && meaning) text += " and";
  if (meaning) text += " meanings in " + LanguageText(meaningLocale);
  text += std::string("; choose with ") + (word ? "--word-lang" : "") +
          (word && meaning ? " and " : "") + (meaning ? "--meaning-lang" : "");
  std::cerr << text << "\n";
}

// The sources read as text, whose encoding --encoding names.
bool IsTextSourceMode(int mode) {
  return mode == kOpEdict || mode == kOpCedict || mode == kOpPdic1Line || mode == kOpPdic2Line;
}
constexpr const char* kTextFormatNames = "edict, cedict, pdic-1line, pdic-2line";

// The conversion chain's questions, answered from the command line: SOURCE
// and DEST are given once, the languages and the sheet come from the
// options, and the run shows its progress on the terminal.
class CommandLineAnswers : public ConversionAnswers {
 public:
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
    if (Status s = JudgeSourceOptions(); !s.ok()) return s;
    if (args_.positionals().size() == 2) {
      *path = args_.positionals()[1];
    } else if (dialog.defaultName.empty()) {
      return Usage("no default name for the result can be made from '" + Source() + "'; give DEST");
    } else {
      *path = dialog.defaultName;
    }
    return Status::Ok();
  }
  Status SelectLocale(ConversionRequest& request,
                      const std::optional<XDXFLanguageCodes>& declared) override {
    const bool guessed[2] = {request.wordLocaleGuessed, request.meaningLocaleGuessed};
    for (auto [option, target] : {std::pair{"word-lang", &request.wordLocale},
                                  std::pair{"meaning-lang", &request.meaningLocale}}) {
      if (auto v = args_.Value(option)) {
        int32_t lcid = LocaleFromArgument(*v);
        if (!lcid) return Usage("unknown language '" + *v + "' for --" + option);
        *target = lcid;
      }
    }
    if (declared) {
      WarnOfUndeclaredLanguages(Source(), *declared, args_, request.wordLocale,
                                request.meaningLocale);
    }
    request.encoding = args_.Value("encoding").value_or(std::string());
    request.makeYomi = ReadingsDefaultFor(request.wordLocale);
    if (args_.Has("readings")) request.makeYomi = true;
    if (args_.Has("no-readings")) request.makeYomi = false;
    if (mode_ == kOpOtherFormat && !args_.Has("quiet")) {
      std::cerr << OtherFormatSummaryLine(request.wordLocale, request.meaningLocale,
                                          guessed[0] && !args_.Value("word-lang"),
                                          guessed[1] && !args_.Value("meaning-lang"))
                << "\n";
    }
    return Status::Ok();
  }
  Status SelectSheet(const std::string&, SheetChoice* sheet) override {
    *sheet = sheet_;
    return Status::Ok();
  }
  Status RunConversion(const ConversionRequest& request) override;
  Status ConvertFont(const std::string&, const std::string&) override {
    return Status::Error(StatusCode::kUnsupported, "");
  }
  // --subbook, or the first; a subbook the book lacks is a usage error.
  Status SelectSubbook(const std::vector<EpwingSubbook>& subbooks, size_t* index) override {
    Status s = FindEpwingSubbook(subbooks, args_.Value("subbook").value_or(""), index);
    if (s.ok()) return s;
    ShowStatus(messages_, s);
    return Status::Error(StatusCode::kInvalidArgument, s.message());
  }

 private:
  const std::string& Source() const { return args_.positionals()[0]; }

  // The options that belong to the source's kind are judged once the
  // source has passed its checks and before DEST, the order in which the
  // command has always named the faults: the sheet options of a workbook
  // (the sheet window's answer, kept for SelectSheet), or their misuse.
  Status JudgeSourceOptions() {
    if (mode_ == kOpExcel) {
      SheetChooser chooser;
      return ChooseColumns(args_, Source(), messages_, chooser, &sheet_);
    }
    for (const char* option : {"sheet", "headword-columns", "meaning-columns", "preview"})
      if (args_.Has(option)) return Usage(std::string("--") + option + " is for workbooks only");
    if (mode_ != kOpEpwing && args_.Has("subbook"))
      return Usage("--subbook is for EPWING books only");
    return Status::Ok();
  }

  const int mode_;
  const int otherFormat_;  // which source of kOpOtherFormat; 0: its content tells
  const Args& args_;
  MessageSink& messages_;
  SheetChoice sheet_;
};

Status CommandLineAnswers::RunConversion(const ConversionRequest& request) {
  const bool quiet = args_.Has("quiet");
  const ProgressStyle style = *ProgressStyleFrom(args_.Value("progress"), quiet, ::isatty(2));
  std::error_code error;
  const auto sourceBytes = std::filesystem::file_size(request.inPath, error);
  StepProgress progress(style, std::cerr, error ? -1 : static_cast<int64_t>(sourceBytes));
  RunState state;
  gCancel = &state.cancel;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  ProgressLineMessages sink(
      messages_, [&progress, &state] { progress.BeforeMessage(state); }, quiet);

  // The run is looked at every 20 ms, so that each step's time is its own;
  // the bar is redrawn every 100 ms. The end of the run is seen at once.
  std::future<RunOutcome> run =
      std::async(std::launch::async, [&] { return mrv::RunConversion(request, state, sink); });
  auto lastDrawn = StepProgress::Clock::now() - std::chrono::seconds(1);
  while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const auto now = StepProgress::Clock::now();
    const bool redraw = now - lastDrawn >= std::chrono::milliseconds(100);
    if (redraw) lastDrawn = now;
    progress.Update(state, redraw);
  }
  const RunOutcome outcome = run.get();
  progress.Finish(state, outcome == RunOutcome::kCompleted);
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
  if (Status s = CheckConversionSource(kOpExcel, source, system); !s.ok()) {
    ShowStatus(messages, s, MessageIcon::kNone);
    return ExitCodeOf(s);
  }
  SheetChooser chooser;
  if (Status s = ChooseColumns(args, source, messages, chooser, nullptr); !s.ok())
    return ExitCodeOf(s);
  std::cout << ToTerminalLines(chooser.SampleText()) << "\n";
  return kExitOk;
}

int Run(const std::vector<std::string>& argv) {
  Args args("convert", argv, kOptions);
  if (args.done()) return args.exitCode();
  if (args.positionals().empty() || args.positionals().size() > 2)
    return UsageError("convert", "give SOURCE and, optionally, DEST");
  const std::string source = args.positionals()[0];

  std::optional<int> mode;
  int otherFormat = 0;  // which source of kOpOtherFormat; 0: its content tells
  std::string looksLike;
  if (auto f = args.Value("format")) {
    std::optional<SourceFormat> format = SourceFormatFromName(*f);
    if (!format)
      return UsageError("convert", "unknown format '" + *f + "'; choose one of " + kAllFormatNames);
    mode = format->mode;
    otherFormat = format->other;
  } else {
    SourceFormat format = GuessSourceFormat(source, &looksLike);
    if (format.mode >= 0) {
      mode = format.mode;
      otherFormat = format.other;
    }
    if (!mode && NeedsTextFormatChoice(source)) {
      return UsageError("convert",
                        "a .txt source may be in either PDIC text format; give "
                        "--format pdic-1line or --format pdic-2line");
    }
    if (!mode && !looksLike.empty()) {
      return UsageError("convert", "the content of '" + source + "' fits no source format (" +
                                       looksLike + "); give --format (" + kAllFormatNames + ")");
    }
    if (!mode) {
      return UsageError("convert", "cannot tell the format of '" + source + "'; give --format (" +
                                       kAllFormatNames + ")");
    }
  }
  if (!ProgressStyleFrom(args.Value("progress"), false, false)) {
    return UsageError("convert", "unknown progress style '" + *args.Value("progress") +
                                     "'; choose one of " + kProgressStyles);
  }
  if (auto encoding = args.Value("encoding")) {
    if (!IsTextSourceMode(*mode))
      return UsageError(
          "convert", std::string("--encoding is for text sources only (") + kTextFormatNames + ")");
    if (platform::CanonicalEncodingName(*encoding).empty())
      return UsageError("convert", "unknown encoding '" + *encoding +
                                       "' for --encoding; give a converter name ICU knows "
                                       "(UTF-8, Shift_JIS, EUC-JP, windows-1252, GB18030, ...)");
  }
  TerminalMessages messages(false, args.Has("force"));
  if (*mode == kOpExcel && args.Has("preview")) return Preview(args, messages);
  DispatcherSystem system = SystemDispatcherServices();
  system.checkPath = CheckPathForCommandLine;
  CommandLineAnswers answers(*mode, otherFormat, args, messages);
  return ExitCodeOf(RunConversionChain(*mode, FileDialogRequest(), answers, messages, system));
}

const CommandRegistration kRegistration({"convert", kUsage, &Run, kOptions});

}  // namespace
}  // namespace mrv::cli
