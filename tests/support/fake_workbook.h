// An in-memory workbook for the tests of what sits above the readers: sheets
// of cells given by row and column, the used range taken from the cells
// unless a test sets it, and faults a reader could report.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "importers/workbook.h"

namespace mrv::testing {

class FakeWorkbook : public WorkbookReader {
 public:
  struct Sheet {
    SheetInfo info;
    std::map<std::pair<int32_t, int32_t>, CellValue> cells;
    // The walk ends with this Status once it reaches row faultRow (0: none).
    int32_t faultRow = 0;
    Status fault;
    bool rangeSet = false;

    Sheet& Text(int32_t row, int32_t column, std::string text) {
      CellValue v;
      v.kind = CellValue::kText;
      v.text = std::move(text);
      return Put(row, column, v);
    }
    Sheet& Number(int32_t row, int32_t column, double number) {
      CellValue v;
      v.kind = CellValue::kNumber;
      v.number = number;
      return Put(row, column, v);
    }
    // One row of texts from column `column` on; "" leaves a cell out.
    Sheet& Row(int32_t row, const std::vector<std::string>& texts, int32_t column = 1) {
      for (const auto& t : texts) {
        if (!t.empty()) Text(row, column, t);
        ++column;
      }
      return *this;
    }
    Sheet& Put(int32_t row, int32_t column, const CellValue& v) {
      cells[{row, column}] = v;
      if (!rangeSet) {
        SheetInfo& i = info;
        bool empty = i.firstRow == 0;
        i.firstRow = empty ? row : std::min(i.firstRow, row);
        i.lastRow = empty ? row : std::max(i.lastRow, row);
        i.firstColumn = empty ? column : std::min(i.firstColumn, column);
        i.lastColumn = empty ? column : std::max(i.lastColumn, column);
      }
      return *this;
    }
    Sheet& Range(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
      info.firstRow = firstRow;
      info.firstColumn = firstColumn;
      info.lastRow = lastRow;
      info.lastColumn = lastColumn;
      rangeSet = true;
      return *this;
    }
  };

  Sheet& AddSheet(const std::string& name) {
    sheets_.emplace_back();
    sheets_.back().info.name = name;
    return sheets_.back();
  }

  const std::vector<SheetInfo>& Sheets() const override {
    // Element-wise assignment: references into the list stay valid while
    // the number of sheets does not change.
    infos_.resize(sheets_.size());
    for (size_t i = 0; i < sheets_.size(); ++i) infos_[i] = sheets_[i].info;
    return infos_;
  }
  bool Date1904() const override { return false; }
  Status ReadCells(size_t index, const CellVisitor& visit) override {
    const Sheet& sheet = sheets_.at(index);
    for (const auto& [at, value] : sheet.cells) {
      if (sheet.faultRow && at.first >= sheet.faultRow) return sheet.fault;
      highestRowVisited = std::max(highestRowVisited, at.first);
      if (beforeRow) beforeRow(at.first);
      if (!visit(at.first, at.second, value)) return Status::Ok();
    }
    if (sheet.faultRow) return sheet.fault;
    return Status::Ok();
  }

  // Called before each cell is handed on, with its row.
  std::function<void(int32_t row)> beforeRow;
  int32_t highestRowVisited = 0;

 private:
  std::deque<Sheet> sheets_;  // a deque: AddSheet's references stay valid
  mutable std::vector<SheetInfo> infos_;
};

}  // namespace mrv::testing
