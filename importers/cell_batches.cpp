/*
 * Runs a sheet's walk on a reader thread that fills batches, while the calling thread empties them
 * in order through the visitor. Batch k lies in slot k % kBatches, and the ring's waits decide
 * which thread may touch it. The reader works on this function's locals, so it is joined on both
 * ways out of the loop.
 */
#include "importers/cell_batches.h"

#include <thread>
#include <vector>

#include "importers/ahead_ring.h"

namespace mrv {
namespace {

constexpr size_t kBatchCells = 4096;
constexpr size_t kBatches = 4;

struct Cell {
  int32_t row = 0, column = 0;
  CellValue value;
};

struct Batch {
  std::vector<Cell> cells = std::vector<Cell>(kBatchCells);
  size_t used = 0;
};

}  // namespace

Status WalkCellsAhead(const std::function<Status(const CellVisitor&)>& walk,
                      const CellVisitor& visit) {
  AheadRing ring(kBatches);
  std::vector<Batch> batches(kBatches);

  std::thread reader([&] {
    size_t k = 0;
    Batch* batch = nullptr;
    auto take = [&] {
      batch = ring.WaitFree(k) ? &batches[k % kBatches] : nullptr;
      if (batch) batch->used = 0;
      return batch != nullptr;
    };
    auto handOver = [&] { ring.Publish(k++); };
    Status status;
    if (take()) {
      status = walk([&](int32_t row, int32_t column, const CellValue& value) {
        Cell& cell = batch->cells[batch->used++];
        cell.row = row;
        cell.column = column;
        cell.value = value;  // the strings keep their room from batch to batch
        if (batch->used < kBatchCells) return true;
        handOver();
        // A false here stops the walk and leaves batch null, so nothing is handed over afterwards.
        return take();
      });
      // The partly filled batch goes out before End, so the cells ahead of a fault are still
      // visited.
      if (batch && batch->used > 0) handOver();
    }
    ring.End(std::move(status));
  });

  Status status;
  for (size_t k = 0; ring.WaitFilled(k, &status); ++k) {
    const Batch& batch = batches[k % kBatches];
    bool going = true;
    for (size_t i = 0; i < batch.used && going; ++i)
      going = visit(batch.cells[i].row, batch.cells[i].column, batch.cells[i].value);
    // Stopped by the visitor: whatever the reader found further on is not
    // the walk's.
    ring.Release(k, !going);
    if (!going) break;
  }
  reader.join();
  return status;
}

}  // namespace mrv
