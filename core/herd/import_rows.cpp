/*
 * Turns an uploaded list of lists into named columns and numbered data rows, then reads cells by
 * column name. The constructor takes the first non-empty row as the header, maps each lower-cased
 * name to its position, and keeps each later non-empty row by pointer with its number. cell(),
 * text() and number() all look up through that map, and absent columns or short rows read as null.
 */
#include "core/herd/import_rows.h"

#include <algorithm>

#include "core/sheet/sheet.h"
#include "core/util/record_fields.h"
#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::herd {

namespace {
// One shared null, so cell() can return a reference when there is no cell.
const json kNull = nullptr;
}

std::string cellText(const json& cell) {
  if (cell.is_string()) return trim(cell.get<std::string>());
  if (cell.is_number()) return sheet::numberText(cell.get<double>());
  if (cell.is_boolean()) return cell.get<bool>() ? "TRUE" : "FALSE";
  return "";
}

bool emptyRow(const json& row) {
  if (!row.is_array()) return true;
  return std::all_of(row.begin(), row.end(), [](const json& c) { return cellText(c).empty(); });
}

ImportRows::ImportRows(const json& rows) {
  if (!rows.is_array()) return;
  // Only non-empty rows are counted, so for [header, [], ["C1"]] the "C1" row is number 2.
  int number = 0;
  for (const json& row : rows) {
    if (!row.is_array() || emptyRow(row)) continue;
    ++number;
    if (number == 1) {
      for (const json& c : row) {
        std::string name = cellText(c);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        columns_.emplace(name, header_.size());  // the first of two same names wins
        header_.push_back(name);
      }
      continue;
    }
    // The pointer points into `rows`, so that json must stay alive while the rows are read.
    data_.push_back(Row{number, &row});
  }
}

std::string quotedCell(const std::string& text) {
  constexpr std::size_t kQuoted = 60;
  // Length is counted in UTF-16 units: text of 61 units gives its first 60 plus "…".
  if (utf16Length(text) <= kQuoted) return text;
  return cutUtf16(text, kQuoted) + "\u2026";
}

const json& ImportRows::cell(const Row& row, const std::string& column) const {
  auto it = columns_.find(column);
  if (it == columns_.end() || it->second >= row.cells->size()) return kNull;
  return (*row.cells)[it->second];
}

std::string ImportRows::text(const Row& row, const std::string& column) const { return cellText(cell(row, column)); }

std::optional<double> ImportRows::number(const Row& row, const std::string& column) const {
  const json& c = cell(row, column);
  // Blank text is none here, before fields::number sees it.
  if (c.is_string() && trim(c.get<std::string>()).empty()) return std::nullopt;
  return fields::number(c);
}

}  // namespace velmora::herd
