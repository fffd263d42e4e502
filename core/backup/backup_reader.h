#pragma once
// Reading a backup file: every check runs, in order, before anything is
// restored; the first failing check answers with its message. The file is
// read as a stream, one record at a time: only what the checks and the
// preview need is kept, never the records themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/backup/backup_writer.h"
#include "core/util/json.h"

namespace velmora::backup {

// Decompressed text is bounded so a small file cannot unpack without end.
inline constexpr std::size_t kMaxTextBytes = std::size_t{4} * 1024 * 1024 * 1024;

inline constexpr const char* kDamaged = "This is not a Velmora backup, or the file is damaged.";

struct BackupTable {
  std::string name;                  // a declared table
  std::vector<std::string> columns;  // declared names, "id" first
  std::int64_t rows = 0;             // records, each of null, text or finite numbers
  int rowsSerial = -1;               // which rows member of the file holds them (see walkBackup)
};

struct CheckedBackup {
  std::string madeAt;
  std::string appVersion;
  std::string farmId;
  std::string farmName;
  std::vector<BackupTable> tables;  // in the file's order
  // Rows of local_logins whose disabled_at is null, or that have no such column.
  int logins = 0;
  std::int64_t records() const;
  int activeLogins() const { return logins; }
};

// Throws BackupError with the person's message.
CheckedBackup readBackup(std::string_view gzipBytes);

json previewJson(const CheckedBackup& b);

}  // namespace velmora::backup
