/*
 * Turns the element and text events of content.xml into either a list of sheets with their used
 * ranges or the cells of one sheet. The handler counts element depth and remembers the depths at
 * which a spreadsheet, table, cell or skipped subtree began. Text gathers while a cell is open,
 * the cell's end files it as a run of columns, and the row's end expands the runs, widens the
 * range and calls the visitor. The table index only grows, so each parse needs a new handler.
 */
#include "importers/ods_content.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "importers/xml_stream.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// A cell's text may grow by <text:s text:c="N"/> far beyond its size in the
// file; past this many bytes the spaces are dropped.
constexpr size_t kMaxCellTextBytes = size_t{1} << 20;

// `name` is prefix + local ("table:" + "table-cell").
bool Is(std::string_view name, std::string_view prefix, std::string_view local) {
  return name.size() == prefix.size() + local.size() && name.substr(0, prefix.size()) == prefix &&
         name.substr(prefix.size()) == local;
}

// A repeat or space count: at least 1, saturated far beyond every limit.
int64_t Count(const char* text) {
  // Missing, unreadable or below 1 all count as 1, as in "0" or "x"; digits followed by other
  // characters keep the number, so "5x" is 5.
  if (!text) return 1;
  int64_t n = 0;
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, n);
  if (ec == std::errc::result_out_of_range) return int64_t{1} << 40;
  if (ec != std::errc() || n < 1) return 1;
  return std::min(n, int64_t{1} << 40);
}

std::string Attr(const char** attributes, std::string_view prefix, std::string_view local) {
  const char* value = XmlAttribute(attributes, std::string(prefix) + std::string(local));
  return value ? value : "";
}

}  // namespace

namespace {

class OdsContentHandler : public XmlHandler {
 public:
  OdsContentHandler(OdsScan* scan, size_t index, const CellVisitor* visit)
      : scan_(scan), wanted_(index), visit_(visit) {
    // Names go by the prefixes the document element binds, which spares
    // the parser resolving every name (and lets the quick scanner run).
    namespaces = false;
    Prefixes();
  }

  void StartElement(std::string_view name, const char** attributes) override {
    // Counted before any return, as EndElement lowers it on every path; the two must stay in step.
    if (++depth_ == 1) {
      for (const char** a = attributes; *a; a += 2) {
        std::string_view attribute = a[0];
        if (attribute.substr(0, 5) != "xmlns") continue;
        // "xmlns:t" gives "t:" and a bare "xmlns" gives "". Any other name that begins so gets
        // \x01, which no XML name can hold and so matches nothing.
        std::string prefix = attribute.size() > 6 && attribute[5] == ':'
                                 ? std::string(attribute.substr(6)) + ":"
                             : attribute.size() == 5 ? ""
                                                     : "\x01";
        if (a[1] == kOffice) office_ = prefix;
        if (a[1] == kTable) table_ = prefix;
        if (a[1] == kText) text_ns_ = prefix;
      }
      // The cached attribute names still carry the usual prefixes and are rebuilt from those just
      // found.
      Prefixes();
    }
    if (skipDepth_) return;
    if (inCell_) return StartInCell(name, attributes);
    if (tableDepth_ == 0) {
      if (Is(name, office_, "spreadsheet")) {
        spreadsheetDepth_ = depth_;
      } else if (spreadsheetDepth_ && depth_ == spreadsheetDepth_ + 1 &&
                 Is(name, table_, "table")) {
        StartTable(attributes);
      } else if (Is(name, table_, "null-date")) {
        scan_->date1904 = Attr(attributes, table_, "date-value").rfind("1904-01-01", 0) == 0;
      }
      return;
    }
    if (!inRow_) {
      // Found at any depth in the table, so rows wrapped in group or header elements count as
      // well.
      if (Is(name, table_, "table-row")) {
        inRow_ = true;
        rowRepeat_ = Count(XmlAttribute(attributes, rowsRepeated_));
        column_ = 0;
        runs_.clear();
      } else if (Is(name, table_, "table")) {
        skipDepth_ = depth_;  // a table inside a shape or such: not the sheet's cells
      }
      return;
    }
    if (Is(name, table_, "table-cell") || Is(name, table_, "covered-table-cell")) {
      StartCell(attributes);
    }
  }

  void EndElement(std::string_view name) override {
    if (skipDepth_) {
      if (depth_ == skipDepth_) skipDepth_ = 0;
      --depth_;
      return;
    }
    if (inCell_) {
      if (depth_ == cellDepth_) {
        EndCell();
      } else if (inParagraph_ && depth_ == cellDepth_ + 1) {
        // A space before the paragraph's end is kept, as LibreOffice keeps
        // it (it writes "spaced " so); a line break there is only the
        // indentation of a pretty-printed file.
        if (Wanted() && trailingSpaceIsLiteral_) FlushSpace();
        inParagraph_ = false;
        pendingSpace_ = false;
      }
    } else if (inRow_ && Is(name, table_, "table-row")) {
      inRow_ = false;
      EndRow();
    } else if (tableDepth_ && depth_ == tableDepth_) {
      EndTable();
    } else if (depth_ == spreadsheetDepth_) {
      spreadsheetDepth_ = 0;
    }
    --depth_;
  }

