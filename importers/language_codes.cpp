/*
 * Maps language codes and English language names to LCIDs, with 0 standing for unknown throughout.
 * Input is lower-cased first and then compared exactly against the language table or the lists
 * here. A pair is split at its first dash, and both sides are tried as codes, then both as names.
 */
#include "importers/language_codes.h"

#include <cctype>
#include <string>

#include "languages/language_table.h"

namespace mrv {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 0x7F can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ISO 639-2/T (and 639-3) codes whose bibliographic form the table holds.
constexpr std::string_view kTerminologyToBibliographic[][2] = {
    {"deu", "ger"}, {"fra", "fre"}, {"ces", "cze"}, {"nld", "dut"}, {"ell", "gre"}, {"fas", "per"},
    {"sqi", "alb"}, {"hye", "arm"}, {"eus", "baq"}, {"kat", "geo"}, {"isl", "ice"}, {"mkd", "mac"},
    {"msa", "may"}, {"mri", "mao"}, {"ron", "rum"}, {"slk", "slo"}, {"cym", "wel"}, {"zho", "chi"},
    {"nob", "nor"}, {"srp", "scc"}, {"hrv", "scr"}, {"cmn", "zho"}};

struct EnglishName {
  std::string_view name;
  int32_t lcid;
};
// Names must be entered in lower case, as only the searched name is lowered.
constexpr EnglishName kEnglishNames[] = {
    {"english", 1033},    {"japanese", 1041},   {"german", 1031},     {"french", 1036},
    {"spanish", 3082},    {"italian", 1040},    {"portuguese", 2070}, {"russian", 1049},
    {"czech", 1029},      {"polish", 1045},     {"dutch", 1043},      {"swedish", 1053},
    {"danish", 1030},     {"norwegian", 1044},  {"finnish", 1035},    {"hungarian", 1038},
    {"turkish", 1055},    {"greek", 1032},      {"chinese", 2052},    {"korean", 1042},
    {"arabic", 1025},     {"hebrew", 1037},     {"hindi", 1081},      {"thai", 1054},
    {"vietnamese", 1066}, {"indonesian", 1057}, {"ukrainian", 1058},  {"bulgarian", 1026},
    {"romanian", 1048},   {"croatian", 1050},   {"serbian", 2074},    {"slovak", 1051},
    {"slovenian", 1060},  {"lithuanian", 1063}, {"latvian", 1062},    {"estonian", 1061},
    {"icelandic", 1039},  {"welsh", 1106},      {"afrikaans", 1078},  {"albanian", 1052},
    {"persian", 1065},    {"swahili", 1089},    {"catalan", 1027},    {"basque", 1069}};

}  // namespace

// The length decides the lookup: two letters are compared with the table's iso639_1 column, three
// go through GetLocaleByISO639, and other lengths give 0.
int32_t LocaleFromIsoCode(std::string_view code) {
  const std::string lower = Lower(code);
  if (lower.size() == 2) {
    for (const LanguageRow& row : GetLanguageTable())
      if (lower == row.iso639_1) return row.lcid;
    return 0;
  }
  if (lower.size() != 3) return 0;
  if (int32_t lcid = GetLocaleByISO639(lower)) return lcid;
  // Reached only when the table does not know the code itself: "deu" is then looked up once more
  // as "ger".
  for (const auto& pair : kTerminologyToBibliographic)
    if (pair[0] == lower) return GetLocaleByISO639(pair[1]);
  return 0;
}

int32_t LocaleFromEnglishName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const EnglishName& e : kEnglishNames)
    if (e.name == lower) return e.lcid;
  return 0;
}

// "Japanese-English FreeDict Dictionary" is cut to "Japanese" and "English"; neither has the
// length of a code, so the names give 1041 and 1033.
bool LocalesFromPair(std::string_view text, int32_t* from, int32_t* to) {
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  std::string_view left = text.substr(0, dash), right = text.substr(dash + 1);
  size_t end = 0;
  while (end < right.size() && std::isalpha(static_cast<unsigned char>(right[end]))) ++end;
  right = right.substr(0, end);
  // The left side is read backwards from the dash, so words before it do not matter: "dictionary
  // eng-deu" still gives "eng".
  size_t start = left.size();
  while (start > 0 && std::isalpha(static_cast<unsigned char>(left[start - 1]))) --start;
  left = left.substr(start);
  int32_t a = LocaleFromIsoCode(left), b = LocaleFromIsoCode(right);
  // One unknown code sends both sides to the names, so a mix such as "en-German" fails. The
  // outputs are then left unchanged.
  if (!a || !b) {
    a = LocaleFromEnglishName(left);
    b = LocaleFromEnglishName(right);
  }
  if (!a || !b) return false;
  *from = a;
  *to = b;
  return true;
}

}  // namespace mrv
