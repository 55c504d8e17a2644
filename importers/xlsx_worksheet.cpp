#include "importers/xlsx_worksheet.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "importers/cell_reference.h"
#include "importers/xlsx_rich_text.h"
#include "importers/xlsx_text.h"
#include "importers/xml_tag_scanner.h"
#include "importers/zip_xml.h"
#include "platform/translation.h"

namespace mrv {
namespace {

const char* const kLimits = TrNoop("（シートは 1,048,576 行 × 16,384 列まで）");

// from_chars takes no leading "+", so it is removed first. It does accept "inf" and "nan", which
// the isfinite test turns away.
bool ParseNumber(std::string_view text, double* out) {
  text = TrimXmlSpace(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size() &&
         std::isfinite(*out);
}

// Days since 1 January 1970 in the Gregorian calendar. Years are counted from March, which puts
// the leap day last. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
// 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// An ISO 8601 date and time (t="d" cells) as a serial number of the
// workbook's date system; false when it is not one.
bool ParseIsoDate(std::string_view text, bool date1904, double* out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  text = TrimXmlSpace(text);
  auto number = [&](size_t at, size_t digits, int* value) {
    if (at + digits > text.size()) return false;
    auto [p, ec] = std::from_chars(text.data() + at, text.data() + at + digits, *value);
    return ec == std::errc() && p == text.data() + at + digits;
  };
  // The length is tested before text[4] and text[7] are read; the time part below keeps the same
  // order.
  if (!number(0, 4, &y) || text.size() < 10 || text[4] != '-' || !number(5, 2, &mo) ||
      text[7] != '-' || !number(8, 2, &d) || mo < 1 || mo > 12 || d < 1 || d > 31)
    return false;
  if (text.size() > 10) {
    if (text[10] != 'T' || !number(11, 2, &h) || text.size() < 16 || text[13] != ':' ||
        !number(14, 2, &mi))
      return false;
    if (text.size() > 16) {
      // Seconds are optional and may have a fraction. A final "Z" is dropped without any shift; an
      // offset such as "+09:00" is left over after the number and makes the text no date.
      std::string_view rest = text.substr(16);
      if (rest.back() == 'Z') rest.remove_suffix(1);
      if (rest.empty() || rest[0] != ':') return false;
      auto [p, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), s);
      if (ec != std::errc() || p != rest.data() + rest.size()) return false;
    }
  }
  // In the 1900 system 1 March 1900 is day 61 and stays 61, while 28 February is day 60 and
  // becomes 59. In the 1904 system 1 January 1904 is 0.
  int64_t days = DaysFromCivil(y, mo, d) -
                 DaysFromCivil(date1904 ? 1904 : 1899, date1904 ? 1 : 12, date1904 ? 1 : 30);
  // The 1900 system counts a 29 February 1900 that never was: serials
  // before March 1900 are one lower than the days since 30 December 1899.
  if (!date1904 && days < 61) days -= 1;
  *out = static_cast<double>(days) + (h * 3600 + mi * 60 + s) / 86400.0;
  return true;
}

class WorksheetHandler : public XmlHandler {
 public:
  // The range is emptied except for its name, so a new handler starting the part over does not
  // inherit the range of an abandoned attempt.
  WorksheetHandler(const WorksheetContext& context, const CellVisitor* visit, SheetInfo* range)
      : context_(context), visit_(visit), range_(range) {
    namespaces = false;  // sheets are the bulk of a workbook: local names suffice
    *range_ = SheetInfo{range_->name};
  }

  void StartElement(std::string_view name, const char** attributes) override {
    std::string_view local = XmlLocalName(name);
    ++depth_;
    if (!inSheetData_) {
      if (local == "sheetData" && depth_ == 2) inSheetData_ = true;
      return;
    }
    if (inCell_) {
      if (local == "v") {
        inValue_ = true;
        hasValue_ = true;
        value_.clear();
      } else if (local == "is") {
        inInline_ = true;
        hasInline_ = true;
        inline_.Begin();
      } else if (inInline_) {
        inline_.Start(local, attributes);
      }
    } else if (local == "row" && depth_ == 3) {
      StartRow(attributes);
    } else if (local == "c" && depth_ == 4 && inRow_) {
      StartCell(attributes);
    }
  }

