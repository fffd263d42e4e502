#pragma once
// Putting a checked backup into an empty farm database, inside the
// caller's one write transaction: any refusal rolls all of it back.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/backup/backup_progress.h"
#include "core/backup/backup_reader.h"
#include "core/db/sql.h"
#include "core/farm/farm_service.h"

namespace velmora::backup {

struct Restored {
  farm::ThisPcFarm farm;
  std::map<std::string, std::int64_t> counts;
  std::int64_t total = 0;
};

// Streams the records of `gzipBytes`, which `readBackup` turned into
// `backup`, into the database one at a time. Throws BackupError; SQL holds
// only declared table and column names, and every value is bound.
// `progress` hears of each table inserted.
Restored restoreBackup(db::Sql& sql, const CheckedBackup& backup, std::string_view gzipBytes, const Clock& clock,
                       IdSource& ids, const ProgressFn& progress = {});

json restoredJson(const Restored& r);

}  // namespace velmora::backup
