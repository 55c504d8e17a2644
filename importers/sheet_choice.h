// The sheet and column choice of a spreadsheet conversion, as the choosing
// window keeps it, without the window: the sheets offered, the four column
// lists with their texts, the preview of what row 2 gives and the checks of
// the choice. A window shows this state and forwards every edit to it; the
// command line sets the same texts from its options.
//
// Texts are UTF-8; messages are the texts to show, lines joined with CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "importers/sheet_entry.h"
#include "importers/workbook.h"
#include "pipeline/step1.h"

namespace mrv {

namespace sheet_texts {
// The window's own texts.
extern const char* const kTitle;
extern const char* const kSheetLabel;
extern const char* const kWordPrompt;     // three lines
extern const char* const kMeaningPrompt;  // four lines
extern const char* const kSampleLabel;
// The messages.
extern const char* const kCannotOpenSuffix;  // after the workbook's path
extern const char* const kNoQualifyingSheet;
extern const char* const kWorkbookLost;
extern const char* const kNoSuchSheet;
extern const char* const kSheetUnreadable;
extern const char* const kWordBeginInvalid;
extern const char* const kWordEndInvalid;
extern const char* const kMeaningBeginInvalid;
extern const char* const kMeaningEndInvalid;
extern const char* const kWordEndBeforeBegin;
extern const char* const kMeaningNotAfterWord;
extern const char* const kMeaningEndBeforeBegin;
}  // namespace sheet_texts

// The sheets offered: those whose used range starts in row 1 or 2 and spans
// two or more columns.
bool SheetQualifies(const SheetInfo& sheet);

// The index of the sheet of that name among sheets, or -1. Names match
// without regard to the case of ASCII letters, as the spreadsheet
// applications match them; an exact match wins.
int FindSheet(const std::vector<SheetInfo>& sheets, std::string_view name);

// The label of a column in the lists: its letters, "列", and " : " with the
// row-1 text when that is not empty ("AB列 : 意味", "C列").
std::string ColumnLabel(int32_t column, std::string_view name);

// The column a list's text names: the text is cut at its first ":", every
// "列" is deleted, spaces are trimmed, and what is left must be 1 to 3
// letters naming a column up to the sheet limit. "AB列 : 意味", "AB列", "AB"
// and "ab" all give 28; an empty text, digits and any other text give 0.
// Columns outside the used range are allowed.
int32_t ParseColumn(std::string_view text);

// The two ends of a column range as one text, "C1" (both C1) or "C1-C2".
// The ends may be list labels whose column names hold "-": the text is split
// at the first "-" that leaves a column on both sides; failing that, a text
// that names one column as a whole is that column; otherwise it is split at
// its first "-".
std::pair<std::string, std::string> SplitColumnRange(const std::string& text);

// The order rules of a confirmed choice, wordBegin <= wordEnd < meaningBegin
// <= meaningEnd, each column from 1 to the sheet limit: "" or the message of
// the first rule broken.
std::string CheckColumnOrder(const SheetChoice& choice);

enum class ColumnList { kWordBegin, kWordEnd, kMeaningBegin, kMeaningEnd };

struct ColumnCheck {
  // OK when the choice may be confirmed, else kInvalidArgument with the
  // message to show.
  Status status;
  // When valid: the sheet's name, the four columns and the open workbook.
  SheetChoice choice;
};

class SheetChooser {
 public:
  // Opens the workbook and lists the sheets offered; then selects the first
  // one (as SetSheetText). Returns OK or what ends the choice: the reader's
  // code with the path followed by "を開けませんでした" and the reader's
  // reason on a second line, or kUnsupported with the no-sheet message.
  // After a failure nothing is offered.
  Status Open(const std::string& path);
  // The same over a reader already open (tests, or a front end that opened
  // the file itself).
  Status OpenOn(std::unique_ptr<WorkbookReader> book);

  // The names offered, in tab order.
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }
  const std::string& SheetText() const { return sheetText_; }
  // The sheet text changed (typed or picked): when it names a sheet of the
  // workbook (offered or not), rows 1 and 2 are read and the column lists
  // are filled anew with the first entries selected; otherwise the lists
  // stay as they were. The preview follows.
  void SetSheetText(std::string text);

  // The entries of the two headword lists (the used range's first column to
  // its last but one) and of the two meaning lists (second to last).
  std::span<const std::string> WordColumnEntries() const;
  std::span<const std::string> MeaningColumnEntries() const;
  // Every column label of the used range, first to last.
  const std::vector<std::string>& ColumnLabels() const { return labels_; }

  const std::string& Text(ColumnList list) const { return texts_[static_cast<int>(list)]; }
  // A list's text changed; the preview follows.
  void SetText(ColumnList list, std::string text);

  // What the preview shows: the message of Check(), or the headword of
  // row 2, CR LF, 32 "=", CR LF and the meaning of row 2 with CR LF for the
  // line breaks the conversion puts in.
  const std::string& SampleText() const { return sample_; }

  // The checks of OK, the first failing one deciding: the sheet (no
  // workbook, no such sheet, its rows unreadable), each list's text in
  // turn, then the order of the columns.
  ColumnCheck Check() const;
  // The sheet part of Check(): "" when the sheet text names a sheet whose
  // rows 1 and 2 were read.
  std::string SelectedSheetMessage() const;

 private:
  void FillColumnLists();
  void UpdateSample();

  std::shared_ptr<WorkbookReader> book_;
  std::vector<std::string> sheetNames_;
  std::string sheetText_;
  int sheetIndex_ = -1;  // the sheet that sheetText_ names, or -1
  int rowsIndex_ = -1;   // the sheet whose rows 1 and 2 are held
  Status rowsStatus_;
  RowTexts names_, row2_;
  std::vector<std::string> labels_;
  std::string texts_[4];
  std::string sample_;
};

}  // namespace mrv
