#include "shell/conversion_options.h"

#include <algorithm>
#include <cctype>

#include "importers/known_dictionaries.h"
#include "importers/other_sources.h"
#include "importers/source_sniff.h"
#include "importers/xdxf_header.h"

namespace mrv {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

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
  return std::nullopt;
}

std::optional<int> GuessModeFromSourceName(const std::string& path) {
  std::string name = Lower(BaseName(path));
  if (name == "edict") return kOpEdict;
  if (name == "cedict_ts.u8") return kOpCedict;
  if (EndsWith(name, ".dic")) return kOpPdic;
  if (EndsWith(name, ".xdxf")) return kOpXdxf;
  for (const char* workbook : {".xls", ".xlsx", ".xlsm", ".ods"})
    if (EndsWith(name, workbook)) return kOpExcel;
  return std::nullopt;
}

std::optional<SourceFormat> SourceFormatFromName(const std::string& name) {
  if (std::optional<int> mode = ModeFromFormatName(name)) return SourceFormat{*mode, 0};
  if (std::optional<OtherFormat> other = OtherFormatFromName(name))
    return SourceFormat{kOpOtherFormat, static_cast<int>(*other)};
  return std::nullopt;
}

SourceFormat GuessSourceFormat(const std::string& path, std::string* looksLike) {
  const SourceSniff sniff = SniffSource(path);
  const std::optional<int> named = GuessModeFromSourceName(path);
  // EDICT and CC-CEDICT lines have one shape; only the encoding tells them
  // apart, and text in ASCII alone has none.
  const auto bracketed = [](int mode) { return mode == kOpEdict || mode == kOpCedict; };
  if (sniff.mode >= 0 && named && bracketed(sniff.mode) && bracketed(*named))
    return SourceFormat{*named, 0};
  if (sniff.mode >= 0) return SourceFormat{sniff.mode, static_cast<int>(sniff.other)};
  // A file the content says nothing of, or text of no known shape.
  if (named && (sniff.looksLike.empty() || sniff.shapelessText)) return SourceFormat{*named, 0};
  if (looksLike) *looksLike = sniff.looksLike;
  return SourceFormat{};
}

bool PresetOtherFormatLocales(const std::string& sourcePath, int other, int32_t& wordLocale,
                              int32_t& meaningLocale, bool guessed[2]) {
  OtherSourceSummary summary;
  if (!SummarizeOtherSource(sourcePath, static_cast<OtherFormat>(other), &summary).ok())
    return false;
  if (summary.wordLocale) wordLocale = summary.wordLocale;
  if (summary.meaningLocale) meaningLocale = summary.meaningLocale;
  if (guessed) {
    guessed[0] = summary.wordLocale && !summary.wordDeclared;
    guessed[1] = summary.meaningLocale && !summary.meaningDeclared;
  }
  return true;
}

void PresetLocales(int mode, const std::string& sourcePath, int32_t& wordLocale,
                   int32_t& meaningLocale, std::optional<XDXFLanguageCodes>* xdxfCodes) {
  wordLocale = 1033;
  meaningLocale = 1041;
  if (mode >= kOpPdic && mode <= kOpCedict)
    GetKnownDictionaryLocales(sourcePath, wordLocale, meaningLocale);
  if (mode == kOpOtherFormat) PresetOtherFormatLocales(sourcePath, 0, wordLocale, meaningLocale);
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
  if (path.size() >= extension.size() &&
      Lower(path.substr(path.size() - extension.size())) == Lower(extension))
    return path;
  return path + extension;
}

}  // namespace mrv

#include "languages/language_table.h"

namespace mrv {

int32_t LocaleFromArgument(const std::string& text) {
  if (text.empty()) return 0;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (text.size() > 9) return 0;
    int32_t lcid = std::stoi(text);
    return GetLocaleName(lcid).empty() ? 0 : lcid;
  }
  if (text.size() == 3) {
    // An empty code never comes from the user; "kok" and the like are real.
    int32_t byCode = GetLocaleByISO639(text);
    if (byCode) return byCode;
  }
  return GetLocaleByName(text);
}

}  // namespace mrv
