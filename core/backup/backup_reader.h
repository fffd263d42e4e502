#pragma once
// Reading a backup file: every check runs, in order, before anything is
// restored; the first failing check answers with its message. The file is
// read as a stream, one record at a time: only what the checks and the
// preview need is kept, never the records themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backup/backup_writer.h"
#include "core/util/json.h"

namespace velmora::backup {

// Decompressed text is bounded so a small file cannot unpack without end.
// The large farm of the benchmarks unpacks to about a tenth of this, so a
// farm several times its size still fits; reading stops as soon as the
// text passes it.
inline constexpr std::size_t kMaxTextBytes = std::size_t{768} * 1024 * 1024;
inline constexpr const char* kTooLarge =
    "This file unpacks to more than any farm's backup (768 MiB), so it was not read. It is not a Velmora backup, or "
    "it is damaged.";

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

// Throws BackupError with the person's message. `onRead`, when given, is
// told the compressed bytes read so far and their total.
CheckedBackup readBackup(std::string_view gzipBytes,
                         const std::function<void(std::size_t read, std::size_t total)>& onRead = {});

json previewJson(const CheckedBackup& b);

}  // namespace velmora::backup
