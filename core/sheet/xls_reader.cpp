// The old Excel format (XLS, BIFF inside an OLE file), read with FreeXL.
// FreeXL reads only from a path, so the bytes go through a private
// temporary file that is removed before the reader answers.
//
// FreeXL misreads some damaged files out of bounds (found by the fuzz
// target: a broken string record sends it reading before a stack buffer).
// So it never runs inside the program: a child process reads the file and
// hands back the cells through a pipe, under a CPU time limit. Whatever the
// file does to FreeXL ends with the child; the program is told "not a
// readable workbook".
#include <freexl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Under the fuzz target, a child that FreeXL crashed must not be taken for
// a crash of the program: the parent reports it as an unreadable file.
#include <sanitizer/common_interface_defs.h>
#define VELMORA_SANITIZED_CHILD 1
#endif
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

Sheet readWithFreexl(const char* path, const Limits& limits) {
  Workbook book(path);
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

// ---- The child's answer: 'S' and the sheet, or 'X' and a message.
//   sheet: u8 moreRows, u32 rows, then per row u32 cells, then per cell
//   u8 kind and a double (number) or u32 length and bytes (text, date).

void putU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

std::string encode(const Sheet& s) {
  std::string out = "S";
  out += static_cast<char>(s.moreRows);
  putU32(out, static_cast<std::uint32_t>(s.rows.size()));
  for (const Row& row : s.rows) {
    putU32(out, static_cast<std::uint32_t>(row.size()));
    for (const Cell& c : row) {
      out += static_cast<char>(c.kind);
      if (c.kind == Cell::Kind::Number) out.append(reinterpret_cast<const char*>(&c.number), sizeof c.number);
      else if (c.kind != Cell::Kind::Empty) {
        putU32(out, static_cast<std::uint32_t>(c.text.size()));
        out += c.text;
      }
    }
  }
  return out;
}

class Decoder {
 public:
  explicit Decoder(std::string_view in) : in_(in) {}
  Sheet sheet(const Limits& limits) {
    if (take(1) != "S") throw broken();
    Sheet s;
    s.moreRows = take(1)[0] != 0;
    const std::uint32_t rows = u32();
    if (rows > limits.maxRows) throw broken();
    std::size_t cells = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t n = u32();
      cells += n;
      if (cells > limits.maxCells) throw broken();
      Row row(n);
      for (Cell& c : row) {
        const auto kind = static_cast<unsigned char>(take(1)[0]);
        if (kind > static_cast<unsigned char>(Cell::Kind::Date)) throw broken();
        c.kind = static_cast<Cell::Kind>(kind);
        if (c.kind == Cell::Kind::Number) std::memcpy(&c.number, take(sizeof(double)).data(), sizeof(double));
        else if (c.kind != Cell::Kind::Empty) c.text = std::string(take(u32()));
      }
      s.rows.push_back(std::move(row));
    }
    if (!in_.empty()) throw broken();
    return s;
  }

 private:
  static SheetError broken() { return SheetError("the workbook could not be read"); }
  std::string_view take(std::size_t n) {
    if (n > in_.size()) throw broken();
    std::string_view out = in_.substr(0, n);
    in_.remove_prefix(n);
    return out;
  }
  std::uint32_t u32() {
    std::uint32_t v;
    std::memcpy(&v, take(sizeof v).data(), sizeof v);
    return v;
  }
  std::string_view in_;
};

void writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void childReads(int fd, const char* path, const Limits& limits) {
#ifdef VELMORA_SANITIZED_CHILD
  __sanitizer_set_death_callback(nullptr);
#endif
  const rlimit cpu{20, 20};  // seconds: a file that loops FreeXL ends here
  setrlimit(RLIMIT_CPU, &cpu);
  std::string answer;
  try {
    answer = encode(readWithFreexl(path, limits));
  } catch (const NoSheetError&) {
    answer = "N";
  } catch (const SheetError& e) {
    answer = std::string("X") + e.what();
  } catch (...) {
    answer = "Xthe workbook could not be read";
  }
  writeAll(fd, answer);
  ::close(fd);
  _exit(0);
}

}  // namespace

Sheet readXls(std::string_view bytes, const Limits& limits) {
  TempCopy copy(bytes);
  int fds[2];
  if (pipe(fds) != 0) throw SheetError("the workbook could not be read");
  const pid_t child = fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw SheetError("the workbook could not be read");
  }
  if (child == 0) {
    ::close(fds[0]);
    childReads(fds[1], copy.path(), limits);
  }
  ::close(fds[1]);
  std::string answer;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw SheetError("the file is not a readable Excel 97-2003 workbook (it may be damaged or cut short)");
  if (answer == "N") throw NoSheetError();
  if (!answer.empty() && answer[0] == 'X') throw SheetError(answer.substr(1));
  return Decoder(answer).sheet(limits);
}

}  // namespace velmora::sheet
