// Quick reads of an XDXF file made before a conversion: the dictionary's
// full name (the default name of the result) and the two languages that
// the file declares (the presets of the language choice).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mrv {

// The text between the first "<full_name>" and the first "</full_name>"
// after it, decoded from UTF-8 (references not decoded); empty when either
// tag is missing, when the file cannot be read, or when the name holds an
// invalid UTF-8 lead byte. A file in the logical format, which names itself
// in <full_title> (or only <title>), gives that text when it has no
// <full_name>.
std::u16string GetXDXFFullName(const std::string& path);
std::u16string GetXDXFFullNameFromBytes(std::string_view bytes);

// Whether the text of a root tag (what stands between "<" and ">" of
// <xdxf ...>) declares format="logical" (either quotation mark, blanks
// around "=" allowed).
bool DeclaresLogicalFormat(std::u16string_view rootTag);
// The same for the first <xdxf ...> tag of a file's UTF-8 bytes.
bool IsLogicalXDXF(std::string_view bytes);

// The codes of the file's lang_from and lang_to attributes. Found by a scan
// for "lang_" followed by "from" or "to"; the code is every byte between the
// next two quotation marks. The scan stops at lang_to, so a lang_from after
// it is not seen. A byte that breaks a match is not looked at again as the
// start of another one. A code not found is empty.
struct XDXFLanguageCodes {
  std::string from;
  std::string to;
};
XDXFLanguageCodes ScanXDXFLanguageCodes(std::string_view bytes);

// Replaces wordLocale by the language of the from-code and meaningLocale by
// that of the to-code, each only when the language table has a row for the
// code (upper and lower case alike). An empty code, as for a missing
// attribute, finds the first row without an ISO 639-2 code (1111). Returns
// false, changing nothing, when the file cannot be read. found, when given,
// gets the codes the file was scanned for.
bool ReadXDXFLanguages(const std::string& path, int32_t& wordLocale, int32_t& meaningLocale,
                       XDXFLanguageCodes* found = nullptr);
void ApplyXDXFLanguageCodes(const XDXFLanguageCodes& codes, int32_t& wordLocale,
                            int32_t& meaningLocale);

}  // namespace mrv
