/*
 * Answers questions about a file by searching its raw bytes for tags and attribute names, without
 * following the element structure. Names are cut out as UTF-8 bytes and decoded afterwards.
 * Language codes are scanned first and looked up in a second step, which keeps the caller's
 * locales where the lookup gives nothing. The versions that take a path read the whole file and
 * then use the same steps on its bytes.
 */
#include "importers/xdxf_header.h"

#include <cctype>
#include <optional>

#include "importers/xdxf_utf8.h"
#include "languages/language_table.h"
#include "platform/file_io.h"

namespace mrv {

namespace {

// The text between the first <tag> and the first </tag> after it; nothing
// when either is missing.
std::optional<std::string_view> ElementBytes(std::string_view bytes, std::string_view tag) {
  // The ">" is part of the searched text, so an opening tag with attributes is not found. The
  // result is a view into bytes and lives no longer than they do.
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  size_t at = bytes.find(open);
  if (at == std::string_view::npos) return std::nullopt;
  size_t from = at + open.size();
  size_t end = bytes.find(close, from);
  if (end == std::string_view::npos) return std::nullopt;
  return bytes.substr(from, end - from);
}

}  // namespace

bool DeclaresLogicalFormat(std::u16string_view tag) {
  static constexpr std::u16string_view kName = u"format";
  static constexpr std::u16string_view kValue = u"logical";
  // A failed try goes on from at + 1, so an earlier "format" does not hide the real one. In xdxf
  // a="format" format="logical" the first hit is followed by a quotation mark instead of "=", and
  // the second one matches.
  for (size_t at = tag.find(kName); at != std::u16string_view::npos; at = tag.find(kName, at + 1)) {
    size_t i = at + kName.size();
    while (i < tag.size() && tag[i] == u' ') ++i;
    if (i >= tag.size() || tag[i++] != u'=') continue;
    while (i < tag.size() && tag[i] == u' ') ++i;
    if (i >= tag.size() || (tag[i] != u'"' && tag[i] != u'\'')) continue;
    const char16_t quote = tag[i++];
    // The same quotation mark must follow the value directly, so "logical2" does not count.
    if (tag.substr(i, kValue.size()) == kValue && i + kValue.size() < tag.size() &&
        tag[i + kValue.size()] == quote)
      return true;
  }
  return false;
}

bool IsLogicalXDXF(std::string_view bytes) {
  size_t at = bytes.find("<xdxf");
  if (at == std::string_view::npos) return false;
  size_t end = bytes.find('>', at);
  if (end == std::string_view::npos) return false;
  // The slice leaves out "<" and ">", the form DeclaresLogicalFormat expects. A tag with an
  // invalid lead byte decodes to empty text and so counts as not logical.
  return DeclaresLogicalFormat(DecodeUTF8Bytes(bytes.substr(at + 1, end - at - 1)));
}

std::u16string GetXDXFFullNameFromBytes(std::string_view bytes) {
  // An empty <full_name></full_name> still counts as found: the result is then empty and the
  // titles are not tried.
  if (auto name = ElementBytes(bytes, "full_name")) return DecodeUTF8Bytes(*name);
  if (!IsLogicalXDXF(bytes)) return std::u16string();
  for (const char* tag : {"full_title", "title"})
    if (auto name = ElementBytes(bytes, tag)) return DecodeUTF8Bytes(*name);
  return std::u16string();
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
  // Both helpers and the main loop move the same i. In "llang_to" the second l is used up where an
  // "a" was expected, so that attribute is not found.
  auto matches = [&](std::string_view word) {
    // Byte by byte: a byte that breaks the match is used up.
    for (char expected : word) {
      if (i >= n) return false;
      if (bytes[i++] != expected) return false;
    }
    return true;
  };
  // Leaves i behind the closing quotation mark. Without one, the code runs to the end of the
  // bytes.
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
    // The first letter was matched, so i has moved on and the loop cannot stall here.
    if (!matches(kPrefix)) continue;
    if (i >= n) break;
    if (bytes[i] == 'f') {
      // A later lang_from replaces an earlier one as long as no lang_to has ended the scan.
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

// A lookup result of 0 keeps the caller's value. The two sides are independent: a known from-code
// with an unknown to-code changes wordLocale alone.
void ApplyXDXFLanguageCodes(const XDXFLanguageCodes& codes, int32_t& wordLocale,
                            int32_t& meaningLocale) {
  // The lookup compares in upper case itself.
  if (int32_t lcid = GetLocaleByISO639(codes.from); lcid != 0) wordLocale = lcid;
  if (int32_t lcid = GetLocaleByISO639(codes.to); lcid != 0) meaningLocale = lcid;
}

bool ReadXDXFLanguages(const std::string& path, int32_t& wordLocale, int32_t& meaningLocale,
                       XDXFLanguageCodes* found) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(path, &bytes).ok()) return false;
  const XDXFLanguageCodes codes = ScanXDXFLanguageCodes(bytes.view());
  ApplyXDXFLanguageCodes(codes, wordLocale, meaningLocale);
  if (found) *found = codes;
  return true;
}

}  // namespace mrv
