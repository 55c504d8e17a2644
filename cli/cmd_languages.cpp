// mrvtool languages: the languages a dictionary can declare, with every name
// --word-lang and --meaning-lang take for each.
#include <iostream>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "languages/language_codes.h"
#include "languages/language_table.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage =
    "mrvtool languages\n"
    "    The languages a dictionary can declare, in the order of the language\n"
    "    window: the LCID, the ISO 639-1 code, the ISO 639-2 codes, the English\n"
    "    and the Japanese name. --word-lang and --meaning-lang take any of them,\n"
    "    in any case; a name several rows share picks the first of them.";

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

int Run(const std::vector<std::string>& argv) {
  Args args("languages", argv, {});
  if (args.done()) return args.exitCode();
  if (!args.positionals().empty()) return UsageError("languages", "languages takes no arguments");
  std::cout << "LCID  639-1  639-2    English                              Japanese\n";
  for (const LanguageRow& row : GetLanguageTable()) {
    const LanguageCodes c = CodesOf(row);
    std::string iso2 = c.iso639_2b;
    if (c.iso639_2t != c.iso639_2b) iso2 += "/" + c.iso639_2t;
    // The English name is ASCII but for a few letters (Māori, Bokmål): pad
    // by bytes and leave the Japanese name last, where no column follows.
    std::cout << Padded(std::to_string(row.lcid), 6) << Padded(c.iso639_1, 7) << Padded(iso2, 9)
              << Padded(c.englishName, 37) << row.displayName << "\n";
  }
  return kExitOk;
}

const CommandRegistration kRegistration({"languages", kUsage, &Run});

}  // namespace
}  // namespace mrv::cli