  void EndElement(std::string_view name) override {
    std::string_view local = XmlLocalName(name);
    if (inCell_) {
      // depth_ still counts the element being closed, as it is lowered at the very end: a c
      // element closes at 4.
      if (depth_ == 4) {
        EndCell();
      } else if (local == "v" && depth_ == 5) {
        inValue_ = false;
      } else if (inInline_) {
        if (local == "is" && depth_ == 5)
          inInline_ = false;
        else
          inline_.End(local);
      }
    } else if (inSheetData_ && depth_ == 3 && inRow_) {
      inRow_ = false;
      // A row with neither a number nor cells still uses up its place, so the next unnumbered row
      // comes after it.
      if (rowFromCell_ && row_ > lastRow_) lastRow_ = row_;
    } else if (inSheetData_ && depth_ == 2) {
      inSheetData_ = false;
    }
    --depth_;
  }

  void Text(std::string_view text) override {
    if (inValue_)
      value_.append(text);
    else if (inInline_)
      inline_.Characters(text);
  }

 private:
  void StartRow(const char** attributes) {
    inRow_ = true;
    column_ = 0;
    const char* r = XmlAttribute(attributes, "r");
    if (!r) {
      rowFromCell_ = true;
      row_ = lastRow_ + 1;
      if (row_ > kMaxSheetRows)
        return stream->Fail(Format(Tr("行 {1} はシートの範囲外です{2}"), row_, Tr(kLimits)));
      return;
    }
    rowFromCell_ = false;
    int64_t number = 0;
    const char* end = r + std::strlen(r);
    auto [p, ec] = std::from_chars(r, end, number);
    if (ec == std::errc::result_out_of_range)
      number = INT64_MAX;
    else if (ec != std::errc() || p != end || number < 1)
      return stream->Fail(Format(Tr("行番号「{1}」が正しくありません"), r));
    if (number > kMaxSheetRows)
      return stream->Fail(Format(Tr("行 {1} はシートの範囲外です{2}"), number, Tr(kLimits)));
    if (number <= lastRow_)
      return stream->Fail(Format(
          Tr("行 {1} が行 {2} の後に書かれています（行の順序が乱れています）"), number, lastRow_));
    row_ = number;
    lastRow_ = number;
  }

  void StartCell(const char** attributes) {
    int64_t row = row_, column = column_ + 1;
    const char* r = XmlAttribute(attributes, "r");
    if (r) {
      if (!ParseCellReference(r, &row, &column))
        return stream->Fail(Format(Tr("セル参照「{1}」が正しくありません"), r));
      if (row > kMaxSheetRows || column > kMaxSheetColumns)
        return stream->Fail(Format(Tr("セル {1} はシートの範囲外です{2}"), r, Tr(kLimits)));
      if (row < 1) return stream->Fail(Format(Tr("セル参照「{1}」が正しくありません"), r));
      if (rowFromCell_ && column_ == 0) {
        if (row <= lastRow_)
          return stream->Fail(Format(
              Tr("セル {1} が行 {2} の後に書かれています（行の順序が乱れています）"), r, lastRow_));
        row_ = row;
        lastRow_ = row;
      } else if (row != row_) {
        return stream->Fail(Format(Tr("セル {1} が行 {2} の中にあります"), r, row_));
      }
      if (column <= column_)
        return stream->Fail(
            Format(Tr("セル {1} が同じ行の {2} の後に書かれています（列の順序が乱れています）"), r,
                   CellName(row_, column_)));
    } else if (column > kMaxSheetColumns) {
      return stream->Fail(
          Format(Tr("行 {1} のセルがシートの範囲外に続いています{2}"), row_, Tr(kLimits)));
    }
    if (rowFromCell_ && column_ == 0 && !r) lastRow_ = row_;
    column_ = column;
    inCell_ = true;
    AddToRange(static_cast<int32_t>(row_), static_cast<int32_t>(column_));
    if (!visit_) return;
    const char* t = XmlAttribute(attributes, "t");
    type_ = t ? t : "n";
    style_ = 0;
    if (const char* s = XmlAttribute(attributes, "s")) {
      const char* end = s + std::strlen(s);
      auto [p, ec] = std::from_chars(s, end, style_);
      if (ec != std::errc() || p != end) style_ = 0;
    }
    hasValue_ = hasInline_ = false;
    value_.clear();
  }

