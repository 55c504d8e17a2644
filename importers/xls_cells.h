// The cells of one worksheet of a BIFF8 workbook stream: a walk over the
// sheet's records from its BOF to its EOF that stops at every cell (each
// column of a MULRK or MULBLANK record is a cell of its own), and the
// reading of a cell's value and number format.
#pragma once

#include <cstdint>
#include <string_view>

#include "importers/biff_records.h"
#include "importers/workbook.h"
#include "importers/xls_globals.h"

namespace mrv {

// BIFF8 sheets have 65,536 rows and 256 columns.
inline constexpr int32_t kXlsMaxRows = 65536;
inline constexpr int32_t kXlsMaxColumns = 256;

// A cell as its record gives it, before its value is read.
struct XlsCellSpot {
  BiffRecord record;
  uint16_t row = 0, column = 0;  // 0-based
  uint16_t xf = 0;
  uint16_t index = 0;  // the cell's place in a MULRK or MULBLANK record
};

class XlsCellWalk {
 public:
  // The walk of the sheet whose BOF record is at `bofOffset`; `sheet` names
  // it in messages.
  XlsCellWalk(const CompoundStream& stream, int64_t bofOffset, std::string_view sheet);

  // Reads the sheet's BOF record: the substream's kind (biff::kWorksheet,
  // kChart, ...) in *kind. Fails when there is no BIFF8 BOF record there.
  Status Start(uint16_t* kind);
  // Moves to the next cell. False at the sheet's EOF record (status() ok) or
  // on damage: a record past the stream, a cell record too short for its
  // fields, a MULRK/MULBLANK whose column range does not match its length, a
  // column beyond the sheet's 256, the stream ending before the EOF record.
  // Records of substreams inside the sheet (embedded charts) are passed over.
  bool Next(XlsCellSpot* spot);
  const Status& status() const { return status_; }
  // The stream offset of the next record (past the EOF at the sheet's end).
  int64_t offset() const { return cursor_.offset(); }
  // True once a WSBOOL record has marked the sheet as a dialog sheet.
  bool dialog() const { return dialog_; }

 private:
  bool Fail(const std::string& what, const BiffRecord& r, int32_t row = 0, int32_t column = 0);
  bool CheckColumn(const BiffRecord& r, uint32_t row, uint32_t column);

  const CompoundStream* stream_;
  std::string_view sheet_;
  BiffRecordCursor cursor_;
  BiffRecord multi_;  // the MULRK or MULBLANK being walked
  uint16_t multiRow_ = 0, multiFirst_ = 0, multiNext_ = 0, multiCount_ = 0;
  int depth_ = 0;  // substreams entered inside the sheet
  bool ended_ = false;
  bool dialog_ = false;
  Status status_;
};

// Reads the value of the cell at `spot` into *cell (kind, number, text; the
// format is left alone). Fails for a shared-string index outside the table,
// a string past its record, a formula string result without its STRING
// record, an unknown error code or result type.
Status ReadXlsCellValue(const XlsGlobals& globals, const CompoundStream& stream,
                        std::string_view sheet, const XlsCellSpot& spot, CellValue* cell);

}  // namespace mrv
