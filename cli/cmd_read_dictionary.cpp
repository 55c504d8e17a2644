// mrvtool inspect / lookup: read a dictionary file as the viewer would.
#include <iostream>

#include "cli/args.h"
#include "cli/cmd_inspect_book.h"
#include "cli/command.h"
#include "cli/json_text.h"
#include "cli/terminal_messages.h"
#include "importers/other_sources.h"
#include "importers/source_sniff.h"
#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/epwing_choice.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

std::string LanguageText(int32_t lcid) { return cli::LanguageText(lcid, "(表にない言語)"); }

int ShowFault(const std::string& path, const Status& s) {
  return cli::ShowFault(path, s.message(), s.position());
}

int Open(const std::string& path, MrvFile& file) {
  Status s = file.Open(path);
  return s.ok() ? kExitOk : ShowFault(path, s);
}

// The names of the formats by mode, as --format takes them.
const char* FormatNameOf(const SourceFormat& format) {
  static constexpr const char* kByMode[] = {"pdic",   "pdic-1line", "pdic-2line", "edict",
                                            "cedict", "xdxf",       "excel"};
  if (format.mode == kOpOtherFormat) return OtherFormatName(static_cast<OtherFormat>(format.other));
  return format.mode >= kOpPdic && format.mode <= kOpExcel ? kByMode[format.mode] : "?";
}

// What a conversion would take a source file for.
int InspectSource(const std::string& path, const SourceFormat& format) {
  std::cout << "format:            " << FormatNameOf(format) << "\n";
  int32_t wordLocale = 1033, meaningLocale = 1041;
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
  if (args.positionals().size() != 1) return UsageError("inspect", "one FILE is needed");
  if (IsEpwingBookPath(args.positionals()[0])) return InspectEpwingBook(args.positionals()[0]);
  MrvFile file;
  const std::string& path = args.positionals()[0];
  if (Status s = file.Open(path); !s.ok()) {
    // Not a dictionary file of the viewer: perhaps a source.
    std::string looksLike;
    SourceFormat format = GuessSourceFormat(path, &looksLike);
    if (format.mode >= 0) return InspectSource(path, format);
    return ShowFault(path, s);
  }
  const MrvHeader& h = file.header();
  std::cout << "headword language: " << LanguageText(h.wordLocale) << ", code page "
            << h.wordCodePage << "\n"
            << "meaning language:  " << LanguageText(h.meaningLocale) << ", code page "
            << h.meaningCodePage << "\n"
            << "records:           " << h.recordCount << "\n"
            << "index:             " << file.index().size() << " entries, one per "
            << h.indexInterval << " records, " << h.indexEntrySize << " bytes each\n"
            << "headword block:    " << h.headwordBlockSize << " bytes at offset "
            << file.HeadwordBlockStart() << "\n"
            << "meaning block:     " << file.MeaningBlockSize() << " bytes at offset "
            << file.MeaningBlockStart() << "\n";
  size_t shown = 0;
  for (const auto& e : file.index()) {
    if (shown++ == 5) {
      std::cout << "  ...\n";
      break;
    }
    std::cout << "  index " << shown - 1 << ": offset " << e.headwordOffset << " \""
              << PrintableUtf16(e.prefix) << "\"\n";
  }
  return kExitOk;
}

const Option kLookupOptions[] = {
    {"limit", 0, "N", "at most N entries a word (default 20)"},
    {"json", 0, nullptr, "print a JSON array of the entries, for scripts"},
};

constexpr const char* kLookupUsage =
    "mrvtool lookup [--limit N] [--json] FILE.mrv WORD|-\n"
    "    The entries whose headword starts with WORD, as the viewer finds them; for\n"
    "    \"-\", each line of standard input is a WORD. --json prints one array of\n"
    "    {\"query\", \"headword\", \"meaning\", \"sample\", \"phonetic\"} objects (UTF-8).\n"
    "    Exit 1 when a WORD finds nothing.";

// The entries as text for a reader, or as one JSON array for a script.
class EntryPrinter {
 public:
  explicit EntryPrinter(bool json) : json_(json) {
    if (json_) std::cout << "[";
  }
  void Print(const std::string& query, const MrvEntry& e) {
    if (!json_) {
      std::cout << PrintableUtf16(e.headword) << "\n  "
                << PrintableUtf16(e.meaning, LineBreaks::kKept) << "\n";
      if (!e.sample.empty())
        std::cout << "  例: " << PrintableUtf16(e.sample, LineBreaks::kKept) << "\n";
      if (!e.phonetic.empty()) std::cout << "  発音: " << PrintableUtf16(e.phonetic) << "\n";
      return;
    }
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
  if (args.positionals().size() != 2) return UsageError("lookup", "FILE.mrv and WORD are needed");
  size_t limit = 20;
  if (auto v = args.Value("limit")) {
    try {
      limit = static_cast<size_t>(std::stoul(*v));
    } catch (...) {
      return UsageError("lookup", "--limit needs a number");
    }
  }
  const std::string& path = args.positionals()[0];
  MrvFile file;
  if (int rc = Open(path, file)) return rc;
  EntryPrinter printer(args.Has("json"));
  int rc = kExitOk;
  // False when the file fails; the fault has been shown.
  auto lookUp = [&](const std::string& word) {
    std::vector<MrvEntry> found;
    Status s = file.Lookup(platform::Utf8ToUtf16(word), limit, &found);
    for (const auto& e : found) printer.Print(word, e);
    if (!s.ok()) {
      printer.Finish();
      rc = ShowFault(path, s);
      return false;
    }
    if (found.empty()) {
      std::cout << std::flush;
      std::cerr << "mrvtool: no headword starts with '" << PrintableText(word) << "'\n";
      rc = kExitFailure;
    }
    return true;
  };
  if (args.positionals()[1] == "-") {
    std::string line;
    while (std::getline(std::cin, line)) {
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
const CommandRegistration kLookup({"lookup", kLookupUsage, &Lookup, kLookupOptions});

}  // namespace
}  // namespace mrv::cli