  void Text(std::string_view text) override {
    if (!inParagraph_ || skipDepth_) return;
    // Runs of spaces in paragraph text collapse to one and leading ones go,
    // as in any ODF paragraph; spaces that count are written as <text:s/>.
    for (char c : text) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        // Whitespace is only noted here and written once something follows: "a \n b" becomes "a
        // b".
        if (!atParagraphStart_) {
          if (!pendingSpace_) trailingSpaceIsLiteral_ = false;
          pendingSpace_ = true;
          if (c == ' ') trailingSpaceIsLiteral_ = true;
        }
      } else {
        Emit(c);
      }
    }
  }

 private:
  // One filled cell element with its column repeat. Runs are kept in column order, so the first
  // and last give the row's extent; gaps between them are the empty cells.
  struct Run {
    int64_t column;  // 1-based first column
    int64_t count;
    CellValue cell;
  };

  // False during the scan, where `visit_` is null: ranges are still worked out, but the runs carry
  // no text.
  bool Wanted() const { return visit_ && tableIndex_ == wanted_; }

  void Prefixes() {
    rowsRepeated_ = table_ + "number-rows-repeated";
    columnsRepeated_ = table_ + "number-columns-repeated";
    valueType_ = office_ + "value-type";
    textCount_ = text_ns_ + "c";
  }

  void StartTable(const char** attributes) {
    tableDepth_ = depth_;
    row_ = 0;
    extraCells_ = 0;
    info_ = SheetInfo{Attr(attributes, table_, "name")};
  }

  void EndTable() {
    tableDepth_ = 0;
    if (!visit_) scan_->sheets.push_back(info_);
    // Asked before the index moves on; the tables after the wanted one are not needed.
    if (Wanted()) stream->Finish();
    ++tableIndex_;
  }

  void StartCell(const char** attributes) {
    inCell_ = true;
    cellDepth_ = depth_;
    cellRepeat_ = Count(XmlAttribute(attributes, columnsRepeated_));
    const char* valueType = XmlAttribute(attributes, valueType_);
    std::string type = valueType ? valueType : "";
    hasType_ = !type.empty();
    paragraphs_ = 0;
    text_.clear();
    fallback_.clear();
    if (hasType_ && Wanted()) {
      // Files written by other programs may give only the value: it is then
      // the best text there is.
      const char* which = type == "date"      ? "date-value"
                          : type == "time"    ? "time-value"
                          : type == "boolean" ? "boolean-value"
                          : type == "string"  ? "string-value"
                                              : "value";
      fallback_ = Attr(attributes, office_, which);
    }
  }

  void StartInCell(std::string_view name, const char** attributes) {
    if (depth_ == cellDepth_ + 1) {
      if (Is(name, text_ns_, "p") || Is(name, text_ns_, "h")) {
        // The break must come before the next lines, as Emit marks the paragraph as begun and they
        // mark it as at its start.
        if (paragraphs_++ > 0) Emit('\n');
        inParagraph_ = true;
        atParagraphStart_ = true;
        pendingSpace_ = false;
      } else {
        skipDepth_ = depth_;  // annotations, shapes, lists: not the cell's shown text
      }
      return;
    }
    if (!inParagraph_) return;
    // With text as the default namespace the prefix is empty and equals any start, so the colon
    // test is what turns away names such as "draw:frame".
    std::string_view prefix = name.substr(0, text_ns_.size());
    std::string_view local = name.substr(prefix.size());
    if (prefix != text_ns_ || local.find(':') != std::string_view::npos || local == "note" ||
        local == "ruby-text") {
      skipDepth_ = depth_;
    } else if (local == "s") {
      FlushSpace();
      int64_t n = Count(XmlAttribute(attributes, textCount_));
      // Guards the unsigned subtraction, as text_ may already be past the limit. With 10 bytes
      // held and a count of 2000000, 1048566 spaces are added.
      if (text_.size() < kMaxCellTextBytes)
        text_.append(static_cast<size_t>(std::min<int64_t>(n, kMaxCellTextBytes - text_.size())),
                     ' ');
      atParagraphStart_ = false;
    } else if (local == "tab") {
      Emit('\t');
    } else if (local == "line-break") {
      Emit('\n');
    }
  }

  void FlushSpace() {
    if (pendingSpace_) text_.push_back(' ');
    pendingSpace_ = false;
  }

  void Emit(char c) {
    if (!Wanted()) return;
    FlushSpace();
    text_.push_back(c);
    atParagraphStart_ = false;
  }

  void EndCell() {
    inCell_ = inParagraph_ = false;
    int64_t first = column_ + 1;
    // Moves past empty cells as well, so later columns stay right. The cap keeps the sum within
    // int64_t however many repeats follow.
    column_ = std::min(column_ + cellRepeat_, int64_t{1} << 40);
    if (!hasType_ && paragraphs_ == 0) return;
    if (first > kMaxSheetColumns)
      return stream->Fail(
          Format(Tr("シート「{1}」の行 {2} のセルがシートの範囲（16,384 列）の外にあります"),
                 info_.name, row_ + 1));
    // A run from column 16380 repeated 100 times keeps 5 columns, 16380 to 16384.
    Run run{first, std::min<int64_t>(cellRepeat_, kMaxSheetColumns - first + 1), {}};
    if (Wanted()) {
      run.cell.kind = CellValue::kShown;
      // A paragraph wins over the attribute value even when it is empty.
      run.cell.text = paragraphs_ > 0 ? std::move(text_) : std::move(fallback_);
      text_.clear();
    }
    runs_.push_back(std::move(run));
  }

  void EndRow() {
    int64_t first = row_ + 1;
    row_ = std::min(row_ + rowRepeat_, int64_t{1} << 40);
    // A row without filled cells only moves the row count on, so padding is not expanded however
    // often it repeats.
    if (runs_.empty()) return;
    if (first > kMaxSheetRows)
      return stream->Fail(
          Format(Tr("シート「{1}」の行 {2} がシートの範囲（1,048,576 行）の外にあります"),
                 info_.name, first));
    int64_t rows = std::min<int64_t>(rowRepeat_, kMaxSheetRows - first + 1);
    int64_t perRow = 0;
    for (const Run& r : runs_) perRow += r.count;
    // Cells beyond those written out: runs of 1 and 4 columns in a row repeated 3 times add 3 * 5
    // - 2 = 13. The sum runs over the whole table.
    extraCells_ += rows * perRow - static_cast<int64_t>(runs_.size());
    // Checked before the visitor loop and in the scan as well, so a sheet over the limit already
    // fails there.
    if (extraCells_ > kMaxRepeatedCells)
      return stream->Fail(
          Format(Tr("シート「{1}」の行 {2} まででセルの繰り返しが多すぎます（{3} 個を超えます）"),
                 info_.name, first, kMaxRepeatedCells));
    int64_t last = first + rows - 1;
    // Rows count from 1, so 0 means no filled row has been met yet.
    if (info_.firstRow == 0) {
      info_.firstRow = static_cast<int32_t>(first);
      info_.firstColumn = static_cast<int32_t>(runs_.front().column);
      info_.lastColumn = 0;
    }
    info_.lastRow = static_cast<int32_t>(last);
    info_.firstColumn = std::min(info_.firstColumn, static_cast<int32_t>(runs_.front().column));
    info_.lastColumn = std::max(info_.lastColumn,
                                static_cast<int32_t>(runs_.back().column + runs_.back().count - 1));
    if (!Wanted()) return;
    // Cells go out by row, then by column; a visitor that returns false ends the parse.
    for (int64_t r = first; r <= last; ++r)
      for (const Run& run : runs_)
        for (int64_t c = run.column; c < run.column + run.count; ++c)
          if (!(*visit_)(static_cast<int32_t>(r), static_cast<int32_t>(c), run.cell))
            return stream->Finish();
  }

  // Not owned, like `visit_`: both must outlive the handler.
  OdsScan* scan_;
  size_t wanted_;
  // The prefixes of the three namespaces with their colon ("" for the
  // default namespace); the usual ones unless the document binds others.
  std::string office_ = "office:", table_ = "table:", text_ns_ = "text:";
  std::string rowsRepeated_, columnsRepeated_, valueType_, textCount_;
  const CellVisitor* visit_;
  // Elements count from 1, so 0 in the skip, spreadsheet and table depths means not inside one;
  // cellDepth_ holds only while inCell_ is set.
  int depth_ = 0, skipDepth_ = 0, spreadsheetDepth_ = 0, tableDepth_ = 0, cellDepth_ = 0;
  size_t tableIndex_ = 0;
  SheetInfo info_;
  bool inRow_ = false, inCell_ = false, inParagraph_ = false;
  bool atParagraphStart_ = false, pendingSpace_ = false, hasType_ = false;
  bool trailingSpaceIsLiteral_ = false;  // the pending space holds a ' '
  // row_ and column_ are the last positions already passed, so the next one is one more.
  int64_t row_ = 0, rowRepeat_ = 1, column_ = 0, cellRepeat_ = 1, extraCells_ = 0;
  int paragraphs_ = 0;
  std::string text_, fallback_;
  std::vector<Run> runs_;
};

}  // namespace

std::unique_ptr<XmlHandler> MakeOdsContentHandler(OdsScan* scan, size_t index,
                                                  const CellVisitor* visit) {
  return std::make_unique<OdsContentHandler>(scan, index, visit);
}

}  // namespace mrv
