// The program's temporary files, in the user's temporary folder, created
// empty, exclusively and readable by the owner only.
//
// Where that folder's file system allows, a temporary file has no name: it
// exists only while this process holds it, so that a run killed at any
// moment leaves nothing behind, and its path is "/proc/self/fd/" + a number,
// which opens it again within this process only. Elsewhere its name is "MVE"
// + 1 to 4 upper-case hexadecimal digits + ".tmp"; such a file stays locked
// (an advisory lock) while this process holds it, so that the sweep of
// another running copy passes it by, and the sweep removes it once the
// process that made it has died.
//
// A path names its file until the file is deleted (DeleteFileQuietly or the
// sweep). Afterwards the path of an unnamed file may name another open file
// of this process, so that a caller only deletes it again, never opens it;
// no temporary file made before the next sweep gets that path.
#pragma once

#include <string>

namespace mrv {

// Path of a new empty temporary file, or "" when none could be made.
std::string CreateTempFile();

// Deletes every temporary file of the program that no live run holds: this
// process's own files (their operation is over when the sweep runs) and the
// named files left in the temporary folder by runs that ended. Hidden files
// are kept.
void DeleteTempFiles();

// Deletes a file, ignoring every error; releases the lock when it is one of
// our temporary files (an unnamed one vanishes).
void DeleteFileQuietly(const std::string& path);

}  // namespace mrv
