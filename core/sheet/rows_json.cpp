/*
 * Turns a Sheet into a JSON array of row arrays, mapping each cell kind to null, a string or a
 * number.
 */
#include "core/sheet/rows_json.h"

namespace velmora::sheet {

json rowsJson(const Sheet& sheet) {
  json rows = json::array();
  for (const Row& r : sheet.rows) {
    json row = json::array();
    for (const Cell& c : r) {
      switch (c.kind) {
        case Cell::Kind::Empty: row.push_back(nullptr); break;
        case Cell::Kind::Text:
        // A date goes out as its YYYY-MM-DD text, not as its serial.
        case Cell::Kind::Date: row.push_back(c.text); break;
        case Cell::Kind::Number: row.push_back(c.number); break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmora::sheet
