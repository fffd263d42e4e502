#pragma once
// Making, listing and restoring backups: the farm database on one side,
// the backups folder (through the file services) on the other.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/backup/backup_format.h"
#include "core/backup/backup_progress.h"
#include "core/backup/backup_reader.h"
#include "core/backup/backup_restore.h"
#include "core/db/database.h"
#include "core/files/file_service.h"

namespace velmora::backup {

struct MadeBackup {
  std::string name;
  std::string path;
  std::uint64_t size = 0;
  std::int64_t records = 0;
  std::vector<std::string> pruned;
};
json toJson(const MadeBackup& m);

class BackupService {
 public:
  // `progress`, when given, tells the screen what a long run is doing.
  BackupService(db::Database& db, files::FileService& files, const Clock& clock, IdSource& ids, std::string appVersion,
                Progress* progress = nullptr)
      : db_(db), files_(files), clock_(clock), ids_(ids), appVersion_(std::move(appVersion)), progress_(progress) {}

  // Writes one backup into the backups folder, then prunes old ones.
  // Throws BackupError or files::FileError.
  MadeBackup make();
  // The dated backups in backup order.
  std::vector<DatedBackup> list();
  // Reads and checks a backup, then restores it in one write transaction.
  Restored restoreBytes(std::string_view gzipBytes);
  // Every check of a backup, with the reading shown as progress.
  CheckedBackup check(std::string_view gzipBytes);
  Restored restoreFile(const std::string& name);

 private:
  db::Database& db_;
  files::FileService& files_;
  const Clock& clock_;
  IdSource& ids_;
  std::string appVersion_;
  Progress* progress_;
};

}  // namespace velmora::backup
