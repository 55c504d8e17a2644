// File-system look-ups behind the path checks.
#pragma once

#include <string>
#include <string_view>

namespace mrv::platform {

enum class PathLookup { kFound, kNotFound, kFailed };

// kFound for a regular file (hidden and read-only ones count), kNotFound when
// nothing or only a folder is there, kFailed when the system cannot tell
// (permission denied on the way, a name too long, a loop of links); then
// *error, when given, gets the system's errno.
PathLookup LookUpFile(const std::string& path, int* error = nullptr);

// A source file only has to be readable: the tool never writes to it. 0 when
// it opens for reading, else the system's errno.
int OpenForReadingError(const std::string& path);

// Creates the file exclusively and removes it again: 0 when that worked,
// else the system's errno.
int CreateAndRemoveError(const std::string& path);

// True when the file is at least as long as prefix and starts with it.
bool StartsWithBytes(const std::string& path, std::string_view prefix);

}  // namespace mrv::platform
