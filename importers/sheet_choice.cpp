/*
 * Keeps the choice as texts and works out the sheet and the columns from them. Opening a workbook
 * lists the qualifying sheets and selects the first; naming a sheet reads its rows 1 and 2,
 * rebuilds the column labels and resets the four column texts; editing a column text replaces just
 * that text. Both kinds of edit end in UpdateSample, which parses the columns anew through Check
 * and shows either its message or the entry row 2 gives.
 */
#include "importers/sheet_choice.h"

#include "importers/number_format.h"
#include "platform/ascii.h"
#include "platform/translation.h"

namespace mrv {

namespace sheet_texts {
const char* const kTitle = "対象シート・対象列の指定";
const char* const kSheetLabel = "対象シート";
const char* const kWordPrompt =
    "見出し語とする列範囲を決めてください\r\n"
    "2列以上の列範囲にした場合、各列を文字列として\r\n"
    "結合したものが文字列となります";
const char* const kMeaningPrompt =
    "訳語とする列範囲を決めてください\r\n"
    "2列以上の列範囲にした場合、シートの1行目を列名として\r\n"
    "【列名】＋改行＋【セルの文字列】＋改行となる文字列を各列についてつくり\r\n"
    "それらを結合したものが文字列となります。";
const char* const kSampleLabel = "選択内容によるシート2行目データの出力例";
const char* const kCannotOpenSuffix = "を開けませんでした";
const char* const kNoQualifyingSheet =
    TrNoop("2行目にデータがあるかつ2列以上入力されているシートが見つかりませんでした。");
const char* const kWorkbookLost =
    TrNoop("バックグラウンドで起動したExcelブックへの接続が切断されました");
const char* const kNoSuchSheet = TrNoop("指定されたシートは存在しません");
const char* const kSheetUnreadable = TrNoop("シートにアクセスできませんでした");
const char* const kWordBeginInvalid = TrNoop("見出し語の開始列への入力が不正な文字です");
const char* const kWordEndInvalid = TrNoop("見出し語の終了列への入力が不正な文字です");
const char* const kMeaningBeginInvalid = TrNoop("訳語の開始列への入力が不正な文字です");
const char* const kMeaningEndInvalid = TrNoop("訳語の終了列への入力が不正な文字です");
const char* const kWordEndBeforeBegin =
    TrNoop("見出し語の終了列は見出し語の開始列以後にしてください。");
const char* const kMeaningNotAfterWord =
    TrNoop("訳語の開始列は見出し語の終了列より後ろの列にしてください。");
const char* const kMeaningEndBeforeBegin = TrNoop("訳語の終了列は訳語の開始列以後にしてください。");
}  // namespace sheet_texts

bool SheetQualifies(const SheetInfo& sheet) {
  return (sheet.firstRow == 1 || sheet.firstRow == 2) &&
         sheet.lastColumn - sheet.firstColumn + 1 >= 2 && sheet.firstColumn >= 1;
}

int FindSheet(const std::vector<SheetInfo>& sheets, std::string_view name) {
  // The exact pass covers the whole list first: with sheets "data" and "Data", the name "Data"
  // gives 1, not 0.
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].name == name) return static_cast<int>(i);
  for (size_t i = 0; i < sheets.size(); ++i)
    if (platform::EqualsIgnoringAsciiCase(sheets[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string ColumnLabel(int32_t column, std::string_view name) {
  std::string label = ColumnLetters(column) + "列";
  if (!name.empty()) label.append(" : ").append(name);
  return label;
}

int32_t ParseColumn(std::string_view text) {
  // Cut before anything else, so that the letters of a column name after the colon never reach the
  // parse.
  text = text.substr(0, text.find(':'));
  static constexpr std::string_view kColumnWord = "列";
  std::string letters;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kColumnWord.size()) == kColumnWord) {
      i += kColumnWord.size();
    } else {
      letters.push_back(text[i++]);
    }
  }
  // Trimming follows the deletion of "列" because that can bare a space: "AB 列" leaves "AB ", then
  // "AB". A space between letters stays and makes the result 0.
  size_t from = letters.find_first_not_of(' ');
  if (from == std::string::npos) return 0;
  size_t to = letters.find_last_not_of(' ');
  return ColumnFromLetters(std::string_view(letters).substr(from, to - from + 1));
}

