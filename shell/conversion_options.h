// The choices the mode window makes for a conversion before the language
// window: the mode from the source, the preset languages, the readings box,
// the result name. Front ends call these; they hold no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "importers/xdxf_header.h"
#include "pipeline/operation.h"

namespace mrv {

// A mode named on the command line ("pdic", "pdic-1line", "pdic-2line",
// "edict", "cedict", "xdxf", "excel", "epwing"), or nullopt.
std::optional<int> ModeFromFormatName(const std::string& name);
inline constexpr const char* kFormatNames =
    "pdic, pdic-1line, pdic-2line, edict, cedict, xdxf, excel, epwing";

// The mode a source's name tells, or nullopt (".txt" tells nothing: it may
// be either PDIC text format). An EPWING book's CATALOGS file or folder
// tells kOpEpwing.
std::optional<int> GuessModeFromSourceName(const std::string& path);

// A source's format: its mode and, for kOpOtherFormat, which of its
// sources (an OtherFormat of importers/other_sources.h; 0 when the content
// is to tell).
struct SourceFormat {
  int mode = -1;
  int other = 0;
};
// A format named on the command line: the names of ModeFromFormatName and
// "stardict", "dictd", "tab", "csv"; or nullopt.
std::optional<SourceFormat> SourceFormatFromName(const std::string& name);
inline constexpr const char* kAllFormatNames =
    "pdic, pdic-1line, pdic-2line, edict, cedict, xdxf, excel, epwing, stardict, dictd, tab, csv";

// The format of a source told by its content (importers/source_sniff.h),
// its name deciding only where the content does not (GuessModeFromSourceName).
// Mode -1 when neither tells; *looksLike then says what the file seems to
// be, when that is known ("PNG画像").
SourceFormat GuessSourceFormat(const std::string& path, std::string* looksLike = nullptr);

// The preset languages for a mode and source, as the mode window proposes
// them: 1033 and 1041, replaced by the well-known dictionary names (EDICT,
// cedict_ts.u8, ...) for modes 0 to 4 and by the file's own languages for
// XDXF (each where the language table knows the file's code), and 1041 for
// both in EPWING books. A renamed
// EDICT file keeps 1033/1041: the language window, or --word-lang, says
// otherwise. xdxfCodes, when given, gets the codes an XDXF file was scanned
// for; it stays empty when the mode is not XDXF or the file cannot be read.
// otherSummary, when given, is the summary of a kOpOtherFormat source, which
// is then not read again.
struct OtherSourceSummary;
void PresetLocales(int mode, const std::string& sourcePath, int32_t& wordLocale,
                   int32_t& meaningLocale, std::optional<XDXFLanguageCodes>* xdxfCodes = nullptr,
                   const OtherSourceSummary* otherSummary = nullptr);

// The presets of a kOpOtherFormat source (other: as SourceFormat::other):
// the languages it declares, else those its headwords' and articles'
// scripts suggest, each where known (the rest stays as it was). guessed
// tells, per language, whether it was guessed. False when the source
// cannot be read.
bool PresetOtherFormatLocales(const std::string& sourcePath, int other, int32_t& wordLocale,
                              int32_t& meaningLocale, bool guessed[2] = nullptr);
// The same from the source's summary.
void PresetOtherFormatLocales(const OtherSourceSummary& summary, int32_t& wordLocale,
                              int32_t& meaningLocale, bool guessed[2] = nullptr);

// Readings are offered, and ticked by default, for Japanese and Chinese
// headwords.
bool ReadingsDefaultFor(int32_t wordLocale);

// path with ".mrv" (or ".mvf") appended unless its last four characters are
// already that extension in any case.
std::string WithExtension(const std::string& path, const std::string& extension);

}  // namespace mrv

namespace mrv {
// A language given as an LCID ("1041"), an ISO 639-1 code ("ja"), an ISO
// 639-2 code of either form ("fre", "fra"), its display name ("日本語") or its
// English name ("Japanese"), case-insensitively (languages/language_codes.h);
// 0 when the language table has no such row.
int32_t LocaleFromArgument(const std::string& text);
}  // namespace mrv
