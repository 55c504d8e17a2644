// JSON text for the command line's machine-readable output.
#pragma once

#include <string>
#include <string_view>

namespace mrv::cli {

// utf8 as a JSON string, quotes included: '"', '\' and the control
// characters escaped, every other character (UTF-8) as it is. Bytes that
// are not UTF-8 become U+FFFD, so that the output is always valid JSON.
std::string JsonString(std::string_view utf8);

}  // namespace mrv::cli
