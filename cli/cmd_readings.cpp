// mrvtool readings: the reading a conversion's search entries would get for
// each text, so that users can check them and benchmarks can drive the
// reading providers.
#include <iostream>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "languages/ifelang.h"
#include "languages/language_table.h"
#include "platform/text_codec.h"
#include "shell/conversion_options.h"

namespace mrv::cli {
namespace {

// What convert accepts (an LCID, an ISO 639-2 code, a display name), and
// also the two-letter ISO 639-1 codes ("ja", "zh"); 0 when none matches.
int32_t ParseLanguage(const std::string& text) {
  if (int32_t lcid = LocaleFromArgument(text)) return lcid;
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const LanguageRow& row : GetLanguageTable()) {
    if (!lower.empty() && lower == row.iso639_1) return row.lcid;
  }
  return 0;
}

int Run(const std::vector<std::string>& argv) {
  Args args(argv, {"word-lang"}, {});
  if (!args.ok()) return UsageError("readings", args.error());
  auto lang = args.Value("word-lang");
  if (!lang) return UsageError("readings", "--word-lang is required");
  int32_t lcid = ParseLanguage(*lang);
  if (lcid == 0) return UsageError("readings", "unknown language '" + *lang + "'");
  const char* progId = ReadingProgIdForLanguage(lcid);
  if (!progId) {
    std::cerr << "mrvtool: readings: there are no phonetic readings for " << GetLocaleName(lcid)
              << " (" << lcid << "); only Japanese and Chinese headwords have them\n";
    return kExitFailure;
  }
  if (!FindImeClass(progId)) {
    std::cerr << "mrvtool: readings: no reading provider for " << GetLocaleName(lcid) << " ("
              << progId << ") is installed here; run scripts/setup.sh\n";
    return kExitFailure;
  }
  ImeInstance instance = CreateImeInstance(progId);
  if (!instance) {
    std::cerr << "mrvtool: readings: the reading provider " << progId << " could not be started\n";
    return kExitFailure;
  }
  // The instance rule of the conversion holds here too: a fresh instance
  // after every 1,001 requests.
  int requests = 0;
  auto readOne = [&](const std::string& line) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::u16string reading = GetImeReading(instance, platform::Utf8ToUtf16(text));
    if (++requests > 1000) {
      ReleaseImeInstance(instance);
      instance = CreateImeInstance(progId);
      requests = 0;
    }
    std::cout << platform::Utf16ToUtf8(reading) << '\n';
  };
  std::ios::sync_with_stdio(false);
  if (!args.positionals().empty()) {
    for (const std::string& text : args.positionals()) readOne(text);
  } else {
    std::string line;
    while (std::getline(std::cin, line)) readOne(line);
  }
  ReleaseImeInstance(instance);
  std::cout.flush();
  return std::cout ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration({
    "readings",
    "mrvtool readings --word-lang LANG [TEXT...]",
    Run,
});

}  // namespace
}  // namespace mrv::cli
