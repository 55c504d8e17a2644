/*
 * Ends an importer's run, testing the cancel flag before the outcome, so that a cancelled run
 * loses its CSV file and yields kCancelled even when the importer itself returned OK or another
 * failure.
 */
#include "pipeline/step1.h"

#include "platform/temp_files.h"

namespace mrv {

Status FinishStep1(Step1Context& ctx, const Step1Request& request, const Status& outcome) {
  if (ctx.cancel.IsSet()) {
    DeleteFileQuietly(request.csvPath);
    return Status::Error(StatusCode::kCancelled, "");
  }
  if (!outcome.ok()) {
    DeleteFileQuietly(request.csvPath);
    return outcome;
  }
  CompleteProgressBar(ctx.bar);
  return Status::Ok();
}

void ShowStep1Failure(MessageSink& messages, const Status& outcome) {
  if (!outcome.ok() && outcome.code() != StatusCode::kCancelled && !outcome.message().empty())
    messages.Show(outcome.message(), MessageIcon::kStop);
}

}  // namespace mrv
