#pragma once
// Gathers the cells of a sheet row by row under the reader's limits: empty
// rows are dropped, trailing empty cells are not kept, and reading stops
// once the row limit is passed.
#include <cstddef>

#include "core/sheet/sheet.h"

namespace velmora::sheet {

// The widest sheet any of the formats can hold (XFD).
inline constexpr std::size_t kMaxColumns = 16384;

class Collector {
 public:
  explicit Collector(const Limits& limits) : limits_(limits) {}
  // Puts a value at column `col` (from 0) of the row being read.
  void set(std::size_t col, Cell cell);
  // Ends the row; false once the row limit is passed and reading should stop.
  bool endRow();
  Sheet finish();

 private:
  const Limits& limits_;
  Sheet sheet_;
  Row row_;
  std::size_t cells_ = 0;
};

}  // namespace velmora::sheet
