/*
 * Builds a Sheet cell by cell: set fills the current row, endRow stores it or stops at the row
 * limit, and finish flushes the last row.
 */
#include "core/sheet/collector.h"

namespace velmora::sheet {

void Collector::set(std::size_t col, Cell cell) {
  if (col >= kMaxColumns) throw SheetError("a cell lies beyond the last column a sheet can have");
  // Blank cells never grow the row, so trailing empty cells are not kept and a row of blanks stays
  // empty.
  if (cell.empty()) return;
  if (col >= row_.size()) {
    cells_ += col + 1 - row_.size();
    if (cells_ > limits_.maxCells) throw SheetError("the sheet has too many cells to read");
    row_.resize(col + 1);
  }
  row_[col] = std::move(cell);
}

bool Collector::endRow() {
  if (row_.empty()) return true;
  if (sheet_.rows.size() >= limits_.maxRows) {
    sheet_.moreRows = true;
    row_.clear();
    return false;
  }
  sheet_.rows.push_back(std::move(row_));
  row_ = Row();
  return true;
}

Sheet Collector::finish() {
  endRow();
  return std::move(sheet_);
}

}  // namespace velmora::sheet
