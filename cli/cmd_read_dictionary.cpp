// mrvtool inspect / lookup: read a dictionary file as the viewer would.
#include <iostream>

#include "cli/args.h"
#include "cli/cmd_inspect_book.h"
#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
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

int Inspect(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  if (!args.ok()) return UsageError("inspect", args.error());
  if (args.positionals().size() != 1) return UsageError("inspect", "one FILE.mrv is needed");
  if (IsEpwingBookPath(args.positionals()[0])) return InspectEpwingBook(args.positionals()[0]);
  MrvFile file;
  if (int rc = Open(args.positionals()[0], file)) return rc;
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

const CommandRegistration kInspect({"inspect", "mrvtool inspect FILE.mrv|BOOK", &Inspect});
const CommandRegistration kLookup({"lookup", "mrvtool lookup FILE.mrv WORD [--limit N]", &Lookup});

}  // namespace
}  // namespace mrv::cli
