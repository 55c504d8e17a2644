#include "shell/conversion_options.h"

#include <algorithm>

#include "importers/known_dictionaries.h"
#include "importers/xdxf_header.h"
#include "platform/ascii.h"
#include "shell/epwing_choice.h"

namespace mrv {
namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// By conversion mode, kOpPdic to kOpExcel.
const char* const kNames[] = {"pdic",   "pdic-1line", "pdic-2line", "edict",
                              "cedict", "xdxf",       "excel"};

}  // namespace

std::optional<int> ModeFromFormatName(const std::string& name) {
  for (int op = kOpPdic; op <= kOpExcel; ++op)
    if (name == kNames[op]) return op;
  if (name == "epwing") return kOpEpwing;
  return std::nullopt;
}

std::optional<int> GuessModeFromSourceName(const std::string& path) {
  if (IsEpwingBookPath(path)) return kOpEpwing;
  std::string name = platform::AsciiLower(BaseName(path));
  if (name == "edict") return kOpEdict;
  if (name == "cedict_ts.u8") return kOpCedict;
  if (EndsWith(name, ".dic")) return kOpPdic;
  if (EndsWith(name, ".xdxf")) return kOpXdxf;
  for (const char* workbook : {".xls", ".xlsx", ".xlsm", ".ods"})
    if (EndsWith(name, workbook)) return kOpExcel;
  return std::nullopt;
}

void PresetLocales(int mode, const std::string& sourcePath, int32_t& wordLocale,
                   int32_t& meaningLocale, std::optional<XDXFLanguageCodes>* xdxfCodes) {
  wordLocale = 1033;
  meaningLocale = 1041;
  if (mode >= kOpPdic && mode <= kOpCedict)
    GetKnownDictionaryLocales(sourcePath, wordLocale, meaningLocale);
  // EPWING books are mostly Japanese dictionaries; the language window or
  // the options say otherwise.
  if (mode == kOpEpwing) wordLocale = meaningLocale = 1041;
  if (mode == kOpXdxf) {
    XDXFLanguageCodes codes;
    if (ReadXDXFLanguages(sourcePath, wordLocale, meaningLocale, &codes) && xdxfCodes)
      *xdxfCodes = std::move(codes);
  }
}

bool ReadingsDefaultFor(int32_t wordLocale) {
  return wordLocale == 1041 || wordLocale == 2052 || wordLocale == 1028;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  if (platform::EndsWithIgnoringAsciiCase(path, extension)) return path;
  return path + extension;
}

}  // namespace mrv

#include "languages/language_codes.h"

namespace mrv {

int32_t LocaleFromArgument(const std::string& text) { return FindLanguage(text); }

}  // namespace mrv