std::pair<std::string, std::string> SplitColumnRange(const std::string& text) {
  size_t first = text.find('-');
  if (first == std::string::npos) return {text, text};
  // For "A列 : x-y-C列" the first "-" leaves "y-C列" on the right, which names no column; the second
  // leaves "A列 : x-y", cut at its colon to column 1, and "C列", column 3.
  for (size_t dash = first; dash != std::string::npos; dash = text.find('-', dash + 1)) {
    std::string left = text.substr(0, dash), right = text.substr(dash + 1);
    if (ParseColumn(left) && ParseColumn(right)) return {left, right};
  }
  // "A列 : x-1" ends here: "1" is no column, but the whole text names column 1.
  if (ParseColumn(text)) return {text, text};
  return {text.substr(0, first), text.substr(first + 1)};
}

std::string CheckColumnOrder(const SheetChoice& c) {
  using namespace sheet_texts;
  // Limits are checked before order because ParseColumn gives 0 for a text it cannot read;
  // compared first, that 0 would be reported as a wrong order.
  auto valid = [](int32_t column) { return column >= 1 && column <= kMaxSheetColumns; };
  if (!valid(c.wordBeginCol)) return Tr(kWordBeginInvalid);
  if (!valid(c.wordEndCol)) return Tr(kWordEndInvalid);
  if (!valid(c.meaningBeginCol)) return Tr(kMeaningBeginInvalid);
  if (!valid(c.meaningEndCol)) return Tr(kMeaningEndInvalid);
  if (c.wordEndCol < c.wordBeginCol) return Tr(kWordEndBeforeBegin);
  if (c.wordEndCol >= c.meaningBeginCol) return Tr(kMeaningNotAfterWord);
  if (c.meaningEndCol < c.meaningBeginCol) return Tr(kMeaningEndBeforeBegin);
  return std::string();
}

Status SheetChooser::Open(const std::string& path) {
  std::unique_ptr<WorkbookReader> book;
  Status s = OpenWorkbook(path, &book);
  if (!s.ok()) {
    *this = SheetChooser();
    return Status::Error(s.code(), Format(Tr("{1}を開けませんでした\r\n{2}"), path, s.message()),
                         s.position());
  }
  return OpenOn(std::move(book));
}

// The reset also puts rowsIndex_ back to -1; otherwise a sheet with the same index in the new
// workbook would pass for already read. book_ is set only once a sheet qualifies, and before
// SetSheetText, which looks the name up in it.
Status SheetChooser::OpenOn(std::unique_ptr<WorkbookReader> book) {
  *this = SheetChooser();
  for (const SheetInfo& sheet : book->Sheets())
    if (SheetQualifies(sheet)) sheetNames_.push_back(sheet.name);
  if (sheetNames_.empty())
    return Status::Error(StatusCode::kUnsupported, Tr(sheet_texts::kNoQualifyingSheet));
  book_ = std::move(book);
  SetSheetText(sheetNames_.front());
  return Status::Ok();
}

void SheetChooser::SetSheetText(std::string text) {
  sheetText_ = std::move(text);
  sheetIndex_ = book_ ? FindSheet(book_->Sheets(), sheetText_) : -1;
  // Rows are read only when the sheet differs from the one held. A failed read counts as held too,
  // so its status stays until another sheet is read.
  if (sheetIndex_ >= 0 && sheetIndex_ != rowsIndex_) {
    // Only rows 1 and 2 matter to the lists and the preview; the walk stops
    // at the first cell below them.
    const SheetInfo& sheet = book_->Sheets()[sheetIndex_];
    const bool date1904 = book_->Date1904();
    names_ = RowTexts(sheet.firstColumn, sheet.lastColumn);
    row2_ = RowTexts(sheet.firstColumn, sheet.lastColumn);
    rowsStatus_ =
        book_->ReadCells(sheetIndex_, [&](int32_t row, int32_t column, const CellValue& cell) {
          if (row > 2) return false;
          (row == 1 ? names_ : row2_).Set(column, DisplayedText(cell, date1904));
          return true;
        });
    rowsIndex_ = sheetIndex_;
  }
  // Runs even when no rows were read, so naming the held sheet again puts the four column texts
  // back to their first entries.
  FillColumnLists();
  UpdateSample();
}

