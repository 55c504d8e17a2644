// The importer of each conversion mode.
#pragma once

#include "pipeline/step1.h"

namespace mrv {

// The operation of a mode, or nullptr when the mode has none here.
Step1Operation FindStep1Operation(int mode);

}  // namespace mrv
