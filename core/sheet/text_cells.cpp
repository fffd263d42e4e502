/*
 * Decides whether a CSV cell becomes a number or stays text. The cell is trimmed, anything shaped
 * like a date is ruled out, and then a strict decimal grammar is checked. Only after that does
 * std::from_chars turn the text into a double. The helpers scan by index and never allocate, and a
 * cell that stays text keeps its untrimmed original.
 */
#include "core/sheet/text_cells.h"

#include <cctype>
#include <charconv>

namespace velmora::sheet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '-' || c == '/' || c == '.' || c == ' '; }

// Digits from `i`, between `min` and `max` of them; answers the end or npos.
std::size_t digits(std::string_view t, std::size_t i, std::size_t min, std::size_t max) {
  std::size_t j = i;
  while (j < t.size() && isDigit(t[j])) ++j;
  // The whole run of digits is counted before the bounds are checked. So "2023-" read from 0 with
  // a maximum of 4 ends at 4, while five digits give npos rather than stopping after four.
  return j - i >= min && j - i <= max ? j : std::string_view::npos;
}

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

bool plainNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t intStart = i;
  while (i < t.size() && isDigit(t[i])) ++i;
  const std::size_t intDigits = i - intStart;
  std::size_t fracDigits = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    const std::size_t f = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    fracDigits = i - f;
  }
  // A lone sign or a lone "." has no digits, so it stays text.
  if (intDigits + fracDigits == 0) return false;
  // Only the integer part is checked. "0.5" and "0" pass, but "00.5" does not.
  if (intDigits > 1 && t[intStart] == '0') return false;  // "007": a tag, not seven
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t e = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    // An "e" with no exponent digits after it, as in "12e", leaves the cell as text.
    if (i == e) return false;
  }
  return i == t.size();
}

}  // namespace

bool looksLikeDate(std::string_view text) {
  const std::string_view t = trimmed(text);
  std::size_t i = digits(t, 0, 1, 4);
  // For "10/5/2023" the three runs end at 2, 4 and 9, and 9 is the size, so it counts as a date.
  if (i == std::string_view::npos || i >= t.size() || !isSeparator(t[i])) return false;
  i = digits(t, i + 1, 1, 2);
  if (i == std::string_view::npos || i >= t.size() || !isSeparator(t[i])) return false;
  i = digits(t, i + 1, 1, 4);
  return i == t.size();
}

Cell typedCsvCell(std::string_view text) {
  const std::string_view t = trimmed(text);
  if (t.empty()) return Cell{};
  if (!looksLikeDate(t) && plainNumber(t)) {
    double v = 0;
    const char* b = t.data();
    // std::from_chars does not accept a leading '+', so it is skipped here; plainNumber has
    // already allowed it.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, t.data() + t.size(), v);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return Cell::ofNumber(v);
  }
  return Cell::ofText(std::string(text));
}

}  // namespace velmora::sheet
