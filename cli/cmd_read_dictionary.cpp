// mrvtool inspect / lookup: read a dictionary file as the viewer would.
#include <iostream>

#include "cli/args.h"
#include "cli/cmd_book_subbooks.h"
#include "cli/command.h"
#include "cli/json_text.h"
#include "cli/terminal_messages.h"
#include "importers/other_sources.h"
#include "importers/source_sniff.h"
#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/epwing_choice.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

// Two commands that read dictionary files and print to standard output. Inspect opens the path as
// the viewer's file and prints its header and the start of its index. When that fails, it tries
// the path as a conversion source, and it hands an EPWING book over before either attempt. Lookup
// opens one file and sends each word, from the argument or from standard input, through the same
// lambda, which prints matches and sets the exit code. Both report read faults through the small
// ShowFault wrapper, so message and position come from the same Status.
std::string LanguageText(int32_t lcid) { return cli::LanguageText(lcid, Tr("(表にない言語)")); }

// The cli:: qualifier is needed: this function hides the outer one of the same name.
int ShowFault(const std::string& path, const Status& s) {
  return cli::ShowFault(path, s.message(), s.position());
}

int Open(const std::string& path, MrvFile& file) {
  Status s = file.Open(path);
  return s.ok() ? kExitOk : ShowFault(path, s);
}

// The names of the formats by mode, as --format takes them.
const char* FormatNameOf(const SourceFormat& format) {
  // Indexed directly by mode, so the names must stay in the order of the mode constants from
  // kOpPdic to kOpExcel. A mode outside that range gives "?".
  static constexpr const char* kByMode[] = {"pdic",   "pdic-1line", "pdic-2line", "edict",
                                            "cedict", "xdxf",       "excel"};
  if (format.mode == kOpOtherFormat) return OtherFormatName(static_cast<OtherFormat>(format.other));
  return format.mode >= kOpPdic && format.mode <= kOpExcel ? kByMode[format.mode] : "?";
}

// What a conversion would take a source file for.
int InspectSource(const std::string& path, const SourceFormat& format) {
  std::cout << "format:            " << FormatNameOf(format) << "\n";
  // Starting values, which the preset calls below receive by reference and can replace.
  int32_t wordLocale = 1033, meaningLocale = 1041;
  // Headword language first, then meaning language. Only the branch for other formats passes this
  // on, so the remaining formats never print "(guessed)".
  bool guessed[2] = {false, false};
  if (format.mode == kOpOtherFormat) {
    OtherSourceSummary summary;
    Status s = SummarizeOtherSource(path, static_cast<OtherFormat>(format.other), &summary);
    if (!s.ok()) return ShowFault(path, s);
    PresetOtherFormatLocales(summary, wordLocale, meaningLocale, guessed);
    std::cout << "name:              " << PrintableText(summary.name) << "\n"
              << "files:             " << PrintableText(summary.files) << "\n"
              << "entries:           " << summary.entries << "\n";
  } else {
    PresetLocales(format.mode, path, wordLocale, meaningLocale);
    std::cout << "name:              " << PrintableText(DefaultResultName(format.mode, path))
              << "\n";
  }
  std::cout << "headword language: " << LanguageText(wordLocale) << (guessed[0] ? " (guessed)" : "")
            << "\n"
            << "meaning language:  " << LanguageText(meaningLocale)
            << (guessed[1] ? " (guessed)" : "") << "\n";
  return kExitOk;
}

int Inspect(const std::vector<std::string>& argv) {
  Args args("inspect", argv, {});
  if (args.done()) return args.exitCode();
  if (args.positionals().size() != 1)
    return UsageError("inspect", Tr("ファイルを一つ指定してください"));
  // Tested before the open below, so a book never reaches MrvFile or the source guess.
  if (IsEpwingBookPath(args.positionals()[0])) return InspectEpwingBook(args.positionals()[0]);
  MrvFile file;
  const std::string& path = args.positionals()[0];
  // The Status stays in scope for the whole block: if no source format fits either, the user sees
  // the fault from this first attempt.
  if (Status s = file.Open(path); !s.ok()) {
    // Not a dictionary file of the viewer: perhaps a source.
    std::string looksLike;
    SourceFormat format = GuessSourceFormat(path, &looksLike);
    // A negative mode means that no format was recognised.
    if (format.mode >= 0) return InspectSource(path, format);
    return ShowFault(path, s);
  }
  const MrvHeader& h = file.header();
  // Each line whole, its label padded in the translation, so that the
  // values line up in either language.
  std::cout << Format(Tr("見出し語の言語:   {1}、コードページ {2}"), LanguageText(h.wordLocale),
                      h.wordCodePage)
            << "\n"
            << Format(Tr("訳語の言語:       {1}、コードページ {2}"), LanguageText(h.meaningLocale),
                      h.meaningCodePage)
            << "\n"
            << Format(Tr("記録数:           {1}"), h.recordCount) << "\n"
            << Format(Tr("索引:             {1} 項目 ({2} 記録に 1 項目、各 {3} バイト)"),
                      file.index().size(), h.indexInterval, h.indexEntrySize)
            << "\n"
            << Format(Tr("見出し語ブロック: {1} バイト ({2} バイト目から)"), h.headwordBlockSize,
                      file.HeadwordBlockStart())
            << "\n"
            << Format(Tr("訳語ブロック:     {1} バイト ({2} バイト目から)"),
                      file.MeaningBlockSize(), file.MeaningBlockStart())
            << "\n";
  size_t shown = 0;
  for (const auto& e : file.index()) {
    // Compares before incrementing: entries 0 to 4 are printed and a sixth gives "..." instead. An
    // index of exactly five entries ends without the dots. After the increment, shown - 1 is the
    // entry's own number.
    if (shown++ == 5) {
      std::cout << "  ...\n";
      break;
    }
    std::cout << "  "
              << Format(Tr("索引 {1}: {2} バイト目 \"{3}\""), shown - 1, e.headwordOffset,
                        PrintableUtf16(e.prefix))
              << "\n";
  }
  return kExitOk;
}

