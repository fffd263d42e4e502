#pragma once
// Reading a backup file: every check runs, in order, before anything is
// restored; the first failing check answers with its message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/backup/backup_writer.h"
#include "core/util/json.h"

namespace velmora::backup {

struct BackupTable {
  std::string name;                  // a declared table
  std::vector<std::string> columns;  // declared names, "id" first
  json rows;                         // array of arrays of null, text or finite numbers
};

struct CheckedBackup {
  std::string madeAt;
  std::string appVersion;
  std::string farmId;
  std::string farmName;
  std::vector<BackupTable> tables;  // in the file's order
  std::int64_t records() const;
  // Rows of local_logins whose disabled_at is null, or that have no such column.
  int activeLogins() const;
};

// Throws BackupError with the person's message.
CheckedBackup readBackup(std::string_view gzipBytes);

json previewJson(const CheckedBackup& b);

}  // namespace velmora::backup
