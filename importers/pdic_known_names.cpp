/*
 * Recognises a dictionary by its file name and supplies its two languages. The name is cut from
 * the path, put in upper case and compared with a fixed table.
 */
#include "importers/pdic_known_names.h"

#include <unicode/ustring.h>

#include <string_view>

#include "platform/file_io.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

struct KnownDictionary {
  std::u16string_view name;
  int32_t word;
  int32_t meaning;
};

// Names must be in upper case here, or they can never match. The whole name counts, extension
// included: "edict" is found, "edict.txt" is not.
constexpr KnownDictionary kKnown[] = {
    {u"PDEJ2005.DIC", 1033, 1041}, {u"PDEDICT.DIC", 1041, 1033},
    {u"PDWD1913.DIC", 1033, 1033}, {u"ELE.TXT", 1033, 1041},
    {u"ST.DIC", 1033, 1041},       {u"STJE.DIC", 1041, 1033},
    {u"ARABICU初級.DIC", 1025, 1033}, {u"INE28371.TXT", 1057, 1033},
    {u"EDICT", 1041, 1033},        {u"CEDICT_TS.U8", 1028, 1033},
    {u"GENE.TXT", 1033, 1041},
};

// Upper case can be longer than the source, as "ß" becomes "SS". Ten of them need 20 units but get
// 18, so the first attempt only reports the length and the second fits. The empty locale keeps the
// result independent of the system's language.
std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToUpper(out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    // On failure the text comes back unchanged and matches only if it was in upper case already.
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return std::u16string(text);
}

}  // namespace

bool GetKnownDictionaryLocales(const std::string& path, int32_t& wordLocale,
                               int32_t& meaningLocale) {
  if (!platform::FileExists(path)) return false;
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                     : std::string_view(path).substr(slash + 1);
  std::u16string upper = UpperCase(platform::Utf8ToUtf16(name));
  for (const KnownDictionary& k : kKnown) {
    if (upper == k.name) {
      wordLocale = k.word;
      meaningLocale = k.meaning;
      return true;
    }
  }
  return false;
}

}  // namespace mrv
