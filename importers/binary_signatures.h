// Files that are not text at all, told by their first bytes, so that a
// picture or an archive chosen as a text dictionary is named for what it
// is rather than converted into garbage.
#pragma once

#include <cstddef>
#include <string_view>

namespace mrv {

// What a file starting with head looks like, as the name to show
// ("PNG画像", "ZIPアーカイブ"), when head starts with the signature of a
// well-known binary format; "" otherwise.
std::string_view BinarySignatureName(std::string_view head);

// The name of a file that carries no known signature but is not text: a
// NUL byte among its first kNulWindow bytes (no byte encoding writes NUL
// into text). "" when there is none.
inline constexpr size_t kNulWindow = 64 * 1024;
std::string_view NulBytesName(std::string_view head);

}  // namespace mrv
