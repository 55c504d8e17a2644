// mrvtool languages: the languages a dictionary can declare, with every name
// --word-lang and --meaning-lang take for each.
#include <iostream>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "languages/language_codes.h"
#include "languages/language_table.h"
#include "platform/translation.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage = TrNoop(
    "mrvtool languages\n"
    "    辞書が宣言できる言語を、言語ウィンドウの順に一覧します: LCID、ISO 639-1 の\n"
    "    コード、ISO 639-2 のコード、英語名と日本語名。--word-lang と --meaning-lang は\n"
    "    そのどれでも、大文字小文字を問わず受け付けます。複数の行に共通の名前は、\n"
    "    その最初の行を選びます。");

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

int Run(const std::vector<std::string>& argv) {
  Args args("languages", argv, {});
  if (args.done()) return args.exitCode();
  if (!args.positionals().empty())
    return UsageError("languages", Tr("languages は引数を取りません"));
  // The heading, padded in its translation to the columns below.
  std::cout << Tr("LCID  639-1  639-2    英語名                               日本語名") << "\n";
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
