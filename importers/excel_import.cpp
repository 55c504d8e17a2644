/*
 * Turns the chosen columns of one workbook sheet into word and meaning records in a CSV file. The
 * import checks the column choice, takes the workbook already held or opens one, finds the sheet
 * and only then creates the CSV file. Cells arrive one at a time from the reader, are gathered
 * until a cell of a later row shows up, and are then written as one record. The same walk notes
 * which chosen columns ever showed a text, from which the closing warning is made.
 */
#include "importers/excel_import.h"

#include <algorithm>

#include "importers/cell_reference.h"
#include "importers/number_format.h"
#include "importers/sheet_choice.h"
#include "importers/sheet_entry.h"
#include "pipeline/csv_output.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {

// The flags for filled columns are indexed by column minus wordBeginCol, so the headword range
// must start no later than the meaning range and end no later than it does. ImportSheet has the
// choice checked before it calls this.
Status WriteSheetRecords(WorkbookReader& book, size_t sheetIndex, const SheetChoice& choice,
                         const CancelFlag& cancel, ProgressBar& bar, bufferedOutput& out,
                         std::vector<int32_t>* emptyColumns) {
  const SheetInfo& sheet = book.Sheets()[sheetIndex];
  const int32_t lastRow = sheet.lastRow;
  const bool date1904 = book.Date1904();
  const SheetChoice& c = choice;
  // Row 1's names are needed only when several meaning columns are joined into one text; a single
  // meaning column is written without them.
  const bool named = c.meaningBeginCol != c.meaningEndCol;
  // The row buffer spans both ranges, but a column between them must not count: with headwords in
  // 1-2 and meanings in 4-5, column 3 is passed over.
  auto wanted = [&c](int32_t column) {
    return (column >= c.wordBeginCol && column <= c.wordEndCol) ||
           (column >= c.meaningBeginCol && column <= c.meaningEndCol);
  };
  RowTexts names(c.meaningBeginCol, named ? c.meaningEndCol : 0);
  RowTexts row(c.wordBeginCol, c.meaningEndCol);
  // Columns from wordBeginCol to meaningEndCol that showed a text.
  std::vector<bool> filled(
      static_cast<size_t>(std::max<int32_t>(0, c.meaningEndCol - c.wordBeginCol + 1)), false);
  CsvEntry entry;

  // Declared outside writeRow and used for both texts in turn, so its buffer is reused from row to
  // row.
  std::string joined;  // a headword or meaning of several columns
  auto writeRow = [&](int32_t r) {
    // One column's text is taken as it stands, without a copy.
    std::string_view word = row.At(c.wordBeginCol);
    if (c.wordBeginCol != c.wordEndCol)
      word = joined = SheetHeadword(row, c.wordBeginCol, c.wordEndCol);
    if (!word.empty()) {
      // The headword has to be converted before the meaning is built, since word may be a view of
      // joined, which the meaning then overwrites.
      platform::Utf8ToUtf16(word, &entry.word);
      std::string_view meaning = row.At(c.meaningBeginCol);
      if (named)
        meaning = joined = SheetMeaning(names, row, c.meaningBeginCol, c.meaningEndCol, "\n");
      platform::Utf8ToUtf16(meaning, &entry.meaning);
      WriteWordMeaningRecord(out, entry);
    }
    // Cleared even when the row gave no record, or its texts would show up in the next row.
    row.Clear();
    UpdateProgressBar(bar, r, lastRow);
  };

  int32_t current = 0;  // the row whose cells are being collected
  bool stopped = false;
  Status s = book.ReadCells(sheetIndex, [&](int32_t r, int32_t column, const CellValue& cell) {
    if (r > lastRow) return false;
    // The row this cell belongs to has already been left behind, so the cell is dropped.
    if (r < current) return true;
    if (r != current) {
      // A row is complete only once a later one begins. With cells in rows 1, 2 and 5, row 2 is
      // written at the first cell of row 5, and row 5 after the walk. Row 1 holds names and is
      // never written.
      if (current >= 2) {
        writeRow(current);
        if (cancel.IsSet()) {
          stopped = true;
          return false;
        }
      }
      current = r;
    }
    if (r == 1) {
      if (named && names.Covers(column)) names.Set(column, DisplayedText(cell, date1904));
    } else if (wanted(column)) {
      std::string text = DisplayedText(cell, date1904);
      if (!text.empty()) filled[static_cast<size_t>(column - c.wordBeginCol)] = true;
      row.Set(column, std::move(text));
    }
    return true;
  });
  // No later cell follows the last row to trigger its writing, so it is done here, also when the
  // reader failed partway. After a cancel, the row at hand was already written.
  if (!stopped && current >= 2 && current <= lastRow) writeRow(current);
  if (emptyColumns) {
    emptyColumns->clear();
    for (int32_t column = c.wordBeginCol; column <= c.meaningEndCol; ++column)
      if (wanted(column) && !filled[static_cast<size_t>(column - c.wordBeginCol)])
        emptyColumns->push_back(column);
  }
  return s;
}

