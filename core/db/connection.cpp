/*
 * Connection keeps one prepared statement per distinct SQL text for its whole life and finalises
 * them all when it closes. Each use of a statement resets it and binds its parameters again. all
 * collects rows as json objects, each hands a live row to a callback, run executes a write, and
 * exec runs parameterless scripts. Sql::one is built on all, and writeRows streams a query's rows
 * into a JsonOut, shaping columns by name.
 */
#include "core/db/connection.h"
#include "core/db/row_shape.h"

#include "core/util/json_out.h"

namespace velmora::db {

std::optional<json> Sql::one(const std::string& sql, const Params& params) {
  // The whole result is collected and only its first row is kept, so a query that may match many
  // rows should limit itself.
  json rows = all(sql, params);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void writeRows(JsonOut& out, Sql& sql, const std::string& query, const Params& params) {
  // The default shape leaves every column in and writes each one as it stands.
  writeRows(out, sql, query, params, RowShape{});
}

void writeRows(JsonOut& out, Sql& sql, const std::string& query, const Params& params, const RowShape& shape) {
  enum Kind : char { Plain, YesNo, Leave };
  // Every row of one statement has the same columns, so their kinds are worked out once from the
  // first row's names. A name listed in both places is left out.
  std::vector<Kind> kinds;  // per column, worked out on the first row
  const auto named = [](const std::vector<std::string>& names, std::string_view name) {
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  };
  out.startArray();
  sql.each(query, params, [&](const Row& r) {
    if (kinds.empty())
      for (int i = 0; i < r.width(); ++i)
        kinds.push_back(named(shape.leaveOut, r.name(i)) ? Leave : named(shape.yesNo, r.name(i)) ? YesNo : Plain);
    out.startObject();
    for (int i = 0; i < r.width(); ++i) {
      if (kinds[i] == Leave) continue;
      out.key(r.name(i));
      // A yes/no column turns into a boolean (non-zero is true) only when optNumber gives a value;
      // otherwise it is written as it stands.
      if (kinds[i] == YesNo && r.optNumber(i)) out.boolean(r.real(i) != 0);
      else r.write(out, i);
    }
    out.endObject();
  });
  // A query without rows still writes an empty array.
  out.endArray();
}

namespace {
// SQLite counts its memory under a global lock on every allocation unless
// told not to; nothing here reads the counts. Asked before the library
// starts (the first connection); later it is refused and changes nothing.
void skipMemoryCounts() {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
}
}  // namespace

Connection::Connection(const std::string& path, bool readOnly) {
  skipMemoryCounts();
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  flags |= SQLITE_OPEN_NOMUTEX;  // one thread at a time uses a connection; the pool sees to it
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // When the open could not allocate a handle, db_ stays null and there is no message to read;
    // sqlite3_close accepts a null handle.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("The database file could not be opened: " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  // A locked database is retried for up to 10 seconds before a statement fails as busy.
  sqlite3_busy_timeout(db_, 10000);
}

Connection::~Connection() {
  // Cached statements are finalised before the close, since SQLite will not close a connection
  // that still has unfinalised statements.
  for (auto& [_, st] : cache_) sqlite3_finalize(st);
  sqlite3_close(db_);
}

void Connection::fail(const std::string& what) { throw DbError(what + ": " + sqlite3_errmsg(db_)); }

sqlite3_stmt* Connection::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  // The cache key is the exact SQL text, so texts that differ only in spacing are prepared and
  // cached separately. A failed prepare throws before anything is cached.
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK)
    fail("SQL could not be prepared");
  cache_.emplace(sql, st);
  return st;
}

void Connection::bind(sqlite3_stmt* st, const Params& params) {
  sqlite3_reset(st);
  // Reset and cleared bindings drop anything left from the statement's previous use.
  sqlite3_clear_bindings(st);
  // The check runs before any value is bound, so a wrong count throws without binding anything.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st))
    throw DbError("SQL parameter count does not match");
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const auto& v = params[i].get();
    int rc = SQLITE_OK;
    // Positions are 0-based in Params and 1-based in SQLite. An empty value binds NULL, and a
    // value that is neither empty, an integer nor a double is bound as text.
    if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(st, i + 1);
    else if (auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(st, i + 1, *n);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st, i + 1, *d);
    else {
      const auto& s = std::get<std::string>(v);
      // SQLITE_TRANSIENT makes SQLite copy the text, so the parameter need not outlive the call.
      rc = sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail("SQL parameter could not be bound");
  }
}

json Connection::all(const std::string& sql, const Params& params) {
  sqlite3_stmt* st = prepare(sql);
  bind(st, params);
  json rows = json::array();
  int n = sqlite3_column_count(st);
  for (;;) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      sqlite3_reset(st);
      fail("SQL failed");
    }
    json row = json::object();
    for (int i = 0; i < n; ++i) {
      const char* name = sqlite3_column_name(st, i);
      switch (sqlite3_column_type(st, i)) {
        // Columns are keyed by name, so two result columns with the same name leave only the later
        // one in the row.
        case SQLITE_INTEGER: row[name] = sqlite3_column_int64(st, i); break;
        case SQLITE_FLOAT: row[name] = sqlite3_column_double(st, i); break;
        case SQLITE_NULL: row[name] = nullptr; break;
        default: {
          auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
          // The length comes from the byte count, so text with embedded NUL bytes is kept whole;
          // blobs also land here as strings.
          row[name] = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  // The reset frees the cached statement for the next caller and for the busy check in each().
  sqlite3_reset(st);
  return rows;
}

void Connection::each(const std::string& sql, const Params& params, const std::function<void(const Row&)>& row) {
  // A statement already being stepped (the same query asked again from
  // inside a row's callback) gets its own fresh copy, finalised after.
  sqlite3_stmt* cached = prepare(sql);
  sqlite3_stmt* own = nullptr;
  // A statement that was stepped and not yet reset is busy, as when a callback asks the same query
  // again while its rows are being read.
  if (sqlite3_stmt_busy(cached)) {
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &own, nullptr) != SQLITE_OK)
      fail("SQL could not be prepared");
  }
  sqlite3_stmt* st = own ? own : cached;
  struct Done {
    sqlite3_stmt* st;
    sqlite3_stmt* own;
    ~Done() {
      sqlite3_reset(st);
      if (own) sqlite3_finalize(own);
    }
  } done{st, own};
  bind(st, params);
  // One Row over the stepped statement is handed to the callback for every row, so it shows the
  // current row and holds nothing once the callback returns.
  const Row current(st);
  for (;;) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return;
    if (rc != SQLITE_ROW) fail("SQL failed");
    row(current);
  }
}

int Connection::run(const std::string& sql, const Params& params) {
  sqlite3_stmt* st = prepare(sql);
  bind(st, params);
  int rc;
  // Any rows the statement returns are stepped through and dropped.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) fail("SQL failed");
  // sqlite3_changes counts the rows changed by this connection's most recent INSERT, UPDATE or
  // DELETE.
  return sqlite3_changes(db_);
}

void Connection::exec(const std::string& sql) {
  char* err = nullptr;
  // exec prepares its script afresh and caches nothing; SQLite's error text is freed before the
  // throw.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw DbError("SQL failed: " + msg);
  }
}

}  // namespace velmora::db
