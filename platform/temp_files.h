// The program's temporary files: "MVE" + 1 to 4 upper-case hexadecimal digits
// + ".tmp" in the user's temporary folder, created empty, exclusively and
// readable by the owner only.
//
// A file made by CreateTempFile stays locked (an advisory lock) while this
// process holds it, so that the sweep of another running copy passes it by.
#pragma once

#include <string>

namespace mrv {

// Full path of a new empty temporary file, or "" when none could be made.
std::string CreateTempFile();

// Deletes every temporary file of the program in the temporary folder that no
// live run holds: this process's own files (their operation is over when the
// sweep runs) and files left by runs that ended. Hidden files are kept.
void DeleteTempFiles();

// Deletes a file, ignoring every error; releases the lock when it is one of
// our temporary files.
void DeleteFileQuietly(const std::string& path);

}  // namespace mrv
