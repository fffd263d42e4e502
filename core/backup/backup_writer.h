#pragma once
// Turns the farm database into the bytes of one backup file: the JSON
// document streamed table by table into the gzip compressor, all of it read
// inside one read transaction so the file is one moment of the farm.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/backup/backup_progress.h"
#include "core/util/clock.h"

namespace velmora::backup {

// A refusal of making, reading or restoring a backup; what() is the whole
// message for the person.
class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BackupBytes {
  std::string gzip;
  std::int64_t records = 0;
};

// Reads the database file at `dbPath` (its own read-only connection);
// `progress` hears of each table written.
BackupBytes writeBackupBytes(const std::string& dbPath, const std::string& appVersion, Millis madeAt,
                             const ProgressFn& progress = {});

}  // namespace velmora::backup
