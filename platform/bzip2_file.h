// Whole bzip2-compressed data files (the Unihan database ships so).
#pragma once

#include <string>

namespace mrv::platform {

// The decompressed contents of the file at path; false when it cannot be
// read, is not bzip2 data or bzip2 support was not built in. The blocks of
// a large file are decompressed on several threads.
bool ReadBzip2File(const std::string& path, std::string& out);

}  // namespace mrv::platform
