// The command line's form of the sheet and column choice: --sheet,
// --headword-columns and --meaning-columns set the texts of the choosing
// window's lists, so the command line and the window accept the same
// column texts and give the same messages.
#pragma once

#include "cli/args.h"
#include "importers/sheet_choice.h"

namespace mrv::cli {

// Applies the three options (those given) to a chooser whose workbook is
// open; the others keep the chooser's defaults.
void ApplySheetOptions(const Args& args, SheetChooser& chooser);

}  // namespace mrv::cli
