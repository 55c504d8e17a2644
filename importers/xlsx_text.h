// Texts as .xlsx parts store them.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Undoes the escapes Excel writes for characters XML cannot hold: _xHHHH_
// stands for the UTF-16 code unit HHHH (a pair of them for a surrogate
// pair), so "_x000D_" is CR and "_x005F_" a literal "_". A lone surrogate
// becomes U+FFFD; U+0000 is dropped.
std::string DecodeXstring(std::string_view text);
// The same, appended to `out`.
void AppendDecodedXstring(std::string_view text, std::string* out);

// A <t> element's text without xml:space="preserve": leading and trailing
// spaces, tabs and line breaks are not part of it.
std::string_view TrimXmlSpace(std::string_view text);

}  // namespace mrv
