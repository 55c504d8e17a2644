// mrvtool inspect / lookup: read a dictionary file as the viewer would.
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "importers/other_sources.h"
#include "importers/source_sniff.h"
#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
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
    wordLocale = summary.wordLocale ? summary.wordLocale : wordLocale;
    meaningLocale = summary.meaningLocale ? summary.meaningLocale : meaningLocale;
    guessed[0] = summary.wordLocale && !summary.wordDeclared;
    guessed[1] = summary.meaningLocale && !summary.meaningDeclared;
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
  Args args(argv, {}, {});
  if (!args.ok()) return UsageError("inspect", args.error());
  if (args.positionals().size() != 1) return UsageError("inspect", "one FILE is needed");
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

int Lookup(const std::vector<std::string>& argv) {
  Args args(argv, {"limit"}, {});
  if (!args.ok()) return UsageError("lookup", args.error());
  if (args.positionals().size() != 2) return UsageError("lookup", "FILE.mrv and WORD are needed");
  size_t limit = 20;
  if (auto v = args.Value("limit")) {
    try {
      limit = static_cast<size_t>(std::stoul(*v));
    } catch (...) {
      return UsageError("lookup", "--limit needs a number");
    }
  }
  MrvFile file;
  if (int rc = Open(args.positionals()[0], file)) return rc;
  std::vector<MrvEntry> found;
  Status s = file.Lookup(platform::Utf8ToUtf16(args.positionals()[1]), limit, &found);
  for (const auto& e : found) {
    std::cout << PrintableUtf16(e.headword) << "\n  "
              << PrintableUtf16(e.meaning, LineBreaks::kKept) << "\n";
    if (!e.sample.empty())
      std::cout << "  例: " << PrintableUtf16(e.sample, LineBreaks::kKept) << "\n";
    if (!e.phonetic.empty()) std::cout << "  発音: " << PrintableUtf16(e.phonetic) << "\n";
  }
  if (!s.ok()) return ShowFault(args.positionals()[0], s);
  if (found.empty()) {
    std::cerr << "mrvtool: no headword starts with '" << PrintableText(args.positionals()[1])
              << "'\n";
    return kExitFailure;
  }
  return kExitOk;
}

const CommandRegistration kInspect({"inspect", "mrvtool inspect FILE.mrv|SOURCE", &Inspect});
const CommandRegistration kLookup({"lookup", "mrvtool lookup FILE.mrv WORD [--limit N]", &Lookup});

}  // namespace
}  // namespace mrv::cli
