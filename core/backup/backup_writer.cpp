#include "core/backup/backup_writer.h"

#include <sqlite3.h>

#include <cmath>

#include "core/backup/backup_format.h"
#include "core/backup/gzip.h"
#include "core/db/connection.h"
#include "core/db/schema.h"
#include "core/util/json.h"

namespace velmora::backup {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string text(const std::string& s) {
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Runs on one statement with its own handle, so rows stream out one by one.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
      throw BackupError(std::string("The backup could not read the database: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(st_); }
  bool step(sqlite3* db) {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw BackupError(std::string("The backup could not read the database: ") + sqlite3_errmsg(db));
  }
  sqlite3_stmt* get() { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

void appendValue(std::string& out, sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: out += "null"; return;
    case SQLITE_INTEGER: out += std::to_string(sqlite3_column_int64(st, i)); return;
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, i);
      if (!std::isfinite(d)) throw BackupError("A value of an unexpected kind (infinite number) was read.");
      out += json(d).dump();
      return;
    }
    case SQLITE_TEXT: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      out += text(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
      return;
    }
    default: throw BackupError("A value of an unexpected kind (blob) was read.");
  }
}

}  // namespace

BackupBytes writeBackupBytes(const std::string& dbPath, const std::string& appVersion, Millis madeAt,
                             const ProgressFn& progress) {
  db::Connection conn(dbPath, true);
  sqlite3* raw = conn.raw();
  conn.exec("BEGIN");
  struct EndRead {
    db::Connection& c;
    ~EndRead() {
      try {
        c.exec("COMMIT");
      } catch (...) {
      }
    }
  } endRead{conn};

  std::string farmId, farmName;
  {
    Statement farm(raw,
                   "SELECT d.farm_id, f.name FROM device_owner d JOIN farms f ON f.id = d.farm_id WHERE d.id = 'owner'");
    if (!farm.step(raw) || sqlite3_column_type(farm.get(), 0) != SQLITE_TEXT)
      throw BackupError("This computer has no farm to back up.");
    farmId = reinterpret_cast<const char*>(sqlite3_column_text(farm.get(), 0));
    if (sqlite3_column_type(farm.get(), 1) == SQLITE_TEXT)
      farmName = reinterpret_cast<const char*>(sqlite3_column_text(farm.get(), 1));
  }

  GzipWriter gz;
  BackupBytes result;
  std::string piece = "{\"format\":" + text(kFormat) + ",\"version\":" + std::to_string(kVersion) +
                      ",\"made_at\":" + text(isoMoment(madeAt)) + ",\"app_version\":" + text(appVersion) +
                      ",\"farm\":{\"id\":" + text(farmId) + ",\"name\":" + text(farmName) + "},\"tables\":{";
  bool firstTable = true;
  int total = 0, done = 0;
  for (const auto& t : db::farmTables()) total += isLeftOut(t.name) ? 0 : 1;
  if (progress) progress(0, total);
  for (const auto& t : db::farmTables()) {
    if (isLeftOut(t.name)) continue;
    const auto cols = db::fullColumnList(t);
    piece += firstTable ? "" : ",";
    firstTable = false;
    piece += text(t.name) + ":{\"columns\":[";
    std::string select;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      piece += (i ? "," : "") + text(cols[i]);
      select += (i ? ", " : "") + quoted(cols[i]);
    }
    piece += "],\"rows\":[";
    Statement rows(raw, "SELECT " + select + " FROM " + quoted(t.name) + " ORDER BY id");
    bool firstRow = true;
    while (rows.step(raw)) {
      piece += firstRow ? "[" : ",[";
      firstRow = false;
      for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        if (i) piece += ',';
        appendValue(piece, rows.get(), i);
      }
      piece += ']';
      ++result.records;
      if (piece.size() >= (1 << 16)) {
        gz.write(piece);
        piece.clear();
      }
    }
    piece += "]}";
    if (progress) progress(++done, total);
  }
  piece += "}}";
  gz.write(piece);
  result.gzip = gz.finish();
  return result;
}

}  // namespace velmora::backup
