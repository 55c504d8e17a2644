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

// The preset languages for a mode and source, as the mode window proposes
// them: 1033 and 1041, replaced by the well-known dictionary names (EDICT,
// cedict_ts.u8, ...) for modes 0 to 4 and by the file's own languages for
// XDXF (each where the language table knows the file's code), and 1041 for
// both in EPWING books. A renamed
// EDICT file keeps 1033/1041: the language window, or --word-lang, says
// otherwise. xdxfCodes, when given, gets the codes an XDXF file was scanned
// for; it stays empty when the mode is not XDXF or the file cannot be read.
void PresetLocales(int mode, const std::string& sourcePath, int32_t& wordLocale,
                   int32_t& meaningLocale, std::optional<XDXFLanguageCodes>* xdxfCodes = nullptr);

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
