#include "importers/xdxf_header.h"

#include <cctype>

#include "importers/xdxf_utf8.h"
#include "languages/language_table.h"
#include "platform/file_io.h"

namespace mrv {

std::u16string GetXDXFFullNameFromBytes(std::string_view bytes) {
  static constexpr std::string_view kOpen = "<full_name>";
  static constexpr std::string_view kClose = "</full_name>";
  size_t open = bytes.find(kOpen);
  if (open == std::string_view::npos) return std::u16string();
  size_t from = open + kOpen.size();
  size_t close = bytes.find(kClose, from);
  if (close == std::string_view::npos) return std::u16string();
  return DecodeUTF8Bytes(bytes.substr(from, close - from));
}

std::u16string GetXDXFFullName(const std::string& path) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(path, &bytes).ok()) return std::u16string();
  return GetXDXFFullNameFromBytes(bytes.view());
}

XDXFLanguageCodes ScanXDXFLanguageCodes(std::string_view bytes) {
  static constexpr std::string_view kPrefix = "lang_";
  XDXFLanguageCodes codes;
  size_t i = 0;
  const size_t n = bytes.size();
  auto matches = [&](std::string_view word) {
    // Byte by byte: a byte that breaks the match is used up.
    for (char expected : word) {
      if (i >= n) return false;
      if (bytes[i++] != expected) return false;
    }
    return true;
  };
  auto readQuoted = [&]() {
    std::string code;
    while (i < n && bytes[i] != '"') ++i;
    if (i < n) ++i;
    while (i < n && bytes[i] != '"') code.push_back(bytes[i++]);
    if (i < n) ++i;
    return code;
  };
  while (i < n) {
    if (bytes[i] != kPrefix[0]) {
      ++i;
      continue;
    }
    if (!matches(kPrefix)) continue;
    if (i >= n) break;
    if (bytes[i] == 'f') {
      if (matches("from")) codes.from = readQuoted();
    } else if (bytes[i] == 't') {
      if (matches("to")) {
        codes.to = readQuoted();
        break;
      }
    } else {
      ++i;
    }
  }
  return codes;
}

void ApplyXDXFLanguageCodes(const XDXFLanguageCodes& codes, int32_t& wordLocale,
                            int32_t& meaningLocale) {
  // The lookup compares in upper case itself.
  if (int32_t lcid = GetLocaleByISO639(codes.from); lcid != 0) wordLocale = lcid;
  if (int32_t lcid = GetLocaleByISO639(codes.to); lcid != 0) meaningLocale = lcid;
}

bool ReadXDXFLanguages(const std::string& path, int32_t& wordLocale, int32_t& meaningLocale) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(path, &bytes).ok()) return false;
  ApplyXDXFLanguageCodes(ScanXDXFLanguageCodes(bytes.view()), wordLocale, meaningLocale);
  return true;
}

}  // namespace mrv
