// How many processors this process may run on (its affinity mask, so a run
// under taskset sees the cores it was given), at least 1.
#pragma once

namespace mrv::platform {

unsigned UsableCpuCount();

}  // namespace mrv::platform
