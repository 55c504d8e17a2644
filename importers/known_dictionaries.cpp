/*
 * Looks a file up by its name alone, whatever its folder, in a fixed table that pairs upper-case
 * names with two LCIDs. The outputs are written only on a match, so callers can preset them.
 */
#include "importers/known_dictionaries.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/file_io.h"

namespace mrv {
namespace {

struct KnownDictionary {
  const char* upperName;  // UTF-8
  int32_t wordLocale;
  int32_t meaningLocale;
};

constexpr KnownDictionary kKnown[] = {
    {"PDEJ2005.DIC", 1033, 1041},    {"PDEDICT.DIC", 1041, 1033},  {"PDWD1913.DIC", 1033, 1033},
    {"ELE.TXT", 1033, 1041},         {"ST.DIC", 1033, 1041},       {"STJE.DIC", 1041, 1033},
    {"ARABICU初級.DIC", 1025, 1033}, {"INE28371.TXT", 1057, 1033}, {"EDICT", 1041, 1033},
    {"CEDICT_TS.U8", 1028, 1033},    {"GENE.TXT", 1033, 1041},
};

}  // namespace

bool GetKnownDictionaryLocales(const std::string& path, int32_t& wordLocale,
                               int32_t& meaningLocale) {
  // Tested before the name, so a listed name with no file behind it gives false.
  if (!platform::FileExists(path)) return false;
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string upper;
  icu::UnicodeString::fromUTF8(name).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  for (const auto& known : kKnown) {
    if (upper == known.upperName) {
      wordLocale = known.wordLocale;
      meaningLocale = known.meaningLocale;
      return true;
    }
  }
  return false;
}

}  // namespace mrv
