// File-system look-ups behind the path checks.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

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

// Why a new file could not be made, from the error the system gave.
enum class CreateFailure {
  kNone,
  kNoFolder,  // the folder, or a folder on the way, does not exist
  kNoPermission,
  kReadOnlyFileSystem,
  kNameTooLong,  // the name or the whole path
  kExists,       // something else than a regular file has the name
  kOther,
};
struct CreateCheck {
  CreateFailure failure = CreateFailure::kNone;
  std::string systemText;  // the system's description of the error, "" for kNone
  int error = 0;           // the system's errno, 0 for kNone
};
// Creates the file exclusively and removes it again, and says why that
// failed.
CreateCheck TryCreateAndRemove(const std::string& path);
// The failure an error of the system's stands for.
CreateFailure CreateFailureOf(std::errc error);

// True when the file is at least as long as prefix and starts with it.
bool StartsWithBytes(const std::string& path, std::string_view prefix);

}  // namespace mrv::platform
