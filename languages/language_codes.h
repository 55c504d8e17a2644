// The names a user may give a language of the language table by: its LCID,
// its ISO 639-1 code, both ISO 639-2 forms (bibliographic "fre", terminology
// "fra"), its Japanese display name and its English names. The codes beyond
// the table's own and the English names come from ICU's data for the LCID.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "languages/language_table.h"

namespace mrv {

struct LanguageCodes {
  std::string iso639_1;         // as the table gives it ("ja"; "kok" where there is none)
  std::string iso639_2b;        // the bibliographic form ("fre"), or the only one
  std::string iso639_2t;        // the terminology form ("fra"); equal to 2b for most
  std::string englishName;      // the LCID's locale in English: "French (France)"
  std::string englishLanguage;  // the language alone: "French"
};

LanguageCodes CodesOf(const LanguageRow& row);

// The LCID of the first row (in table order) that text names, compared
// without regard to case; 0 when none does. A number is taken as an LCID
// only; the table's own ISO 639-2 code is tried before the other forms, so
// that a code keeps the row it has always picked.
int32_t FindLanguage(std::string_view text);

// The name of the LCID's row in the language of the messages: the table's
// Japanese display name, or the English name; "" when no row has it.
std::string LanguageNameForMessages(int32_t lcid);

}  // namespace mrv