  void EndCell() {
    inCell_ = inValue_ = inInline_ = false;
    if (!visit_) return;
    auto where = [this] { return Format(Tr("セル {1}: "), CellName(row_, column_)); };
    cell_.text.clear();
    cell_.number = 0;
    if (type_ == "inlineStr") {
      cell_.kind = hasInline_ ? CellValue::kText : CellValue::kEmpty;
      if (hasInline_) inline_.TakeText(&cell_.text);
    } else if (!hasValue_ || (type_ != "str" && TrimXmlSpace(value_).empty())) {
      // Formulas saved without their results (as some generators write
      // them) have no <v>, or an empty one.
      cell_.kind = CellValue::kEmpty;
    } else if (type_ == "s") {
      std::string_view text = TrimXmlSpace(value_);
      uint64_t index = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
      if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        return stream->Fail(
            Format(Tr("{1}共有文字列の番号「{2}」が正しくありません"), where(), value_));
      size_t count = context_.strings ? context_.strings->size() : 0;
      if (index >= count)
        return stream->Fail(
            Format(Tr("{1}共有文字列の番号 {2} が範囲外です（共有文字列は {3} 個）"), where(), text,
                   count));
      cell_.kind = CellValue::kText;
      cell_.text = context_.strings->at(index);
    } else if (type_ == "str") {
      cell_.kind = CellValue::kText;
      AppendDecodedXstring(value_, &cell_.text);
    } else if (type_ == "e") {
      cell_.kind = CellValue::kError;
      cell_.text = TrimXmlSpace(value_);
    } else if (type_ == "b") {
      std::string_view text = TrimXmlSpace(value_);
      cell_.kind = CellValue::kBoolean;
      if (text == "1" || text == "true")
        cell_.number = 1;
      else if (text != "0" && text != "false")
        return stream->Fail(Format(Tr("{1}真偽値「{2}」が正しくありません"), where(), value_));
    } else if (type_ == "d") {
      if (ParseIsoDate(value_, context_.date1904, &cell_.number)) {
        cell_.kind = CellValue::kNumber;
      } else {
        cell_.kind = CellValue::kText;
        cell_.text = value_;
      }
    } else if (type_ == "n") {
      cell_.kind = CellValue::kNumber;
      if (!ParseNumber(value_, &cell_.number))
        return stream->Fail(Format(Tr("{1}数値「{2}」が正しくありません"), where(), value_));
    } else {
      return stream->Fail(Format(Tr("{1}セルの型「{2}」が正しくありません"), where(), type_));
    }
    if (context_.formats)
      context_.formats->Apply(style_, &cell_);
    else
      cell_.format.clear(), cell_.formatId = 0;
    if (!(*visit_)(static_cast<int32_t>(row_), static_cast<int32_t>(column_), cell_))
      stream->Finish();
  }

  // Rows count from 1, so firstRow 0 means that no cell has come yet. Cells B2, D2 and A5 give
  // rows 2 to 5 and columns 1 to 4.
  void AddToRange(int32_t row, int32_t column) {
    if (range_->firstRow == 0) {
      range_->firstRow = range_->lastRow = row;
      range_->firstColumn = range_->lastColumn = column;
      return;
    }
    range_->lastRow = row;  // rows ascend
    if (column < range_->firstColumn) range_->firstColumn = column;
    if (column > range_->lastColumn) range_->lastColumn = column;
  }

