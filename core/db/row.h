#pragma once
// One row of a statement being stepped: typed cells read in place, with no
// JSON object built per row. A Row lives only inside the callback of
// `Sql::each`; copy out what must outlive it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace velmora {
class JsonOut;
}

namespace velmora::db {

// A rupee amount as whole paise: times 100, rounded half away from zero.
// Every amount read from a REAL money column goes through this one rule.
std::int64_t paiseOf(double rupees);

class Row {
 public:
  explicit Row(sqlite3_stmt* st) : st_(st) {}
  int width() const;
  bool isNull(int i) const;
  std::int64_t integer(int i) const;  // 0 for NULL; text is read as SQLite reads it
  double real(int i) const;
  // The cell's text; empty for NULL. Numbers are written as SQLite writes them.
  std::string_view text(int i) const;
  // The text when the cell holds text, else none: a number or NULL in a text
  // column is not taken for a name or a date.
  std::optional<std::string> optText(int i) const;
  // The number when the cell holds an integer or a real, else none.
  std::optional<double> optNumber(int i) const;
  // A money cell (REAL rupees) in whole paise; NULL is 0.
  std::int64_t paise(int i) const;
  // The column's name as the query gives it (its alias when it has one).
  std::string_view name(int i) const;
  // The cell written as its own JSON value: integer, real, text or null,
  // as it is stored.
  void write(JsonOut& out, int i) const;

 private:
  sqlite3_stmt* st_;
};

// The row as one object of column name to cell, as `Sql::all` reads it.
void writeRow(JsonOut& out, const Row& row);

}  // namespace velmora::db
