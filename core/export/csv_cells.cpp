/*
 * Turns database cells and plain strings into CSV fields and lines. Text passes through the
 * formula guard, which asks isPlainNumber whether text that starts with = + - @, a tab or a CR is
 * a number of the export's kind, and then through quoteField. Numbers go through numberText, and
 * csvLine joins the finished fields.
 */
#include "core/export/csv_cells.h"

#include <charconv>
#include <cmath>

namespace velmora::exporting {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `i` on; answers where they end, or npos when there are none.
std::size_t digitsFrom(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // Answering npos when there are no digits lets callers reject "-", "-.5" and "-5." with one
  // check.
  return i == start ? std::string_view::npos : i;
}

// An optional sign (only "-" for the download), digits, an optional
// decimal part and, for the download, an optional exponent.
bool isPlainNumber(std::string_view s, Guard guard) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || (guard == Guard::Records && s[i] == '+'))) ++i;
  i = digitsFrom(s, i);
  if (i == std::string_view::npos) return false;
  if (i < s.size() && s[i] == '.') {
    i = digitsFrom(s, i + 1);
    if (i == std::string_view::npos) return false;
  }
  // Under Guard::Records an exponent is not consumed, so "-1e5" stops at index 2, short of the
  // end, and counts as not plain, which means it is guarded.
  if (guard == Guard::Download && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    i = digitsFrom(s, i);
    if (i == std::string_view::npos) return false;
  }
  return i == s.size();
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool needsFormulaGuard(std::string_view text, Guard guard) {
  if (text.empty()) return false;
  const char c = text.front();
  if (c != '=' && c != '+' && c != '-' && c != '@' && c != '\t' && c != '\r') return false;
  // Text that starts with a tab or CR never passes isPlainNumber, so it is always guarded; text
  // that starts with a space never reaches this test, and quoteField quotes it instead.
  return !isPlainNumber(text, guard);
}

std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // This also catches -0.0, which compares equal to 0, so it is written as "0".
  if (value == 0) return "0";
  char buf[64];
  const double size = std::fabs(value);
  // to_chars with a format and no precision gives the shortest text that reads back as the same
  // double.
  const auto format = size >= 1e-6 && size < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
  std::string out(buf, end);
  // Scientific form as a script writes it: 1e-7 and 2.5e+21, no padded exponent.
  if (const auto e = out.find('e'); e != std::string::npos) {
    std::string exponent = out.substr(e + 1);
    const char sign = exponent.front() == '-' ? '-' : '+';
    if (exponent.front() == '-' || exponent.front() == '+') exponent.erase(0, 1);
    // to_chars pads the exponent to two digits, as in 1e-07; the sign is kept apart and the
    // leading zeros are dropped, giving 1e-7.
    exponent.erase(0, exponent.find_first_not_of('0'));
    out = out.substr(0, e + 1) + sign + (exponent.empty() ? "0" : exponent);
  }
  return out;
}

std::string quoteField(std::string_view cell) {
  bool quote = !cell.empty() && (isWhite(cell.front()) || isWhite(cell.back()));
  for (char c : cell)
    if (c == '"' || c == ',' || c == '\r' || c == '\n') quote = true;
  if (!quote) return std::string(cell);
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csvTextField(std::string_view text, Guard guard) {
  // The apostrophe goes in before quoting, so a leading tab is no longer first and does not by
  // itself cause quotes, while a comma inside still quotes the whole field, apostrophe included.
  if (needsFormulaGuard(text, guard)) return quoteField("'" + std::string(text));
  return quoteField(text);
}

std::string csvField(const db::RowCursor& row, int column, Guard guard) {
  switch (row.kind(column)) {
    case db::CellKind::Null: return {};
    case db::CellKind::Integer: return std::to_string(row.integer(column));
    case db::CellKind::Real: {
      const double d = row.real(column);
      // Only Records empties NaN and the infinities; the download writes their names through
      // numberText.
      if (!std::isfinite(d) && guard == Guard::Records) return {};
      return numberText(d);
    }
    case db::CellKind::Text: return csvTextField(row.text(column), guard);
    case db::CellKind::Blob: return {};
  }
  return {};
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += fields[i];
  }
  line += kLineEnd;
  return line;
}

}  // namespace velmora::exporting
