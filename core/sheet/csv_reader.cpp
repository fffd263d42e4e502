// CSV as RFC 4180 writes it (quoted fields, doubled quotes, line breaks
// inside quotes), read leniently where spreadsheet programs are loose: CR,
// LF or CR LF end a record, and text after a closing quote is kept.
#include <cstdint>

#include "core/sheet/collector.h"
#include "core/sheet/sheet.h"
#include "core/sheet/text_cells.h"

namespace velmora::sheet {

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80) n = 0;
    else if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if ((c >> 4) == 0xE) n = 2;
    else if (c >= 0xF0 && c <= 0xF4) n = 3;
    else return false;
    if (i + n >= s.size() && n > 0) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Spreadsheet programs on Windows save "CSV" in the Windows code page; text
// that is not UTF-8 is read as Windows-1252 so names keep their letters.
std::string fromWindows1252(std::string_view s) {
  static const std::uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                         0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    appendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
  }
  return out;
}

}  // namespace

Sheet readCsv(std::string_view bytes, const Limits& limits) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.find('\0') != std::string_view::npos)
    throw SheetError("the file is not plain text; save it as CSV (UTF-8) or as an Excel workbook");
  std::string converted;
  if (!validUtf8(bytes)) {
    converted = fromWindows1252(bytes);
    bytes = converted;
  }

  Collector out(limits);
  std::string field;
  std::size_t col = 0;
  bool quoted = false;     // inside a quoted part
  bool wasQuoted = false;  // the field began with a quote
  auto endField = [&] {
    out.set(col++, wasQuoted ? Cell::ofText(field) : typedCsvCell(field));
    field.clear();
    wasQuoted = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < bytes.size() && bytes[i + 1] == '"') field += '"', ++i;
      else quoted = false;
      continue;
    }
    if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      endField();
      col = 0;
      if (!out.endRow()) return out.finish();
    } else {
      field += c;
    }
  }
  if (quoted) throw SheetError("a quoted field is not closed (the file may be cut short)");
  if (!field.empty() || wasQuoted || col > 0) endField();
  return out.finish();
}

}  // namespace velmora::sheet
