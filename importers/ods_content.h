// The sheets of an OpenDocument spreadsheet's content.xml, streamed: each
// table:table of the spreadsheet body in order, each cell with the text the
// file stores as displayed (its <text:p> paragraphs). Runs of repeated rows
// and columns are expanded only where they hold something: the empty runs
// with which applications pad a sheet to its full size are counted, never
// materialised, and are not part of the used range. A cell is present when
// it has a value type or a paragraph (a formatted blank is not); a filled
// run reaching past the sheet limits is cut at them, a filled cell that
// starts beyond them is a fault. Elements are told by the prefixes the
// document element binds to the ODF namespaces (the usual ones by default).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "importers/workbook.h"
#include "importers/xml_stream.h"
#include "platform/status.h"

namespace mrv {

// The most cells that repeat counts may add to a sheet beyond those written
// out: a sheet needing more is refused rather than read for minutes.
inline constexpr int64_t kMaxRepeatedCells = int64_t{1} << 24;

struct OdsScan {
  std::vector<SheetInfo> sheets;
  bool date1904 = false;  // the null date is 1904-01-01
};

// The handler of a parse of content.xml: either the scan of every sheet
// (`visit` null) or the cells of sheet `index`, after which it finishes the
// parse. It wants text (XmlStream's wantText) exactly when `visit` is given.
std::unique_ptr<XmlHandler> MakeOdsContentHandler(OdsScan* scan, size_t index,
                                                  const CellVisitor* visit);

}  // namespace mrv
