// Step 1 of a conversion: an importer turns its source into the intermediate
// CSV file. Every importer has the signature of Step1Operation.
//
// Contract: returns OK when the CSV file is complete; kCancelled when the run
// was cancelled; otherwise the failure: the source could not be read, is
// not of its kind, or the CSV file could not be written. On every way out
// but OK the CSV file has been deleted. A failure's message has not been
// shown: the caller shows it (an empty message: the user stopped the step
// at a question, which said it all). The importer drives ctx.bar itself and
// shows its warnings and questions through ctx.messages.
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
  // kOpEpwing: the subbook ("" the first, a number from 1, or its name).
  std::string subbook;
  // Text sources: the encoding the user named (an ICU converter name), or
  // "" to read the one the content shows.
  std::string encoding;
  // The kind of source within a mode that takes several (kOpOtherFormat:
  // an OtherFormat of importers/other_sources.h); 0 when its content tells.
  int sourceFormat = 0;
};

struct Step1Context {
  CancelFlag& cancel;
  ProgressBar& bar;
  MessageSink& messages;
};

using Step1Operation = Status (*)(Step1Context& ctx, const Step1Request& request);

// How every operation ends: on a cancel the CSV file is deleted and the
// result is kCancelled; on a failure the CSV file is deleted and the result
// is outcome; otherwise the bar is completed and the result OK.
Status FinishStep1(Step1Context& ctx, const Step1Request& request, const Status& outcome);

// Shows what a Step 1 failure has to say, as a stop message; nothing for OK,
// a cancel, or a failure without a message.
void ShowStep1Failure(MessageSink& messages, const Status& outcome);

}  // namespace mrv
