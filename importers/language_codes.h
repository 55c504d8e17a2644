// Languages named by the dictionary sources themselves: ISO 639 codes
// (FreeDict's file names, StarDict's lang key) and English language names
// (dictd's 00-database-short, "Japanese-English FreeDict Dictionary").
#pragma once

#include <cstdint>
#include <string_view>

namespace mrv {

// An ISO 639-1 ("ja"), 639-2/B ("ger") or 639-2/T and 639-3 ("deu") code,
// any case, as an LCID of the language table; 0 when it has none.
int32_t LocaleFromIsoCode(std::string_view code);

// An English language name ("German", "japanese"), or 0.
int32_t LocaleFromEnglishName(std::string_view name);

// The two languages of a pair written "xxx-yyy" (codes) or "Xxx-Yyy ..."
// (English names) at the start of text; false unless both are known.
bool LocalesFromPair(std::string_view text, int32_t* from, int32_t* to);

}  // namespace mrv
