/*
 * Reads the cells of one BIFF8 sheet in two steps: XlsCellWalk finds the next cell in the record
 * stream, and ReadXlsCellValue turns that spot into a typed value. Start must run before Next
 * because it consumes the sheet's own BOF record; Next would take that BOF for a nested substream
 * and skip the cells. The walk checks record lengths before it gives a cell out, and the value
 * reader relies on this for its fixed offsets. The first fault stays in status_ and ends the walk.
 */
#include "importers/xls_cells.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr uint16_t kDialogSheetBit = 0x0010;  // in WSBOOL
// Stands in the top two bytes of a formula's 8-byte result when that is not a number. Read as part
// of a double these bits would make a NaN, so no finite result can be mistaken for the mark.
constexpr uint16_t kFormulaNotNumber = 0xFFFF;

// The bytes a cell record needs for its fixed fields (row, column, XF and
// the value), by record type; 0 for records that are not cells.
size_t CellRecordMinimum(uint16_t type) {
  // Row, column and XF take 6 bytes. A double adds 8 (14), an RK value or shared string index 4
  // (10), a string its 2-byte length and flag byte (9). kMulRk and kMulBlank are not listed
  // because Next handles them before it asks here.
  switch (type) {
    case biff::kBlank:
      return 6;
    case biff::kBoolErr:
      return 8;
    case biff::kLabel:
    case biff::kRString:
      return 9;
    case biff::kRk:
    case biff::kLabelSst:
      return 10;
    case biff::kNumber:
      return 14;
    case biff::kFormula:
      return 20;
    default:
      return 0;
  }
}

// An RK value: a 30-bit integer or the upper 30 bits of a double, either
// divided by 100 when bit 0 is set.
double RkValue(uint32_t rk) {
  double value;
  if (rk & 0x02) {
    // The signed shift drops the two flag bits and keeps the sign. For 0xC0E7 (49383, both flags
    // set) it gives 12345, which the division below turns into 123.45.
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    // The flag bits are masked off and the low 32 bits of the double are zero: 0x3FF00000 gives
    // 1.0, and 0x3FF00001 gives 0.01.
    value = std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) ? value / 100 : value;
}

const char* ErrorText(uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    case 0x2B:
      return "#GETTING_DATA";
    default:
      return nullptr;
  }
}

void SetNumber(double value, CellValue* cell) {
  cell->text.clear();
  // A spreadsheet never holds an infinity or a NaN; it shows the error a
  // calculation giving one would.
  if (!std::isfinite(value)) {
    cell->kind = CellValue::kError;
    cell->number = 0;
    cell->text = "#NUM!";
    return;
  }
  cell->kind = CellValue::kNumber;
  cell->number = value;
}

}  // namespace

// Only a pointer to the stream is kept, so the stream must outlive the walk.
XlsCellWalk::XlsCellWalk(const CompoundStream& stream, int64_t bofOffset, std::string_view sheet)
    : stream_(&stream), sheet_(sheet), cursor_(stream, bofOffset) {}

// Returns false in every case, so that callers can record the fault and leave in one statement.
// Row and column are 1-based here, while the records count from 0.
bool XlsCellWalk::Fail(const std::string& what, const BiffRecord& r, int32_t row, int32_t column) {
  status_ = BiffFault(*stream_, what, {sheet_, row, column, r.type, r.offset});
  return false;
}

// Each test guards the next one: the offset before the read, the length before the fields. kind is
// written only when all of them pass.
Status XlsCellWalk::Start(uint16_t* kind) {
  const int64_t at = cursor_.offset();
  BiffRecord r;
  if (at < 0 || at >= stream_->size()) {
    status_ = BiffFault(*stream_, Format(Tr("シートの始まりの位置 ({1}) がストリームの外です"), at),
                        {sheet_, 0, 0, -1, -1});
  } else if (!cursor_.Next(&r, sheet_)) {
    status_ = cursor_.status();
  } else if (r.type != biff::kBof) {
    Fail(Tr("シートの始まりに BOF レコードがありません"), r);
  } else if (r.body.size() < 4) {
    Fail(Format(Tr("BOF レコードが短すぎます ({1} バイト)"), r.body.size()), r);
  } else if (r.U16(0) != biff::kVersionBiff8) {
    Fail(Tr("シートの形式が BIFF8 ではありません"), r);
  } else {
    *kind = r.U16(2);
  }
  return status_;
}

