#pragma once
// One moment of the database file for a long read (a backup, an export):
// its own read-only connection holding one read transaction, so every
// table read through it sees the same committed state while writes go on
// beside it (WAL). Rows stream out one step at a time; nothing is gathered,
// so a read of the whole farm holds one row at a time.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/db/connection.h"
#include "core/db/sql.h"

namespace velmora::db {

class Snapshot {
 public:
  // Throws DbError when the file cannot be opened or read.
  explicit Snapshot(const std::string& dbPath);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  sqlite3* raw() { return conn_.raw(); }
  // Whether the file holds a table (or view) of that name.
  bool hasTable(const std::string& name);

 private:
  Connection conn_;
};

enum class CellKind { Null, Integer, Real, Text, Blob };

// One statement over a snapshot, stepped row by row. What a step fails
// with is thrown as DbError with SQLite's own words.
class RowCursor {
 public:
  RowCursor(Snapshot& snapshot, const std::string& sql, const Params& params = {});
  ~RowCursor();
  RowCursor(const RowCursor&) = delete;
  RowCursor& operator=(const RowCursor&) = delete;

  bool next();
  int width() const;
  std::string name(int i) const;
  CellKind kind(int i) const;
  std::int64_t integer(int i) const;
  double real(int i) const;
  std::string_view text(int i) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace velmora::db
