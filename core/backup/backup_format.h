#pragma once
// What a backup file is called and how backups are ordered, kept and
// scheduled. Dates of backups are the PC's local time, as their names are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_service.h"
#include "core/util/clock.h"

namespace velmora::backup {

inline constexpr const char* kFormat = "velmora-desktop-backup";
inline constexpr int kVersion = 1;
inline constexpr int kKeepNewest = 3;
inline constexpr Millis kKeepDays = 14;
inline constexpr int kDefaultHour = 20;
inline constexpr Millis kFirstLookMs = 30'000;
inline constexpr Millis kLookEveryMs = 5 * 60'000;

// The tables a backup never holds, with why.
bool isLeftOut(const std::string& table);

// "velmora-backup-YYYY-MM-DD-HHMM.json.gz" in the PC's local time.
std::string backupFileName(Millis at);

// The local moment a backup's name stands for (plus N − 1 seconds for a
// numbered one); none when the name does not match or is not a real date.
std::optional<Millis> backupNameDate(const std::string& name);

struct DatedBackup {
  std::string name;
  std::uint64_t size;
  Millis date;
};

// The dated backups, newest first; the same date: the later name first.
std::vector<DatedBackup> inBackupOrder(const std::vector<files::BackupEntry>& list);

// Names to prune: past the newest 3, those more than 14 days before `now`.
std::vector<std::string> namesToPrune(const std::vector<DatedBackup>& ordered, Millis now);

// The stored hour: 0 to 23, anything else reads as 20.
int backupHour(const std::optional<int>& stored);

// The last planned time at or before `now`: today at `hour`:00 local, or
// yesterday's when today's is still ahead.
Millis lastPlannedTime(Millis now, int hour);

bool backupDue(const std::vector<DatedBackup>& ordered, Millis now, int hour);

}  // namespace velmora::backup