// Only the column needs a test: the row is a 16-bit field, which cannot exceed the 65536 rows of a
// BIFF8 sheet.
bool XlsCellWalk::CheckColumn(const BiffRecord& r, uint32_t row, uint32_t column) {
  if (column < static_cast<uint32_t>(kXlsMaxColumns)) return true;
  return Fail(Format(Tr("セルの列がシートの {1} 列を越えています"), kXlsMaxColumns), r,
              static_cast<int32_t>(row) + 1, static_cast<int32_t>(column) + 1);
}

// Gives one cell per call. False means either the end of the sheet or a fault, and status_ tells
// the two apart.
bool XlsCellWalk::Next(XlsCellSpot* spot) {
  if (!status_.ok() || ended_) return false;
  // Cells left over from a multi-cell record go out before the cursor moves on, which keeps the
  // cells in stream order.
  if (multiNext_ < multiCount_) {
    const uint16_t i = multiNext_++;
    spot->record = multi_;
    spot->row = multiRow_;
    spot->column = static_cast<uint16_t>(multiFirst_ + i);
    spot->index = i;
    // The entries start at byte 4 and begin with the XF. An RK entry has 6 bytes, a blank one 2,
    // so the XF of cell 2 is at byte 16 or byte 8.
    spot->xf = multi_.U16(multi_.type == biff::kMulRk ? 4 + 6 * size_t{i} : 4 + 2 * size_t{i});
    return true;
  }
  BiffRecord r;
  while (cursor_.Next(&r, sheet_)) {
    // Start has consumed the sheet's own BOF, so this one opens a nested substream, such as an
    // embedded chart. Its records are skipped up to the matching EOF; without the depth count that
    // EOF would end the sheet early.
    if (r.type == biff::kBof) {
      ++depth_;
      continue;
    }
    if (r.type == biff::kEof) {
      if (depth_ == 0) {
        ended_ = true;
        return false;
      }
      --depth_;
      continue;
    }
    if (depth_ > 0) continue;
    if (r.type == biff::kWsBool) {
      if (r.body.size() >= 2 && (r.U16(0) & kDialogSheetBit)) dialog_ = true;
      continue;
    }
    if (r.type == biff::kMulRk || r.type == biff::kMulBlank) {
      // Row, first column, one XF (and RK) per column, last column.
      const size_t width = r.type == biff::kMulRk ? 6 : 2;
      // Three RK cells make 4 + 3 * 6 + 2 = 24 bytes, and (24 - 6) / 6 = 3. A body under 6 bytes
      // gives 0, which fails the test below before its unsigned subtraction can wrap.
      const size_t n = r.body.size() >= 6 ? (r.body.size() - 6) / width : 0;
      if (n == 0 || (r.body.size() - 6) % width != 0)
        return Fail(
            Format(Tr("レコードの長さ ({1} バイト) がセルの並びとして不正です"), r.body.size()), r);
      const uint32_t row = r.U16(0), first = r.U16(2), last = r.U16(r.body.size() - 2);
      // The order is tested first because last - first is unsigned and would wrap. Columns 2 to 4
      // need n = 3.
      if (last < first || last - first + 1 != n)
        return Fail(Format(Tr("列の範囲 ({1}-{2}) がレコードの中のセルの数 ({3}) と合いません"),
                           first, last, n),
                    r, static_cast<int32_t>(row) + 1, static_cast<int32_t>(first) + 1);
      // Testing the last column is enough, since first is not greater.
      if (!CheckColumn(r, row, last)) return false;
      multi_ = r;
      multiRow_ = static_cast<uint16_t>(row);
      multiFirst_ = static_cast<uint16_t>(first);
      multiCount_ = static_cast<uint16_t>(n);
      multiNext_ = 0;
      // Recurses only once: n is at least 1 and multiNext_ is 0, so the call returns from the
      // branch at the top.
      return Next(spot);
    }
    const size_t minimum = CellRecordMinimum(r.type);
    // Records that hold no cell, unknown types included, are passed over without a fault.
    if (minimum == 0) continue;
    if (r.body.size() < minimum)
      return Fail(Format(Tr("セルのレコードが短すぎます ({1} バイト)"), r.body.size()), r);
    if (!CheckColumn(r, r.U16(0), r.U16(2))) return false;
    spot->record = r;
    spot->row = r.U16(0);
    spot->column = r.U16(2);
    spot->xf = r.U16(4);
    spot->index = 0;
    return true;
  }
  // The cursor also stops without an error at the end of the stream. A sheet must end with its EOF
  // record, so that is reported as a fault too.
  if (!cursor_.status().ok()) {
    status_ = cursor_.status();
  } else {
    status_ = BiffFault(*stream_,
                        Tr("シートの終わり (EOF レコード) がないままストリームが終わっています"),
                        {sheet_, 0, 0, -1, cursor_.offset()});
  }
  return false;
}

