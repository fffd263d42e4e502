/*
 * Reads the current stepped row's cells straight from the sqlite3 statement. It writes cells as
 * JSON values by their stored type, and turns REAL rupees into paise.
 */
#include "core/db/row.h"

#include <sqlite3.h>

#include <cmath>

#include "core/util/json_out.h"

namespace velmora::db {

// llround rounds half away from zero. For example, 0.29 * 100 is 28.999…, which gives 29, and
// 1234.56 gives 123456.
std::int64_t paiseOf(double rupees) { return static_cast<std::int64_t>(std::llround(rupees * 100.0)); }

int Row::width() const { return sqlite3_column_count(st_); }
bool Row::isNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
std::int64_t Row::integer(int i) const { return sqlite3_column_int64(st_, i); }
double Row::real(int i) const { return sqlite3_column_double(st_, i); }

std::string_view Row::text(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  // A NULL cell gives a null pointer and so an empty view. The length comes from column_bytes,
  // read after column_text, so the view covers the whole text.
  return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, i))) : std::string_view();
}

std::optional<std::string> Row::optText(int i) const {
  // The type is checked before reading, so a number or NULL is never turned into text.
  if (sqlite3_column_type(st_, i) != SQLITE_TEXT) return std::nullopt;
  return std::string(text(i));
}

std::optional<double> Row::optNumber(int i) const {
  const int type = sqlite3_column_type(st_, i);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
  return sqlite3_column_double(st_, i);
}

// NULL counts as 0 paise; any other cell is read as a real and rounded.
std::int64_t Row::paise(int i) const { return isNull(i) ? 0 : paiseOf(real(i)); }

std::string_view Row::name(int i) const { return sqlite3_column_name(st_, i); }

void Row::write(JsonOut& out, int i) const {
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: out.integer(sqlite3_column_int64(st_, i)); break;
    case SQLITE_FLOAT: out.number(sqlite3_column_double(st_, i)); break;
    case SQLITE_NULL: out.null(); break;
    // Text and blob cells both fall to this branch and are written as text.
    default: out.text(text(i));
  }
}

void writeRow(JsonOut& out, const Row& row) {
  out.startObject();
  for (int i = 0, n = row.width(); i < n; ++i) {
    out.key(row.name(i));
    row.write(out, i);
  }
  out.endObject();
}

}  // namespace velmora::db
