// Any bytes given to the spreadsheet reader: it answers rows or refuses with
// a SheetError, and never crashes, reads out of bounds or leaks. The first
// bytes choose the reader (PK: XLSX, D0 CF 11 E0: XLS, else CSV), so one
// target reaches all three.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/sheet/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::sheet::Limits limits;
  // Small enough that a hostile workbook meets the limits quickly.
  limits.maxRows = 2000;
  limits.maxCells = 200000;
  limits.maxUnpackedBytes = 8u * 1024 * 1024;
  try {
    const auto sheet = velmora::sheet::read(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    std::size_t cells = 0;
    for (const auto& row : sheet.rows) cells += row.size();
    if (cells > limits.maxCells || sheet.rows.size() > limits.maxRows) __builtin_trap();
  } catch (const velmora::sheet::SheetError&) {
  }
  return 0;
}
