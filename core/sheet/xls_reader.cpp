// The old Excel format (XLS, BIFF inside an OLE file), read with FreeXL.
// FreeXL reads only from a path, so the bytes go through a private
// temporary file that is removed before the reader answers.
#include <freexl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/sheet/collector.h"
#include "core/sheet/sheet.h"

namespace velmora::sheet {

namespace {

class TempCopy {
 public:
  explicit TempCopy(std::string_view bytes) {
    path_ = (std::filesystem::temp_directory_path() / "velmora-sheet-XXXXXX").string();
    const int fd = mkstemp(path_.data());  // mode 0600, a name nobody else holds
    if (fd < 0) throw SheetError("the file could not be set aside for reading");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != bytes.size()) {
      ::unlink(path_.c_str());
      throw SheetError("the file could not be set aside for reading");
    }
  }
  ~TempCopy() { ::unlink(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

class Workbook {
 public:
  explicit Workbook(const char* path) {
    if (freexl_open(path, &handle_) != FREEXL_OK)
      throw SheetError("the file is not a readable Excel 97-2003 workbook (it may be damaged or cut short)");
  }
  ~Workbook() {
    if (handle_) freexl_close(handle_);
  }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

Cell cellOf(const FreeXL_CellValue& v) {
  switch (v.type) {
    case FREEXL_CELL_INT: return Cell::ofNumber(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return Cell::ofNumber(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME: return Cell::ofText(v.value.text_value ? v.value.text_value : "");
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
      // FreeXL writes dates as "YYYY-MM-DD" (and a time after a blank),
      // counted in the workbook's own date system.
      const std::string s = v.value.text_value ? v.value.text_value : "";
      if (s.size() >= 10) return Cell{Cell::Kind::Date, s.substr(0, 10), 0};
      return Cell::ofText(s);
    }
    default: return Cell{};
  }
}

}  // namespace

Sheet readXls(std::string_view bytes, const Limits& limits) {
  TempCopy copy(bytes);
  Workbook book(copy.path());
  unsigned int info = 0;
  if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    throw SheetError("the workbook is protected by a password");
  if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) throw NoSheetError();
  if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK) throw SheetError("the workbook's first sheet cannot be read");
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(book.get(), &rows, &cols) != FREEXL_OK)
    throw SheetError("the workbook's first sheet cannot be read");
  Collector out(limits);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book.get(), r, c, &v) != FREEXL_OK) throw SheetError("a cell of the first sheet cannot be read");
      out.set(c, cellOf(v));
    }
    if (!out.endRow()) break;
  }
  return out.finish();
}

}  // namespace velmora::sheet
