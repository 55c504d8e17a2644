// Step 1 of a conversion: an importer turns its source into the intermediate
// CSV file. Every importer has the signature of Step1Operation.
//
// Contract: returns true when the CSV file is complete. Returns false when
// the run was cancelled (the CSV file has been deleted) or when the source
// could not be read or the CSV file not written (the importer has shown its
// message through ctx.messages first). The importer drives ctx.bar itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/cancel_flag.h"
#include "pipeline/operation.h"
#include "pipeline/progress_bar.h"
#include "platform/message_sink.h"
#include "platform/status.h"

namespace mrv {

class WorkbookReader;

struct SheetChoice {  // mode 6 only
  std::string sheetName;
  int32_t wordBeginCol = 0, wordEndCol = 0, meaningBeginCol = 0, meaningEndCol = 0;
  // The workbook the choice was made on, still open, or null. Step 1 reads
  // it rather than reading the file's shared parts a second time; nothing
  // else may use it while the step runs.
  std::shared_ptr<WorkbookReader> workbook;
};

struct Step1Request {
  int mode = 0;
  std::string inPath;
  std::string csvPath;  // an existing, empty temporary file
  int32_t wordLocale = 0;
  int32_t meaningLocale = 0;
  SheetChoice sheet;
  // The kind of source within a mode that takes several (kOpOtherFormat:
  // an OtherFormat of importers/other_sources.h); 0 when its content tells.
  int sourceFormat = 0;
};

struct Step1Context {
  CancelFlag& cancel;
  ProgressBar& bar;
  MessageSink& messages;
};

using Step1Operation = bool (*)(Step1Context& ctx, const Step1Request& request);

// How every operation ends: on a cancel the CSV file is deleted and the
// result is false; on a failure its message is shown, the CSV file deleted
// and the result false; otherwise the bar is completed and the result true.
bool FinishStep1(Step1Context& ctx, const Step1Request& request, const Status& outcome);

}  // namespace mrv
