// Checks of the paths the user chose, and the small system queries the
// dispatcher makes before it starts an operation.
#pragma once

#include <string>

#include "platform/status.h"

namespace mrv {

// OK when path may be used, else the refusal with its complete message
// (UTF-8, lines joined with CR LF, one of path_messages) and its code: a name
// with characters outside Shift_JIS is kUnsupported, a missing file
// kNotFound, an existing result kExists, a failure of the system the code of
// its errno (kPermission, kNotFound for a missing folder, ...). input: an
// existing file to read; otherwise a new file to write, which must not exist
// yet (the check leaves nothing behind).
Status CheckFilePath(const std::string& path, bool input);

// True when the file's first two bytes are FF FE.
bool IsUtf16LeFile(const std::string& path);

// True when the system's policy forbids writing to USB storage.
bool IsUsbWriteProtected();

// The user's desktop folder, or "".
std::string GetDesktopFolder();

// The messages of CheckFilePath.
namespace path_messages {
extern const char* const kFolderNotShiftJis;
extern const char* const kFileNameNotShiftJis;
extern const char* const kLookupFailed;
extern const char* const kNotFound;
extern const char* const kInUse;
extern const char* const kAlreadyExists;
extern const char* const kNoWritePermission;
// Why a new file cannot be made there, from the system's error.
extern const char* const kFolderMissing;
extern const char* const kReadOnlyFileSystem;
extern const char* const kNameTooLong;
std::string CannotCreate(const std::string& systemText);
}  // namespace path_messages

}  // namespace mrv
