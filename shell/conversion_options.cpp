/*
 * Derives a conversion's format, preset languages and result name from the source and from names
 * the user gives. GuessSourceFormat weighs the sniffed content against GuessModeFromSourceName,
 * and the resulting mode steers PresetLocales, which starts from fixed defaults and overwrites
 * them with what the source reveals. Nothing is kept between calls; results go back through return
 * values and reference or pointer parameters.
 */
#include "shell/conversion_options.h"

#include <algorithm>

#include "importers/known_dictionaries.h"
#include "importers/other_sources.h"
#include "importers/source_sniff.h"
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
  // The size test comes first because the subtraction is unsigned and would wrap for a string
  // shorter than tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// By conversion mode, kOpPdic to kOpExcel.
const char* const kNames[] = {"pdic",   "pdic-1line", "pdic-2line", "edict",
                              "cedict", "xdxf",       "excel"};

}  // namespace

std::optional<int> ModeFromFormatName(const std::string& name) {
  // The mode itself indexes kNames, so the table must follow the order of the mode constants,
  // starting from 0. The EPWING mode lies outside this range and is matched separately.
  for (int op = kOpPdic; op <= kOpExcel; ++op)
    if (name == kNames[op]) return op;
  if (name == "epwing") return kOpEpwing;
  return std::nullopt;
}

std::optional<int> GuessModeFromSourceName(const std::string& path) {
  if (IsEpwingBookPath(path)) return kOpEpwing;
  // Lowering the case lets "EDICT" match. The first two names must match whole, so "edict.txt"
  // gives no mode, while the later tests look at the ending only.
  std::string name = platform::AsciiLower(BaseName(path));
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
  // A book is a folder, or its catalogue file of binary records: the name
  // tells it.
  if (IsEpwingBookPath(path)) return SourceFormat{kOpEpwing, 0};
  const SourceSniff sniff = SniffSource(path);
  const std::optional<int> named = GuessModeFromSourceName(path);
  // EDICT and CC-CEDICT lines have one shape; only the encoding tells them
  // apart, and text in ASCII alone has none.
  const auto bracketed = [](int mode) { return mode == kOpEdict || mode == kOpCedict; };
  // The name wins only when both sides say one of these two modes: a file named cedict_ts.u8 whose
  // content sniffs as EDICT is taken as CC-CEDICT. Under any other name the sniffed mode stands.
  if (sniff.mode >= 0 && named && bracketed(sniff.mode) && bracketed(*named))
    return SourceFormat{*named, 0};
  if (sniff.mode >= 0) return SourceFormat{sniff.mode, static_cast<int>(sniff.other)};
  // A file the content says nothing of, or text of no known shape.
  if (named && (sniff.looksLike.empty() || sniff.shapelessText)) return SourceFormat{*named, 0};
  // Written only when neither content nor name decides, so the caller's string is untouched on
  // success.
  if (looksLike) *looksLike = sniff.looksLike;
  return SourceFormat{};
}

bool PresetOtherFormatLocales(const std::string& sourcePath, int other, int32_t& wordLocale,
                              int32_t& meaningLocale, bool guessed[2]) {
  OtherSourceSummary summary;
  // On failure both locales and guessed keep the caller's values.
  if (!SummarizeOtherSource(sourcePath, static_cast<OtherFormat>(other), &summary).ok())
    return false;
  PresetOtherFormatLocales(summary, wordLocale, meaningLocale, guessed);
  return true;
}

void PresetOtherFormatLocales(const OtherSourceSummary& summary, int32_t& wordLocale,
                              int32_t& meaningLocale, bool guessed[2]) {
  // A locale of 0 means unknown and leaves the preset standing.
  if (summary.wordLocale) wordLocale = summary.wordLocale;
  if (summary.meaningLocale) meaningLocale = summary.meaningLocale;
  if (guessed) {
    // Only a locale that is known but not declared counts as guessed; an unknown one gives false.
    guessed[0] = summary.wordLocale && !summary.wordDeclared;
    guessed[1] = summary.meaningLocale && !summary.meaningDeclared;
  }
}

void PresetLocales(int mode, const std::string& sourcePath, int32_t& wordLocale,
                   int32_t& meaningLocale, std::optional<XDXFLanguageCodes>* xdxfCodes,
                   const OtherSourceSummary* otherSummary) {
  // These defaults must be set first, since the steps below replace a language only where they
  // know better.
  wordLocale = 1033;
  meaningLocale = 1041;
  if (mode >= kOpPdic && mode <= kOpCedict)
    GetKnownDictionaryLocales(sourcePath, wordLocale, meaningLocale);
  // EPWING books are mostly Japanese dictionaries; the language window or
  // the options say otherwise.
  if (mode == kOpEpwing) wordLocale = meaningLocale = 1041;
  if (mode == kOpOtherFormat) {
    // Without a summary the source is read here, with 0 leaving its kind to the content. If that
    // fails, 1033 and 1041 remain.
    if (otherSummary)
      PresetOtherFormatLocales(*otherSummary, wordLocale, meaningLocale);
    else
      PresetOtherFormatLocales(sourcePath, 0, wordLocale, meaningLocale);
  }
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
  // For ".mrv", "a.MRV" comes back unchanged and "a.txt" becomes "a.txt.mrv": another extension is
  // kept, not replaced.
  if (platform::EndsWithIgnoringAsciiCase(path, extension)) return path;
  return path + extension;
}

}  // namespace mrv

#include "languages/language_codes.h"

namespace mrv {

int32_t LocaleFromArgument(const std::string& text) { return FindLanguage(text); }

}  // namespace mrv