namespace {

Status CellFault(const CompoundStream& stream, std::string_view sheet, const XlsCellSpot& spot,
                 const std::string& what) {
  return BiffFault(stream, what,
                   {sheet, spot.row + 1, spot.column + 1, spot.record.type, spot.record.offset});
}

// The text result of a formula: the STRING record behind the FORMULA record
// (and behind the shared or array formula records that may come between),
// with its CONTINUE records.
Status ReadFormulaString(const CompoundStream& stream, std::string_view sheet,
                         const XlsCellSpot& spot, std::string* out) {
  // A cursor of its own, started just behind the formula record, leaves the walk's position
  // unchanged.
  BiffRecordCursor cursor(stream, spot.record.end());
  BiffRecord r;
  bool found = false;
  while (cursor.Next(&r, sheet)) {
    if (r.type == biff::kSharedFormula || r.type == biff::kArray || r.type == biff::kTable)
      continue;
    // The first record that is not skipped decides; searching further could pick up the string of
    // a later formula.
    found = r.type == biff::kString;
    break;
  }
  if (!cursor.status().ok()) return cursor.status();
  if (!found)
    return CellFault(stream, sheet, spot, Tr("数式の結果の文字列 (STRING レコード) がありません"));
  // A copy measures the CONTINUE records, because the reader below still needs cursor to stand in
  // front of them.
  BiffRecordCursor after = cursor;
  uint64_t continued = 0;
  if (!BiffSkipContinued(&after, &continued, sheet)) return after.status();
  BiffContinuedReader reader(&cursor, r, r.body.size() + continued);
  uint16_t count = 0;
  uint8_t flags = 0;
  std::u16string text;
  // The string starts with a 2-byte character count and a flag byte, whose bit 0 tells 16-bit
  // characters from 8-bit ones.
  if (!reader.ReadU16(&count) || !reader.ReadBytes(1, &flags) ||
      !reader.ReadChars(count, (flags & 0x01) != 0, &text))
    return BiffFault(stream, Tr("数式の結果の文字列がレコードの終わりを越えています"),
                     {sheet, spot.row + 1, spot.column + 1, biff::kString, r.offset});
  out->assign(platform::Utf16ToUtf8(text));
  return Status::Ok();
}

Status SetError(const CompoundStream& stream, std::string_view sheet, const XlsCellSpot& spot,
                uint8_t code, CellValue* cell) {
  const char* text = ErrorText(code);
  // An unknown code makes the read fail instead of giving the cell a made-up text.
  if (!text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", code);
    return CellFault(stream, sheet, spot, Format(Tr("エラー値の符号 {1} が不正です"), hex));
  }
  cell->kind = CellValue::kError;
  cell->number = 0;
  cell->text = text;
  return Status::Ok();
}

void SetBoolean(bool value, CellValue* cell) {
  cell->kind = CellValue::kBoolean;
  cell->number = value ? 1 : 0;
  cell->text.clear();
}

}  // namespace