std::string SheetChooser::SelectedSheetMessage() const {
  // Without a workbook sheetIndex_ is -1 as well, so this test must come first to give the right
  // message.
  if (!book_) return Tr(sheet_texts::kWorkbookLost);
  if (sheetIndex_ < 0) return Tr(sheet_texts::kNoSuchSheet);
  if (!rowsStatus_.ok())
    return Format(Tr("{1}\r\n{2}"), Tr(sheet_texts::kSheetUnreadable), rowsStatus_.message());
  return std::string();
}

void SheetChooser::FillColumnLists() {
  if (!SelectedSheetMessage().empty()) return;
  const SheetInfo& sheet = book_->Sheets()[sheetIndex_];
  labels_.clear();
  // A typed name can select a sheet that was not offered. If its first column is below 1 no label
  // is made, both lists are empty and the four texts become "".
  for (int32_t c = sheet.firstColumn; c >= 1 && c <= sheet.lastColumn; ++c)
    labels_.push_back(ColumnLabel(c, names_.At(c)));
  std::span<const std::string> word = WordColumnEntries(), meaning = MeaningColumnEntries();
  // With columns A to D the texts become A, A, B, B, a choice that already meets the order rules.
  texts_[0] = texts_[1] = word.empty() ? std::string() : word.front();
  texts_[2] = texts_[3] = meaning.empty() ? std::string() : meaning.front();
}

std::span<const std::string> SheetChooser::WordColumnEntries() const {
  if (labels_.size() < 2) return {};
  // The last column is left out since a meaning column must follow the headword; the span views
  // labels_ and holds only until the lists are refilled.
  return std::span<const std::string>(labels_).first(labels_.size() - 1);
}

std::span<const std::string> SheetChooser::MeaningColumnEntries() const {
  if (labels_.size() < 2) return {};
  return std::span<const std::string>(labels_).subspan(1);
}

void SheetChooser::SetText(ColumnList list, std::string text) {
  texts_[static_cast<int>(list)] = std::move(text);
  UpdateSample();
}

ColumnCheck SheetChooser::Check() const {
  using namespace sheet_texts;
  ColumnCheck check;
  auto refuse = [](std::string message) {
    return message.empty() ? Status::Ok()
                           : Status::Error(StatusCode::kInvalidArgument, std::move(message));
  };
  check.status = refuse(SelectedSheetMessage());
  if (!check.status.ok()) return check;
  SheetChoice& c = check.choice;
  // The indexes follow the order of ColumnList, which SetText casts to an index.
  c.wordBeginCol = ParseColumn(texts_[0]);
  c.wordEndCol = ParseColumn(texts_[1]);
  c.meaningBeginCol = ParseColumn(texts_[2]);
  c.meaningEndCol = ParseColumn(texts_[3]);
  check.status = refuse(CheckColumnOrder(c));
  if (check.status.ok()) {
    // The name is the workbook's own spelling, not the typed one. The choice shares ownership of
    // the reader, so it stays open after the chooser is reset.
    c.sheetName = book_->Sheets()[sheetIndex_].name;
    c.workbook = book_;
  }
  return check;
}

void SheetChooser::UpdateSample() {
  ColumnCheck check = Check();
  if (!check.status.ok()) {
    sample_ = check.status.message();
    return;
  }
  const SheetChoice& c = check.choice;
  sample_ = SheetHeadword(row2_, c.wordBeginCol, c.wordEndCol);
  sample_.append("\r\n").append(32, '=').append("\r\n");
  sample_.append(SheetMeaning(names_, row2_, c.meaningBeginCol, c.meaningEndCol, "\r\n"));
}

}  // namespace mrv
