#include "core/backup/backup_restore.h"

#include "core/backup/backup_format.h"

namespace velmora::backup {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

db::Value bound(const json& v) {
  if (v.is_string()) return db::Value(v.get<std::string>());
  if (v.is_number_integer()) return db::Value(static_cast<long long>(v.get<std::int64_t>()));
  if (v.is_number_float()) return db::Value(v.get<double>());
  return db::Value();
}

void insertRows(db::Sql& sql, const BackupTable& t) {
  std::string head = "INSERT INTO " + quoted(t.name) + " (";
  std::string tuple = "(";
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    head += (i ? ", " : "") + quoted(t.columns[i]);
    tuple += i ? ", ?" : "?";
  }
  head += ") VALUES ";
  tuple += ")";
  const std::size_t n = t.rows.size();
  for (std::size_t start = 0; start < n; start += kRowsPerInsert) {
    const std::size_t end = std::min(n, start + kRowsPerInsert);
    std::string stmt = head;
    db::Params params;
    params.reserve((end - start) * t.columns.size());
    for (std::size_t r = start; r < end; ++r) {
      stmt += (r == start ? "" : ", ") + tuple;
      for (const auto& v : t.rows[r]) params.push_back(bound(v));
    }
    sql.run(stmt, params);
  }
}

}  // namespace

Restored restoreBackup(db::Sql& sql, const CheckedBackup& backup, const Clock& clock, IdSource& ids,
                       const ProgressFn& progress) {
  farm::FarmService farms(sql, clock, ids);
  if (farms.thisPcFarm()) throw BackupError("This computer already has a farm. A backup is restored only on a new install.");
  if (sql.one("SELECT id FROM farms LIMIT 1"))
    throw BackupError("This computer already holds farm records. A backup is restored only on a new install.");
  const int total = static_cast<int>(backup.tables.size());
  int done = 0;
  if (progress) progress(0, total);
  for (const auto& t : backup.tables) {
    insertRows(sql, t);
    if (progress) progress(++done, total);
  }
  Restored out;
  for (const auto& t : backup.tables) {
    const std::int64_t expected = static_cast<std::int64_t>(t.rows.size());
    const std::int64_t written = (*sql.one("SELECT COUNT(*) AS n FROM " + quoted(t.name)))["n"].get<std::int64_t>();
    if (written != expected)
      throw BackupError("The restore of " + t.name + " wrote " + std::to_string(written) + " records instead of " +
                        std::to_string(expected) + "; nothing was restored.");
    out.counts[t.name] = written;
    out.total += written;
  }
  auto farm = farms.thisPcFarm();
  if (!farm || farm->farmId != backup.farmId)
    throw BackupError("The restored farm could not be read back; nothing was restored.");
  out.farm = *farm;
  return out;
}

json restoredJson(const Restored& r) {
  json counts = json::object();
  for (const auto& [name, n] : r.counts) counts[name] = n;
  return json{{"farm", farm::toJson(r.farm)}, {"counts", counts}, {"total", r.total}};
}

}  // namespace velmora::backup
