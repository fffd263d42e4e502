/*
 * Writes the backup JSON by hand into a string piece that goes to a GzipWriter whenever it reaches
 * 64 KiB. Everything is read from one db::Snapshot, so all tables come from the same read. The
 * owner's farm is read first. Then each table not left out is written as its column list and its
 * rows in id order, and progress is told after each table.
 */
#include "core/backup/backup_writer.h"

#include <cmath>

#include "core/backup/backup_format.h"
#include "core/backup/gzip.h"
#include "core/db/snapshot.h"
#include "core/db/schema.h"
#include "core/util/json.h"

namespace velmora::backup {

namespace {

// Wraps a table or column name in double quotes as an SQL identifier.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Gives a JSON string literal: invalid UTF-8 is replaced rather than throwing, and non-ASCII is
// written as is.
std::string text(const std::string& s) {
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Writes cell i as a JSON literal. A non-finite real has no JSON number form and throws, as does a
// blob.
void appendValue(std::string& out, const db::RowCursor& row, int i) {
  switch (row.kind(i)) {
    case db::CellKind::Null: out += "null"; return;
    case db::CellKind::Integer: out += std::to_string(row.integer(i)); return;
    case db::CellKind::Real: {
      double d = row.real(i);
      if (!std::isfinite(d)) throw BackupError("A value of an unexpected kind (infinite number) was read.");
      out += json(d).dump();
      return;
    }
    case db::CellKind::Text: out += text(std::string(row.text(i))); return;
    default: throw BackupError("A value of an unexpected kind (blob) was read.");
  }
}

// The document of one read snapshot; the caller words what SQLite refuses.
BackupBytes writeFromSnapshot(const std::string& dbPath, const std::string& appVersion, Millis madeAt,
                              const ProgressFn& progress) {
  db::Snapshot snapshot(dbPath);
  std::string farmId, farmName;
  {
    db::RowCursor farm(snapshot,
                       "SELECT d.farm_id, f.name FROM device_owner d JOIN farms f ON f.id = d.farm_id WHERE d.id = 'owner'");
    // No owner row, or a farm_id that is not text, means there is nothing to back up.
    if (!farm.next() || farm.kind(0) != db::CellKind::Text) throw BackupError("This computer has no farm to back up.");
    farmId = std::string(farm.text(0));
    if (farm.kind(1) == db::CellKind::Text) farmName = std::string(farm.text(1));
  }

  GzipWriter gz;
  BackupBytes result;
  std::string piece = "{\"format\":" + text(kFormat) + ",\"version\":" + std::to_string(kVersion) +
                      ",\"made_at\":" + text(isoMoment(madeAt)) + ",\"app_version\":" + text(appVersion) +
                      ",\"farm\":{\"id\":" + text(farmId) + ",\"name\":" + text(farmName) + "},\"tables\":{";
  bool firstTable = true;
  int total = 0, done = 0;
  // Counted first so progress can say done of total; for example, with 12 tables and 2 left out it
  // goes 0/10, 1/10 … 10/10.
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
    // ORDER BY id fixes the row order within the snapshot, which needs an id column in every table
    // written.
    db::RowCursor rows(snapshot, "SELECT " + select + " FROM " + quoted(t.name) + " ORDER BY id");
    bool firstRow = true;
    while (rows.next()) {
      piece += firstRow ? "[" : ",[";
      firstRow = false;
      for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        if (i) piece += ',';
        appendValue(piece, rows, i);
      }
      piece += ']';
      ++result.records;
      // 1 << 16 is 65536. A single long row can carry piece well past that before it is flushed.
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

}  // namespace

// Only db::DbError is reworded; BackupError and any other exception pass through as thrown.
BackupBytes writeBackupBytes(const std::string& dbPath, const std::string& appVersion, Millis madeAt,
                             const ProgressFn& progress) {
  try {
    return writeFromSnapshot(dbPath, appVersion, madeAt, progress);
  } catch (const db::DbError& e) {
    throw BackupError(std::string("The backup could not read the database: ") + e.what());
  }
}

}  // namespace velmora::backup
