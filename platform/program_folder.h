// Where the running program's executable lies, for the files installed
// beside it (its message catalogues).
#pragma once

#include <string>

namespace mrv::platform {

// The folder of the running executable, symbolic links resolved; "" when
// the system does not say.
std::string RunningProgramFolder();

}  // namespace mrv::platform
