#include "importers/cell_batches.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

void CopyCell(const CellValue& from, CellValue* to) {
  to->kind = from.kind;
  to->number = from.number;
  to->text.assign(from.text);  // the slot's room is kept from batch to batch
  to->format.assign(from.format);
  to->formatId = from.formatId;
}

}  // namespace

Status WalkCellsAhead(const std::function<Status(const CellVisitor&)>& walk,
                      const CellVisitor& visit) {
  std::vector<Batch> batches(kBatches);
  std::mutex mutex;
  std::condition_variable changed;
  size_t filled = 0, used = 0;  // batches handed over, batches visited
  bool ended = false, stop = false;
  Status ending;

  std::thread reader([&] {
    size_t k = 0;
    Batch* batch = nullptr;
    auto take = [&] {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return stop || k - used < kBatches; });
      batch = stop ? nullptr : &batches[k % kBatches];
      if (batch) batch->used = 0;
      return batch != nullptr;
    };
    auto handOver = [&] {
      std::lock_guard lock(mutex);
      filled = ++k;
      changed.notify_all();
    };
    Status status;
    if (take()) {
      status = walk([&](int32_t row, int32_t column, const CellValue& value) {
        Cell& cell = batch->cells[batch->used++];
        cell.row = row;
        cell.column = column;
        CopyCell(value, &cell.value);
        if (batch->used < kBatchCells) return true;
        handOver();
        return take();
      });
      if (batch && batch->used > 0) handOver();
    }
    std::lock_guard lock(mutex);
    ending = std::move(status);
    ended = true;
    changed.notify_all();
  });

  Status status;
  for (size_t k = 0;; ++k) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return filled > k || ended; });
      if (filled <= k) {
        status = ending;
        break;
      }
    }
    const Batch& batch = batches[k % kBatches];
    bool going = true;
    for (size_t i = 0; i < batch.used && going; ++i)
      going = visit(batch.cells[i].row, batch.cells[i].column, batch.cells[i].value);
    std::lock_guard lock(mutex);
    used = k + 1;
    changed.notify_all();
    if (!going) {
      // Stopped by the visitor: whatever the reader found further on is not
      // the walk's.
      stop = true;
      break;
    }
  }
  reader.join();
  return status;
}

}  // namespace mrv
