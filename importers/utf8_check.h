// Well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF), as the text sources must be.
#pragma once

#include <cstddef>
#include <string_view>

namespace mrv {

// The offset of the first byte that does not begin a well-formed character,
// or std::string_view::npos when the whole text is well formed.
size_t FirstInvalidUtf8(std::string_view text);

}  // namespace mrv
