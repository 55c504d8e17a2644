// mrvtool convert: one dictionary conversion, the core's run on a worker
// thread with progress on the terminal and Ctrl-C as Cancel.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/sheet_options.h"
#include "cli/terminal_messages.h"
#include "importers/step1_operations.h"
#include "importers/xdxf_header.h"
#include "pipeline/conversion_run.h"
#include "pipeline/step1.h"
#include "platform/path_checks.h"
#include "platform/temp_files.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/printable_text.h"
#include "shell/workbook_lock.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage =
    "mrvtool convert [--format pdic|pdic-1line|pdic-2line|edict|cedict|xdxf|excel|\n"
    "                          stardict|dictd|tab|csv]\n"
    "                [--word-lang L] [--meaning-lang L] [--readings|--no-readings] [--quiet]\n"
    "                [--sheet NAME] [--headword-columns C1[-C2]] [--meaning-columns C3[-C4]]\n"
    "                [--preview] SOURCE [DEST]\n"
    "    L: an LCID (1041), an ISO 639-2 code (jpn) or the language's name (日本語)\n"
    "    DEST: the result file (\".mrv\" is appended); without it, the source's name (for\n"
    "    XDXF the dictionary's full name) without its last extension, plus \".mrv\", in the\n"
    "    current folder; for StarDict and dictd the dictionary's name. Without --format the\n"
    "    source's content tells its format (the name where the content leaves it open).\n"
    "    Workbooks (.xls, .xlsx, .xlsm, .ods): the sheet (default: the first that\n"
    "    'mrvtool sheets' lists) and the column ranges of the headword and the meaning\n"
    "    (A, ab, AB列 or a label of 'mrvtool sheets'; default: the sheet's first column\n"
    "    and the one after it); --preview prints what row 2 gives and converts nothing.";

// The sheet and columns of a workbook conversion, as the choosing window
// would take them. Returns an exit code, or -1 to go on with *choice.
int ChooseSheet(const Args& args, const std::string& source, MessageSink& messages,
                SheetChoice* choice) {
  if (std::string message = CheckWorkbookNotHeldOpen(source); !message.empty()) {
    messages.Show(message);
    return kExitFailure;
  }
  SheetChooser chooser;
  if (std::string message = chooser.Open(source); !message.empty()) {
    messages.Show(message);
    return kExitFailure;
  }
  ApplySheetOptions(args, chooser);
  ColumnCheck check = chooser.Check();
  if (!check.message.empty()) {
    messages.Show(check.message);
    return kExitUsage;
  }
  if (args.Has("preview")) {
    std::cout << ToTerminalLines(chooser.SampleText()) << "\n";
    return kExitOk;
  }
  *choice = check.choice;
  return -1;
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

void ShowProgress(const RunState& state) {
  int step = state.Step();
  if (step < 1 || step > 4) return;
  const ProgressBar& bar = state.bars[step - 1];
  int percent = bar.FrameWidth() > 0 ? bar.FillWidth() * 100 / bar.FrameWidth() : 0;
  std::cerr << "\r\033[KStep " << step << "/4 " << percent << "%" << std::flush;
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

int Run(const std::vector<std::string>& argv) {
  Args args(argv,
            {"format", "word-lang", "meaning-lang", "sheet", "headword-columns", "meaning-columns"},
            {"readings", "no-readings", "quiet", "preview"});
  if (!args.ok()) return UsageError("convert", args.error());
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

  TerminalMessages messages;
  std::string check = CheckPathForCommandLine(source, true);
  if (!check.empty()) {
    messages.Show(check);
    return kExitFailure;
  }
  check = CheckTextSourceEncoding(*mode, source);
  if (!check.empty()) {
    messages.Show(check);
    return kExitFailure;
  }
  SheetChoice sheet;
  if (*mode == kOpExcel) {
    if (int rc = ChooseSheet(args, source, messages, &sheet); rc >= 0) return rc;
  } else {
    for (const char* option : {"sheet", "headword-columns", "meaning-columns", "preview"})
      if (args.Has(option))
        return UsageError("convert", std::string("--") + option + " is for workbooks only");
  }
  std::string dest;
  if (args.positionals().size() == 2) {
    dest = args.positionals()[1];
  } else {
    dest = DefaultResultName(*mode, source);
    if (dest.empty()) {
      return UsageError(
          "convert", "no default name for the result can be made from '" + source + "'; give DEST");
    }
  }
  dest = WithExtension(dest, ".mrv");
  check = CheckPathForCommandLine(dest, false);
  if (!check.empty()) {
    messages.Show(check);
    return kExitFailure;
  }

  ConversionRequest request;
  request.mode = *mode;
  request.step1 = FindStep1Operation(*mode);
  request.inPath = source;
  request.outPath = dest;
  request.sheet = sheet;
  request.sourceFormat = otherFormat;
  std::optional<XDXFLanguageCodes> xdxfCodes;
  bool guessed[2] = {false, false};
  if (*mode == kOpOtherFormat)
    PresetOtherFormatLocales(source, otherFormat, request.wordLocale, request.meaningLocale,
                             guessed);
  else
    PresetLocales(*mode, source, request.wordLocale, request.meaningLocale, &xdxfCodes);
  for (auto [option, target] : {std::pair{"word-lang", &request.wordLocale},
                                std::pair{"meaning-lang", &request.meaningLocale}}) {
    if (auto v = args.Value(option)) {
      int32_t lcid = LocaleFromArgument(*v);
      if (!lcid) return UsageError("convert", "unknown language '" + *v + "' for --" + option);
      *target = lcid;
    }
  }
  if (xdxfCodes) {
    WarnOfUndeclaredLanguages(source, *xdxfCodes, args, request.wordLocale, request.meaningLocale);
  }
  request.makeYomi = ReadingsDefaultFor(request.wordLocale);
  if (args.Has("readings")) request.makeYomi = true;
  if (args.Has("no-readings")) request.makeYomi = false;
  if (*mode == kOpOtherFormat && !args.Has("quiet")) {
    std::cerr << OtherFormatSummaryLine(request.wordLocale, request.meaningLocale,
                                        guessed[0] && !args.Value("word-lang"),
                                        guessed[1] && !args.Value("meaning-lang"))
              << "\n";
  }

  const bool quiet = args.Has("quiet");
  const bool showProgress = !quiet && ::isatty(2);
  RunState state;
  gCancel = &state.cancel;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  ProgressLineMessages sink(messages, showProgress, quiet);

  // The progress line is redrawn every 100 ms; the end of the run is seen at
  // once, not at the next redraw.
  std::future<RunOutcome> run =
      std::async(std::launch::async, [&] { return RunConversion(request, state, sink); });
  while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    if (showProgress) ShowProgress(state);
  }
  if (showProgress) std::cerr << "\r\033[K" << std::flush;
  const RunOutcome outcome = run.get();
  gCancel = nullptr;
  DeleteTempFiles();
  switch (outcome) {
    case RunOutcome::kCompleted:
      return kExitOk;
    case RunOutcome::kCancelled:
      return kExitCancelled;
    default:
      return kExitFailure;
  }
}

const CommandRegistration kRegistration({"convert", kUsage, &Run});

}  // namespace
}  // namespace mrv::cli
