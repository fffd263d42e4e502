/*
 * Holds the shared parts of the reader: cell blankness, format detection by leading bytes, the
 * size check and dispatch in read, and serial days and numbers as text.
 */
#include "core/sheet/sheet.h"

#include <date/date.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora::sheet {

bool Cell::empty() const {
  if (kind == Kind::Empty) return true;
  if (kind != Kind::Text) return false;
  // Text of spaces, tabs, CR or LF only is blank; Number and Date cells never are.
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

Format formatOf(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K') return Format::Xlsx;
  if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xD0 && static_cast<unsigned char>(bytes[1]) == 0xCF &&
      static_cast<unsigned char>(bytes[2]) == 0x11 && static_cast<unsigned char>(bytes[3]) == 0xE0)
    return Format::Xls;
  return Format::Csv;
}

Sheet read(std::string_view bytes, const Limits& limits) {
  // The size check comes before any format reader sees the bytes.
  if (bytes.size() > limits.maxFileBytes) throw SheetError("the file is too large");
  switch (formatOf(bytes)) {
    case Format::Xlsx: return readXlsx(bytes, limits);
    case Format::Xls: return readXls(bytes, limits);
    case Format::Csv: break;
  }
  return readCsv(bytes, limits);
}

std::string serialToDate(double serial) {
  // Beyond these the day is outside 1900..9999 anyway; the guard keeps the
  // conversion below away from overflow.
  if (!std::isfinite(serial) || serial < 0 || serial > 3000000) return "";
  // Counts whole days from 1899-12-30; flooring drops the time, so 45056.75 gives 2023-05-10 just
  // as 45056 does.
  const date::sys_days day = date::sys_days{date::year{1899} / 12 / 30} + date::days{static_cast<long>(std::floor(serial))};
  const date::year_month_day ymd{day};
  const int y = static_cast<int>(ymd.year());
  // Serial 1 lands on 1899-12-31 and is refused here.
  if (y < 1900 || y > 9999) return "";
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", y, static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return out;
}

std::string numberText(double n) {
  char buf[64];
  // to_chars without a precision writes the shortest text that reads back to n, such as
  // 0.30000000000000004 for 0.1 + 0.2.
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

}  // namespace velmora::sheet
