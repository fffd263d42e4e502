#pragma once
// One reader for the spreadsheet files farmers keep: CSV (or text), XLSX and
// the old Excel XLS. Only the first sheet is read, as rows of typed cells.
// Every file comes from outside: a broken or hostile one is refused with a
// SheetError naming what is wrong, never a crash, and the limits below keep
// a small file from unpacking into something that fills the memory.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sheet {

struct Cell {
  enum class Kind { Empty, Text, Number, Date };
  Kind kind = Kind::Empty;
  std::string text;   // Text; Date as "YYYY-MM-DD"
  double number = 0;  // Number; Date as its serial day count from 1899-12-30

  static Cell ofText(std::string t) { return Cell{Kind::Text, std::move(t), 0}; }
  static Cell ofNumber(double n) { return Cell{Kind::Number, {}, n}; }
  bool empty() const;  // no value, or text of blanks only
};

using Row = std::vector<Cell>;

struct Sheet {
  // Only rows holding at least one value, in file order; trailing empty
  // cells of a row are not kept.
  std::vector<Row> rows;
  // Reading stopped after `Limits::maxRows` rows: more were there.
  bool moreRows = false;
};

struct Limits {
  std::size_t maxFileBytes = 10485760;
  // Rows with a value, the header included; reading stops after one more.
  std::size_t maxRows = 200000;
  // Cells held in memory over the whole sheet, empty ones inside a row included.
  std::size_t maxCells = 4000000;
  // What one part of a workbook may unpack to.
  std::size_t maxUnpackedBytes = 128u * 1024 * 1024;
};

enum class Format { Csv, Xlsx, Xls };

// The reader's refusal; `what()` is a sentence for the person.
class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A workbook without any sheet in it.
class NoSheetError : public SheetError {
 public:
  NoSheetError() : SheetError("no sheets") {}
};

// XLSX starts "PK" (a zip), XLS D0 CF 11 E0 (an OLE file); anything else is
// read as CSV text.
Format formatOf(std::string_view bytes);

Sheet read(std::string_view bytes, const Limits& limits = {});

Sheet readCsv(std::string_view bytes, const Limits& limits);
Sheet readXlsx(std::string_view bytes, const Limits& limits);
Sheet readXls(std::string_view bytes, const Limits& limits);

// The serial day of a date cell (days from 1899-12-30, whole days) as
// "YYYY-MM-DD"; empty when it is not a day from 1900 to 9999.
std::string serialToDate(double serial);
// A number as the shortest text that reads back as it: 12, 1.5, 1e+21.
std::string numberText(double n);

}  // namespace velmora::sheet
