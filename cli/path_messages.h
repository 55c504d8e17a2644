// The path checks' messages on the command line: they do not name the path,
// and say "ファイルが存在しません。" for a folder as for a missing file. The
// command line adds the path and what the system says about it.
#pragma once

#include <string>

#include "platform/status.h"

namespace mrv::cli {

// message (a refusal of CheckFilePath) followed by a line naming path and,
// when it tells more, why: a folder, or the system's reason a file cannot
// be read.
std::string WithCheckedPath(const std::string& message, const std::string& path);

// CheckFilePath with WithCheckedPath applied to a refusal's message; the code
// stays.
Status CheckPathForCommandLine(const std::string& path, bool input);

}  // namespace mrv::cli