  // The context, visitor and range are borrowed and must outlive the handler.
  const WorksheetContext& context_;
  const CellVisitor* visit_;
  SheetInfo* range_;
  int depth_ = 0;
  bool inSheetData_ = false, inCell_ = false, inValue_ = false, inInline_ = false;
  bool inRow_ = false, rowFromCell_ = false;
  bool hasValue_ = false, hasInline_ = false;
  // lastRow_ is the last row number taken; the next row must lie beyond it.
  int64_t row_ = 0, column_ = 0, lastRow_ = 0;
  int64_t style_ = 0;
  std::string type_ = "n";
  std::string value_;
  RichTextCollector inline_;
  CellValue cell_;
};

}  // namespace

Status ScanWorksheetRange(const ZipArchive& zip, const std::string& part, const std::string& where,
                          SheetInfo* range) {
  // This pass runs over every sheet before any is read: its speed is what
  // opening a workbook costs, hence the quick scanner where it can.
  static const WorksheetContext none;
  return ScanZipXml(zip, part, where,
                    [&] { return std::make_unique<WorksheetHandler>(none, nullptr, range); });
}

namespace {

// A visitor that passes over the cells an attempt before it has visited
// already: the quick scanner's cells are expat's, so when expat takes over
// part way, the cells after those are the ones still to visit.
class ResumedVisitor {
 public:
  explicit ResumedVisitor(const CellVisitor& visit)
      : visit_(visit), counted_([this](int32_t row, int32_t column, const CellValue& cell) {
          // Returning true for a skipped cell keeps the parse going until new cells come.
          if (skip_ > 0) return --skip_, true;
          ++visited_;
          return visit_(row, column, cell);
        }) {}
  // For the next attempt, from the start of the part.
  const CellVisitor* Restart() {
    // If the quick scanner passed on 500 cells before giving up, skip_ becomes 500, and the first
    // cell the caller sees from the second attempt is the 501st.
    skip_ = visited_;
    visited_ = 0;
    return &counted_;
  }

 private:
  const CellVisitor& visit_;
  // The lambda holds this object's address, so a ResumedVisitor must stay where it was built.
  CellVisitor counted_;
  int64_t skip_ = 0, visited_ = 0;
};

}  // namespace

Status ReadWorksheetCells(const ZipArchive& zip, const std::string& part, const std::string& where,
                          const WorksheetContext& context, const CellVisitor& visit) {
  // The handler needs a range to fill; here it is discarded.
  SheetInfo range;
  ResumedVisitor resumed(visit);
  return ScanZipXml(
      zip, part, where,
      [&] { return std::make_unique<WorksheetHandler>(context, resumed.Restart(), &range); }, true);
}

int ScanWorksheetXmlQuickly(std::string_view xml, SheetInfo* range) {
  WorksheetContext none;
  WorksheetHandler handler(none, nullptr, range);
  XmlTagScanner scanner(&handler);
  return scanner.Feed(xml, true);
}

int ReadWorksheetXmlQuickly(std::string_view xml, const WorksheetContext& context,
                            const CellVisitor& visit, size_t piece) {
  SheetInfo range;
  WorksheetHandler handler(context, &visit, &range);
  XmlTagScanner scanner(&handler, true);
  // A piece of 0 feeds the text whole; other sizes cut it at arbitrary places, even within a tag.
  // The empty last call marks the end of the input.
  if (piece == 0) piece = xml.size();
  XmlTagScanner::State state = XmlTagScanner::kGoing;
  for (size_t at = 0; state == XmlTagScanner::kGoing && at < xml.size(); at += piece)
    state = scanner.Feed(xml.substr(at, piece), false);
  return scanner.Feed({}, true);
}

Status ParseWorksheetXml(std::string_view xml, const WorksheetContext& context,
                         const CellVisitor* visit, SheetInfo* range) {
  WorksheetHandler handler(context, visit, range);
  XmlStream stream(&handler, visit != nullptr);
  // The handler reports failures through stream, so it must be set before the first Feed.
  handler.stream = &stream;
  return stream.Feed(xml, true);
}

}  // namespace mrv
