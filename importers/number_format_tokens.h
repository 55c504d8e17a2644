// The first step of parsing a number format code: cutting it into sections
// and each section into tokens, before the tokens are read as a number, a
// date or a text layout (importers/number_format_code.cpp).
#pragma once

#include <string_view>
#include <vector>

#include "importers/number_format_code.h"

namespace mrv {

// What a section's [$-...] locale tag asks for.
enum class FormatLocale { kNone, kJapanese, kForeign, kSystemDate, kSystemTime };

// Cuts the code at the semicolons that separate sections: not those inside
// quotes or brackets, nor one taken by \ _ or *. False for an unclosed quote
// or bracket.
bool SplitFormatSections(std::string_view code, std::vector<std::string_view>* out);

// The tokens of one section, appended to section->tokens; its condition,
// gannen and DBNum tags are set on `section`, its locale in `locale`. False
// for an unclosed quote or bracket.
bool TokenizeFormatSection(std::string_view text, FormatSection* section, FormatLocale* locale);

// Appends a literal, joined to a literal just before it.
void AppendLiteral(std::vector<FormatToken>* tokens, std::string_view text);

}  // namespace mrv
