/*
 * Joins the backup format code to the database and the backups folder. make writes the database
 * out, saves the file under a name taken from the same moment, then prunes old backups. check
 * reads and verifies the bytes. restoreBytes verifies them and then writes the records inside a
 * single database write transaction. When a Progress is given, each run opens a task and steps it.
 */
#include "core/backup/backup_service.h"

#include "core/files/file_error.h"

namespace velmora::backup {

json toJson(const MadeBackup& m) {
  return json{{"name", m.name}, {"path", m.path}, {"size", m.size}, {"records", m.records}, {"pruned", m.pruned}};
}

MadeBackup BackupService::make() {
  // One moment gives both made_at and the file name.
  const Millis now = clock_.nowMillis();
  std::optional<Progress::Task> task;
  if (progress_) task.emplace(progress_->begin("backup", "writing"));
  BackupBytes bytes = writeBackupBytes(db_.path(), appVersion_, now, task ? task->counter("writing") : ProgressFn());
  if (task) task->step("saving");
  MadeBackup out;
  out.path = files_.backupWrite(backupFileName(now), bytes.gzip);
  // Keeps the text after the last '/', so "dir/b.json.gz" gives "b.json.gz". With no slash, npos +
  // 1 wraps to 0 and the whole path is kept.
  out.name = out.path.substr(out.path.find_last_of('/') + 1);
  out.size = bytes.gzip.size();
  out.records = bytes.records;
  // Pruning runs after the new file is written, so list() already includes it when namesToPrune
  // chooses.
  for (const auto& name : namesToPrune(list(), now)) {
    try {
      files_.backupDelete(name);
      out.pruned.push_back(name);
    } catch (const files::FileError&) {
      // A backup that cannot be deleted stays; the next backup tries again.
    }
  }
  return out;
}

std::vector<DatedBackup> BackupService::list() { return inBackupOrder(files_.backupList()); }

// Reading is counted in KiB of the file, so a file of any size the folder
// takes fits the report's numbers.
static std::function<void(std::size_t, std::size_t)> readingCounter(std::optional<Progress::Task>& task) {
  if (!task) return {};
  // With 5 MiB read of 300 MiB, this reports 5120 of 307200. The lambda captures the optional task
  // by reference, and the caller's local task outlives the read.
  return [&task](std::size_t read, std::size_t total) { task->step("reading", static_cast<int>(read / 1024), static_cast<int>(total / 1024)); };
}

CheckedBackup BackupService::check(std::string_view gzipBytes) {
  std::optional<Progress::Task> task;
  if (progress_) task.emplace(progress_->begin("restore", "reading"));
  return readBackup(gzipBytes, readingCounter(task));
}

Restored BackupService::restoreBytes(std::string_view gzipBytes) {
  std::optional<Progress::Task> task;
  if (progress_) task.emplace(progress_->begin("restore", "reading"));
  const CheckedBackup checked = readBackup(gzipBytes, readingCounter(task));
  // Writing is counted in tables: it starts at 0 of the number of tables the checked backup holds.
  if (task) task->step("writing", 0, static_cast<int>(checked.tables.size()));
  Restored out;
  const ProgressFn counter = task ? task->counter("writing") : ProgressFn();
  // The same bytes are passed again, so restoreBackup streams the records a second time inside the
  // transaction. Any throw there rolls back the whole restore.
  db_.write([&](db::Sql& sql) { out = restoreBackup(sql, checked, gzipBytes, clock_, ids_, counter); });
  return out;
}

Restored BackupService::restoreFile(const std::string& name) { return restoreBytes(files_.backupRead(name)); }

}  // namespace velmora::backup
