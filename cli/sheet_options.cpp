/*
 * Splits each column option that was given into a begin and an end text and hands both to the
 * chooser as text; an absent option leaves both of its lists untouched.
 */
#include "cli/sheet_options.h"

namespace mrv::cli {

void ApplySheetOptions(const Args& args, SheetChooser& chooser) {
  if (auto sheet = args.Value("sheet")) chooser.SetSheetText(*sheet);
  if (auto words = args.Value("headword-columns")) {
    auto [begin, end] = SplitColumnRange(*words);
    chooser.SetText(ColumnList::kWordBegin, begin);
    chooser.SetText(ColumnList::kWordEnd, end);
  }
  if (auto meanings = args.Value("meaning-columns")) {
    auto [begin, end] = SplitColumnRange(*meanings);
    chooser.SetText(ColumnList::kMeaningBegin, begin);
    chooser.SetText(ColumnList::kMeaningEnd, end);
  }
}

}  // namespace mrv::cli
