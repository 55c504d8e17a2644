// The command line's form of the sheet and column choice: --sheet,
// --headword-columns and --meaning-columns set the texts of the choosing
// window's lists, so the command line and the window accept the same
// column texts and give the same messages. The command line also takes a
// column by its row-1 text alone ("見出し" for "B列 : 見出し").
#pragma once

#include <string>

#include "cli/args.h"
#include "importers/sheet_choice.h"

namespace mrv::cli {

// Applies the three options (those given) to a chooser whose workbook is
// open; the others keep the chooser's defaults. Returns "" or the message
// of a row-1 text that several columns of the sheet have.
std::string ApplySheetOptions(const Args& args, SheetChooser& chooser);

}  // namespace mrv::cli