// The spot must come from XlsCellWalk::Next, which has checked that the fixed fields read here
// exist. After a fault, cell may already be partly changed.
Status ReadXlsCellValue(const XlsGlobals& globals, const CompoundStream& stream,
                        std::string_view sheet, const XlsCellSpot& spot, CellValue* cell) {
  const BiffRecord& r = spot.record;
  switch (r.type) {
    case biff::kBlank:
    case biff::kMulBlank:
      cell->kind = CellValue::kEmpty;
      cell->number = 0;
      cell->text.clear();
      return Status::Ok();
    case biff::kNumber:
      SetNumber(std::bit_cast<double>(r.U64(6)), cell);
      return Status::Ok();
    case biff::kRk:
      SetNumber(RkValue(r.U32(6)), cell);
      return Status::Ok();
    case biff::kMulRk:
      // Skips the 4 bytes of row and first column, the entries before this one and its own XF:
      // index 2 reads at 4 + 12 + 2 = 18.
      SetNumber(RkValue(r.U32(4 + 6 * size_t{spot.index} + 2)), cell);
      return Status::Ok();
    case biff::kLabelSst: {
      const uint32_t index = r.U32(6);
      const SharedStrings& table = globals.sharedStrings;
      if (index >= table.size())
        return CellFault(stream, sheet, spot,
                         Format(Tr("共有文字列の番号 {1} が共有文字列表 ({2} 個) の範囲外です"),
                                index, table.size()));
      cell->kind = CellValue::kText;
      cell->number = 0;
      cell->text.assign(table.at(index));
      return Status::Ok();
    }
    case biff::kLabel:
    case biff::kRString: {
      size_t at = 6;
      cell->text.clear();
      if (!ReadBiffString(r.body, &at, true, &cell->text))
        return CellFault(stream, sheet, spot, Tr("セルの文字列がレコードの終わりを越えています"));
      cell->kind = CellValue::kText;
      cell->number = 0;
      return Status::Ok();
    }
    case biff::kBoolErr:
      // Byte 7 tells an error (not 0) from a boolean; byte 6 holds the error code or the truth
      // value.
      if (r.U8(7) != 0) return SetError(stream, sheet, spot, r.U8(6), cell);
      SetBoolean(r.U8(6) != 0, cell);
      return Status::Ok();
    case biff::kFormula: {
      // The result fills bytes 6 to 13. When its top two bytes carry the mark, byte 6 is the kind
      // of result and byte 8 the boolean or error code.
      if (r.U16(12) != kFormulaNotNumber) {
        SetNumber(std::bit_cast<double>(r.U64(6)), cell);
        return Status::Ok();
      }
      switch (r.U8(6)) {
        case 0: {
          Status s = ReadFormulaString(stream, sheet, spot, &cell->text);
          if (!s.ok()) return s;
          cell->kind = CellValue::kText;
          cell->number = 0;
          return Status::Ok();
        }
        case 1:
          SetBoolean(r.U8(8) != 0, cell);
          return Status::Ok();
        case 2:
          return SetError(stream, sheet, spot, r.U8(8), cell);
        // An empty string result needs no STRING record, so none is looked for. The cell is still
        // text, not kEmpty.
        case 3:
          cell->kind = CellValue::kText;
          cell->number = 0;
          cell->text.clear();
          return Status::Ok();
        default:
          return CellFault(stream, sheet, spot,
                           Format(Tr("数式の結果の種類 ({1}) が不正です"), r.U8(6)));
      }
    }
    default:
      // Next gives out none but the types handled above, so only a spot made in another way gets
      // here.
      return CellFault(stream, sheet, spot, Tr("セルのレコードではありません"));
  }
}

}  // namespace mrv
