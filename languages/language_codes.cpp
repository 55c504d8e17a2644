/*
 * Matches the text a user gives for a language to a row of the language table, and names a row
 * back in the language of the messages. The codes and English names the table lacks are worked out
 * through ICU on the first call that needs them, then kept for the life of the process. They are
 * kept in table order, so the search walks the table and the kept list with one index. Plain
 * numbers and Japanese messages are answered from the table alone and do not start that work.
 */
#include "languages/language_codes.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/translation.h"

namespace mrv {
namespace {

// ISO 639-2 codes whose bibliographic form differs from the terminology
// form, with the withdrawn Serbian and Croatian codes the table still uses.
constexpr std::pair<const char*, const char*> kBibliographicCodes[] = {
    {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"bur", "mya"}, {"chi", "zho"}, {"cze", "ces"},
    {"dut", "nld"}, {"fre", "fra"}, {"geo", "kat"}, {"ger", "deu"}, {"gre", "ell"}, {"ice", "isl"},
    {"mac", "mkd"}, {"mao", "mri"}, {"may", "msa"}, {"per", "fas"}, {"rum", "ron"}, {"slo", "slk"},
    {"tib", "bod"}, {"wel", "cym"}, {"scc", "srp"}, {"scr", "hrv"},
};

// Both sides of a comparison must pass through here: "FRENCH" and "French" both become "french".
// Only case is evened out; full-width letters and accents stay distinct.
std::string Folded(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  u.foldCase().toUTF8String(out);
  return out;
}

std::string Utf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

struct Entry {
  int32_t lcid;
  LanguageCodes codes;
};

// One row's codes; ICU is asked once per row, on first use.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> out;
    // Exactly one entry is added per row, in row order; FindLanguage relies on this when it reads
    // entries[i] for rows[i].
    for (const LanguageRow& row : GetLanguageTable()) {
      LanguageCodes c;
      c.iso639_1 = row.iso639_1;
      char name[ULOC_FULLNAME_CAPACITY] = "";
      UErrorCode error = U_ZERO_ERROR;
      uloc_getLocaleForLCID(static_cast<uint32_t>(row.lcid), name, sizeof name, &error);
      // An LCID that ICU cannot map falls back to the bare language code, which names the language
      // without a country.
      icu::Locale locale(U_SUCCESS(error) ? name : row.iso639_1);
      std::string terminology = locale.getISO3Language();
      std::string own = row.iso639_2;
      // Rows such as "kok" and "syr" hold no ISO 639-2 code, so ICU's three-letter code fills in.
      if (own.empty()) own = terminology;
      c.iso639_2b = own;
      c.iso639_2t = own;
      // Either form finds its pair: "fre" becomes fre/fra and "zho" becomes chi/zho. A code
      // outside the list keeps one value in both fields.
      for (auto [b, t] : kBibliographicCodes) {
        if (own == b || own == t) {
          c.iso639_2b = b;
          c.iso639_2t = t;
        }
      }
      // ICU names the Sami languages apart where the table's code does not.
      if (!terminology.empty() && terminology != c.iso639_2t && terminology != c.iso639_2b &&
          c.iso639_2b == c.iso639_2t)
        c.iso639_2t = terminology;
      icu::UnicodeString english;
      c.englishName = Utf8(locale.getDisplayName(icu::Locale::getEnglish(), english));
      english.remove();
      c.englishLanguage = Utf8(locale.getDisplayLanguage(icu::Locale::getEnglish(), english));
      out.push_back({row.lcid, std::move(c)});
    }
    return out;
  }();
  return entries;
}

}  // namespace

LanguageCodes CodesOf(const LanguageRow& row) {
  for (const Entry& e : Entries())
    if (e.lcid == row.lcid) return e.codes;
  return {};
}

int32_t FindLanguage(std::string_view text) {
  if (text.empty()) return 0;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // With nine digits at most the largest value is 999999999, which fits an int32_t, so std::stoi
    // cannot throw for range.
    if (text.size() > 9) return 0;
    const int32_t lcid = std::stoi(std::string(text));
    return GetLocaleName(lcid).empty() ? 0 : lcid;
  }
  const std::string wanted = Folded(text);
  const auto rows = GetLanguageTable();
  const std::vector<Entry>& entries = Entries();
  // From the most exact kind of name to the loosest; the first row wins
  // within a kind.
  using Key = std::string (*)(const LanguageRow&, const LanguageCodes&);
  const Key keys[] = {
      [](const LanguageRow& r, const LanguageCodes&) { return std::string(r.iso639_2); },
      [](const LanguageRow&, const LanguageCodes& c) { return c.iso639_1; },
      [](const LanguageRow&, const LanguageCodes& c) { return c.iso639_2b; },
      [](const LanguageRow&, const LanguageCodes& c) { return c.iso639_2t; },
      [](const LanguageRow& r, const LanguageCodes&) { return std::string(r.displayName); },
      [](const LanguageRow&, const LanguageCodes& c) { return c.englishName; },
      [](const LanguageRow&, const LanguageCodes& c) { return c.englishLanguage; },
  };
  // The kinds are the outer loop, so a later row matched by a stricter kind beats an earlier row
  // matched by a looser one. "chi" is no row's own code and is found at the third kind, giving
  // 2052, which stands before 1028.
  for (Key key : keys) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string k = key(rows[i], entries[i].codes);
      if (!k.empty() && Folded(k) == wanted) return rows[i].lcid;
    }
  }
  return 0;
}

std::string LanguageNameForMessages(int32_t lcid) {
  if (CurrentMessageLanguage() == MessageLanguage::kJapanese) return GetLocaleName(lcid);
  for (const Entry& e : Entries())
    if (e.lcid == lcid) return e.codes.englishName;
  return "";
}

}  // namespace mrv
