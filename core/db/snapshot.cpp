/*
 * Opens a separate connection with its own transaction and reads from it through prepared
 * statements. A RowCursor keeps the Snapshot's raw handle, so the Snapshot must outlive every
 * cursor made over it; each cursor is stepped with next() and its cells are read between steps.
 */
#include "core/db/snapshot.h"

#include <variant>

namespace velmora::db {

// A plain BEGIN is deferred in SQLite, so the moment seen is fixed by the first statement stepped,
// not by this call.
Snapshot::Snapshot(const std::string& dbPath) : conn_(dbPath, true) { conn_.exec("BEGIN"); }

Snapshot::~Snapshot() {
  try {
    conn_.exec("COMMIT");
  } catch (...) {
    // A read that ends on its own closes with the connection.
  }
}

bool Snapshot::hasTable(const std::string& name) {
  RowCursor found(*this, "SELECT 1 FROM sqlite_master WHERE name = ? AND type IN ('table', 'view')", {name});
  return found.next();
}

RowCursor::RowCursor(Snapshot& snapshot, const std::string& sql, const Params& params) : db_(snapshot.raw()) {
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK)
    throw DbError(sqlite3_errmsg(db_));
  // SQLite numbers parameters from 1, so params[0] binds to the first `?`.
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const auto& v = params[i].get();
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(st_, i + 1);
    else if (auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(st_, i + 1, *n);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st_, i + 1, *d);
    else {
      const auto& s = std::get<std::string>(v);
      // SQLITE_TRANSIENT makes SQLite copy the text, so the Value's string need not outlive this
      // call.
      rc = sqlite3_bind_text(st_, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      // The message is copied before finalize, and finalize runs here because a constructor that
      // throws never reaches the destructor.
      std::string why = sqlite3_errmsg(db_);
      sqlite3_finalize(st_);
      throw DbError(why);
    }
  }
}

RowCursor::~RowCursor() { sqlite3_finalize(st_); }

bool RowCursor::next() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(sqlite3_errmsg(db_));
}

int RowCursor::width() const { return sqlite3_column_count(st_); }
std::string RowCursor::name(int i) const { return sqlite3_column_name(st_, i); }

CellKind RowCursor::kind(int i) const {
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return CellKind::Null;
    case SQLITE_INTEGER: return CellKind::Integer;
    case SQLITE_FLOAT: return CellKind::Real;
    case SQLITE_TEXT: return CellKind::Text;
    default: return CellKind::Blob;
  }
}

std::int64_t RowCursor::integer(int i) const { return sqlite3_column_int64(st_, i); }
double RowCursor::real(int i) const { return sqlite3_column_double(st_, i); }

std::string_view RowCursor::text(int i) const {
  // A NULL cell gives a null pointer and so an empty view; otherwise the view points into SQLite's
  // buffer and lasts only until the next step.
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, i))) : std::string_view();
}

}  // namespace velmora::db
