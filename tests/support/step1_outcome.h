// Step 1's outcome as the conversion run takes it, for tests and benchmarks
// that call an importer directly.
#pragma once

#include "pipeline/step1.h"

namespace mrv {

// Shows a failure's message on ctx's sink, as the run does after Step 1;
// true for OK.
inline bool ShownLikeTheRun(Step1Context& ctx, const Status& outcome) {
  ShowStep1Failure(ctx.messages, outcome);
  return outcome.ok();
}

}  // namespace mrv
