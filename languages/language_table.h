// The fixed table of the 87 languages a dictionary can declare, and its
// lookups. Every lookup scans the rows in table order and takes the first
// match; a key no row holds gives 0 (or the empty text). No row has LCID 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mrv {

struct LanguageRow {
  int32_t lcid;
  const char* iso639_1;
  const char* displayName;  // UTF-8
  int32_t codePage;         // 0 when the language has no ANSI code page
  const char* iso639_2;     // lower case, or empty
};

std::span<const LanguageRow> GetLanguageTable();

// Display name (UTF-8), or "" when no row has the LCID.
std::string GetLocaleName(int32_t lcid);
// Exact, case- and width-sensitive match of the whole display name.
int32_t GetLocaleByName(std::string_view displayName);
int32_t GetLocaleCodePage(int32_t lcid);
// ISO 639-2 code, compared in upper case; "" matches the first empty code.
int32_t GetLocaleByISO639(std::string_view code);

}  // namespace mrv
