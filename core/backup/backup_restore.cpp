/*
 * Writes a checked backup into a database that holds no farm yet. restoreBackup first refuses if a
 * farm or any farm record exists. It then walks the same gzip bytes a second time with an
 * Inserter, which runs one INSERT per checked table, with local totals paused during the walk and
 * rebuilt after it. Finally each table's written count is compared with the count the first pass
 * gathered, and the farm is read back; any mismatch throws.
 */
#include "core/backup/backup_restore.h"

#include "core/backup/backup_format.h"
#include "core/backup/backup_walk.h"
#include "core/db/local_totals.h"

namespace velmora::backup {

namespace {

// The names quoted here come from the checked lists, which hold the declaration's own spelling.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Text, integers and floats map to their SQL values. Null, and anything else, become an empty
// Value.
db::Value bound(const json& v) {
  if (v.is_string()) return db::Value(v.get<std::string>());
  if (v.is_number_integer()) return db::Value(static_cast<long long>(v.get<std::int64_t>()));
  if (v.is_number_float()) return db::Value(v.get<double>());
  return db::Value();
}

// A table t with columns id and name gives: INSERT INTO "t" ("id", "name") VALUES (?, ?).
std::string insertSql(const BackupTable& t) {
  std::string names, marks;
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    names += (i ? ", " : "") + quoted(t.columns[i]);
    marks += i ? ", ?" : "?";
  }
  return "INSERT INTO " + quoted(t.name) + " (" + names + ") VALUES (" + marks + ")";
}

// Pass two: the checks have passed, so every record it meets in a checked
// table's rows goes in as it completes, through one statement per table.
class Inserter : public BackupEvents {
 public:
  Inserter(db::Sql& sql, const CheckedBackup& backup, const ProgressFn& progress)
      : sql_(sql), backup_(backup), progress_(progress) {
    for (std::size_t i = 0; i < backup.tables.size(); ++i) statements_.push_back(insertSql(backup.tables[i]));
  }

  void root(bool) override {}
  void header(const std::string&, json) override {}
  void tables(bool) override {}
  void table(const std::string&, bool) override {}
  void columns(json) override {}
  // A rows member whose serial matches no checked table, such as a replaced or ignored one, leaves
  // current_ at -1, so its records are skipped.
  void rows(int serial, bool) override {
    current_ = -1;
    for (std::size_t i = 0; i < backup_.tables.size(); ++i)
      if (backup_.tables[i].rowsSerial == serial) current_ = static_cast<int>(i);
  }
  void row(const WalkedRow& r) override {
    if (current_ < 0) return;
    params_.clear();
    for (const auto& v : r.values) params_.push_back(bound(v));
    sql_.run(statements_[current_], params_);
  }
  void rowsEnd(int) override {
    // Only rows members of checked tables advance done, so done ends at the number of tables.
    if (current_ >= 0 && progress_) progress_(++done_, static_cast<int>(backup_.tables.size()));
    current_ = -1;
  }

 private:
  db::Sql& sql_;
  const CheckedBackup& backup_;
  const ProgressFn& progress_;
  std::vector<std::string> statements_;
  db::Params params_;
  int current_ = -1;
  int done_ = 0;
};

}  // namespace

Restored restoreBackup(db::Sql& sql, const CheckedBackup& backup, std::string_view gzipBytes, const Clock& clock,
                       IdSource& ids, const ProgressFn& progress) {
  farm::FarmService farms(sql, clock, ids);
  if (farms.thisPcFarm()) throw BackupError("This computer already has a farm. A backup is restored only on a new install.");
  if (sql.one("SELECT id FROM farms LIMIT 1"))
    throw BackupError("This computer already holds farm records. A backup is restored only on a new install.");
  // The first call reports zero of all tables before any row is written.
  if (progress) progress(0, static_cast<int>(backup.tables.size()));
  Inserter inserter(sql, backup, progress);
  // Totals are worked out once from the written rows, not row by row.
  db::pauseLocalTotals(sql);
  // The same bytes passed every check; failing now means they changed.
  if (walkBackup(gzipBytes, kMaxTextBytes, inserter) != Walked::Whole) throw BackupError(kDamaged);
  // A backup carries declared columns only; what this file keeps beside
  // them is worked out from the records just written.
  db::rebuildLocalTotals(sql);
  Restored out;
  for (const auto& t : backup.tables) {
    // The count must equal the one the first pass gathered, so a changed or partly written table
    // is caught here.
    const std::int64_t written = (*sql.one("SELECT COUNT(*) AS n FROM " + quoted(t.name)))["n"].get<std::int64_t>();
    if (written != t.rows)
      throw BackupError("The restore of " + t.name + " wrote " + std::to_string(written) + " records instead of " +
                        std::to_string(t.rows) + "; nothing was restored.");
    out.counts[t.name] = written;
    out.total += written;
  }
  auto farm = farms.thisPcFarm();
  // Reading the farm back confirms that the rows written make up the farm the header named.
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
