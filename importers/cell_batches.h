// A sheet's cell walk on a second thread: the reader parses the cells ahead
// while the caller's visitor works through the ones before, handed over in
// batches. The visitor sees the same cells in the same order, on the
// caller's thread, and the walk ends as the reader's own would: a fault
// after the cells before it, a stop by the visitor without one.
#pragma once

#include <functional>

#include "importers/workbook.h"
#include "platform/status.h"

namespace mrv {

// `walk` visits the cells of one sheet with the visitor it is given.
Status WalkCellsAhead(const std::function<Status(const CellVisitor&)>& walk,
                      const CellVisitor& visit);

}  // namespace mrv