// Sorts the columns by the end of the headword range: with headwords in 1-2 and meanings in 4-5,
// column 2 is listed under the headwords and column 5 under the meanings.
std::string EmptyColumnsWarning(const SheetChoice& choice, const std::vector<int32_t>& columns) {
  std::string words, meanings;
  for (int32_t column : columns) {
    std::string& list = column <= choice.wordEndCol ? words : meanings;
    if (!list.empty()) list += ", ";
    list += Format(Tr("{1}列"), ColumnLetters(column));
  }
  if (words.empty() && meanings.empty()) return std::string();
  std::string text = Tr("警告: 選んだ列には、2行目から最後の行まで値がありません。");
  if (!words.empty()) text += Format(Tr("\r\n見出し語の列 : {1}"), words);
  if (!meanings.empty()) text += Format(Tr("\r\n訳語の列 : {1}"), meanings);
  return Format(Tr("{1}\r\n列の指定を確認してください。"), text);
}

namespace {

// Kept untranslated and passed through Tr where the message is built.
const char* const kBookUnreadable = TrNoop("ブックが開けませんでした");

Status ImportSheet(const Step1Context& ctx, const Step1Request& request,
                   const WorkbookOpener& open) {
  using sheet_texts::kSheetUnreadable;
  std::string check = CheckColumnOrder(request.sheet);
  if (!check.empty()) return Status::Error(StatusCode::kInvalidArgument, check);
  std::shared_ptr<WorkbookReader> book = request.sheet.workbook;
  Status s;
  if (!book) {
    std::unique_ptr<WorkbookReader> opened;
    s = open(request.inPath, &opened);
    if (!s.ok())
      return Status::Error(s.code(), Tr(kBookUnreadable) + std::string("\r\n") + request.inPath +
                                         "\r\n" + s.message());
    book = std::move(opened);
  }
  int index = FindSheet(book->Sheets(), request.sheet.sheetName);
  if (index < 0)
    return Status::Error(StatusCode::kNotFound, Tr(kSheetUnreadable) + std::string("\r\n") +
                                                    request.inPath + "\r\n「" +
                                                    request.sheet.sheetName + "」");
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return s;
  std::vector<int32_t> empty;
  s = WriteSheetRecords(*book, static_cast<size_t>(index), request.sheet, ctx.cancel, ctx.bar,
                        csv.out(), &empty);
  // Closed before the reading's status is looked at, so a failed read closes the file too; the
  // read error is then reported ahead of one from closing.
  Status closed = csv.Close();
  if (!s.ok())
    return Status::Error(s.code(), Tr(kSheetUnreadable) + std::string("\r\n") + request.inPath +
                                       "\r\n" + s.message());
  // After a cancel only some of the rows were seen, and a column could look empty merely because
  // its values come further down.
  if (std::string warning = EmptyColumnsWarning(request.sheet, empty);
      closed.ok() && !ctx.cancel.IsSet() && !warning.empty())
    ctx.messages.Show(warning);
  return closed;
}

}  // namespace

// The import runs while the arguments are evaluated, so FinishStep1 receives its outcome in every
// case, early failures included.
Status ImportWorkbookSheet(Step1Context& ctx, const Step1Request& request,
                           const WorkbookOpener& open) {
  ResetProgressBar(ctx.bar);
  return FinishStep1(ctx, request, ImportSheet(ctx, request, open));
}

Status opeXLS(Step1Context& ctx, const Step1Request& request) {
  return ImportWorkbookSheet(ctx, request, &OpenWorkbook);
}

}  // namespace mrv