const Option kLookupOptions[] = {
    {"limit", 0, "N", TrNoop("一語につき N 項目まで (既定 20)")},
    {"json", 0, nullptr, TrNoop("項目を JSON の配列で表示する (スクリプト用)")},
};

constexpr const char* kLookupUsage = TrNoop(
    "mrvtool lookup [--limit N] [--json] FILE.mrv WORD|-\n"
    "    見出し語が WORD で始まる項目を、ビューアーと同じ方法で探します。\"-\" では標準入力の\n"
    "    各行が WORD です。--json は {\"query\", \"headword\", \"meaning\", \"sample\",\n"
    "    \"phonetic\"} のオブジェクトの配列を一つ出力します (UTF-8)。\n"
    "    何も見つからない WORD があれば終了コードは 1 です。");

// The entries as text for a reader, or as one JSON array for a script.
class EntryPrinter {
 public:
  // The array is opened on construction, so Finish must run once on every path that follows, or
  // the JSON stays unclosed.
  explicit EntryPrinter(bool json) : json_(json) {
    if (json_) std::cout << "[";
  }
  void Print(const std::string& query, const MrvEntry& e) {
    if (!json_) {
      std::cout << PrintableUtf16(e.headword) << "\n  "
                << PrintableUtf16(e.meaning, LineBreaks::kKept) << "\n";
      // Text output leaves out an empty sample or phonetic; the JSON form writes all five keys for
      // every entry, so a script can rely on them.
      if (!e.sample.empty())
        std::cout << "  " << Tr("例:") << " " << PrintableUtf16(e.sample, LineBreaks::kKept)
                  << "\n";
      if (!e.phonetic.empty())
        std::cout << "  " << Tr("発音:") << " " << PrintableUtf16(e.phonetic) << "\n";
      return;
    }
    // The separator goes before each object, so no comma trails the last. Two entries give "[",
    // newline, object, comma, newline, object; Finish then adds a newline and "]". No entries give
    // "[]".
    std::cout << (first_ ? "\n" : ",\n") << "  {\"query\": " << JsonString(query)
              << ", \"headword\": " << JsonString(platform::Utf16ToUtf8(e.headword))
              << ", \"meaning\": " << JsonString(platform::Utf16ToUtf8(e.meaning))
              << ", \"sample\": " << JsonString(platform::Utf16ToUtf8(e.sample))
              << ", \"phonetic\": " << JsonString(platform::Utf16ToUtf8(e.phonetic)) << "}";
    first_ = false;
  }
  void Finish() {
    if (json_) std::cout << (first_ ? "]\n" : "\n]\n");
    std::cout << std::flush;
  }

 private:
  bool json_;
  bool first_ = true;
};

int Lookup(const std::vector<std::string>& argv) {
  Args args("lookup", argv, kLookupOptions);
  if (args.done()) return args.exitCode();
  if (args.positionals().size() != 2)
    return UsageError("lookup", Tr("FILE.mrv と WORD を指定してください"));
  // Must agree with the default quoted in the help text of --limit.
  size_t limit = 20;
  if (auto v = args.Value("limit")) {
    try {
      limit = static_cast<size_t>(std::stoul(*v));
    } catch (...) {
      return UsageError("lookup", Tr("--limit には数が必要です"));
    }
  }
  const std::string& path = args.positionals()[0];
  MrvFile file;
  if (int rc = Open(path, file)) return rc;
  // Made only after the file has opened, so a failed open prints no stray "[".
  EntryPrinter printer(args.Has("json"));
  int rc = kExitOk;
  // False when the file fails; the fault has been shown.
  auto lookUp = [&](const std::string& word) {
    std::vector<MrvEntry> found;
    Status s = file.Lookup(platform::Utf8ToUtf16(word), limit, &found);
    // Runs before the status check, so entries collected ahead of a fault are still shown.
    for (const auto& e : found) printer.Print(word, e);
    if (!s.ok()) {
      // Closes the array and flushes before the fault is reported. Callers must then return
      // without calling Finish again.
      printer.Finish();
      rc = ShowFault(path, s);
      return false;
    }
    if (found.empty()) {
      // Flushes the entries of earlier words first, so that they precede this message when both
      // streams go to one terminal.
      std::cout << std::flush;
      std::cerr << "mrvtool: "
                << Format(Tr("'{1}' で始まる見出し語はありません"), PrintableText(word)) << "\n";
      // Not a reason to stop: the remaining words are still looked up, and a later match does not
      // reset the code.
      rc = kExitFailure;
    }
    return true;
  };
  if (args.positionals()[1] == "-") {
    std::string line;
    while (std::getline(std::cin, line)) {
      // Input with CRLF line ends leaves a '\r' after getline, which would otherwise become part
      // of the word. A line holding nothing else becomes empty and is skipped below.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (!lookUp(line)) return rc;
    }
  } else if (!lookUp(args.positionals()[1])) {
    return rc;
  }
  printer.Finish();
  return rc;
}

const CommandRegistration kInspect({"inspect", "mrvtool inspect FILE.mrv|SOURCE|BOOK", &Inspect});
// kLookupOptions is given here and to Args in Lookup; both must name the same table.
const CommandRegistration kLookup({"lookup", kLookupUsage, &Lookup, kLookupOptions});

}  // namespace
}  // namespace mrv::cli
