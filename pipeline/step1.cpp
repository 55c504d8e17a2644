#include "pipeline/step1.h"

#include "platform/temp_files.h"

namespace mrv {

bool FinishStep1(Step1Context& ctx, const Step1Request& request, const Status& outcome) {
  if (ctx.cancel.IsSet()) {
    DeleteFileQuietly(request.csvPath);
    return false;
  }
  if (!outcome.ok()) {
    // No message: the user stopped the step at a question, which said it all.
    if (!outcome.message().empty()) ctx.messages.Show(outcome.message(), MessageIcon::kStop);
    DeleteFileQuietly(request.csvPath);
    return false;
  }
  CompleteProgressBar(ctx.bar);
  return true;
}

}  // namespace mrv
