/*
 * Names, dates, orders, prunes and schedules backups by the PC's local time. A backup's date is
 * read back from its file name, inBackupOrder sorts the dated ones newest first, and namesToPrune
 * and backupDue both work on that sorted list.
 */
#include "core/backup/backup_format.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>

namespace velmora::backup {

namespace {

std::tm localTm(Millis at) {
  std::time_t t = static_cast<std::time_t>(at / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The moment of a local date and time, or none when it is not a real one
// (31 April, hour 24): mktime would quietly carry it over.
std::optional<Millis> localMoment(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_isdst = -1;
  // tm_isdst -1 lets mktime choose daylight saving. The fields it normalised are then compared
  // with the input, so 31 April, which becomes 1 May, is refused.
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  if (tm.tm_year != y - 1900 || tm.tm_mon != mo - 1 || tm.tm_mday != d || tm.tm_min != mi) return std::nullopt;
  // Hour 24 already fails the day check. The range test covers the hour itself, which is not
  // compared after mktime.
  if (h < 0 || h > 23) return std::nullopt;
  return static_cast<Millis>(t) * 1000;
}

}  // namespace

bool isLeftOut(const std::string& table) {
  // offline_commands: "the phone's queue of commands to send; written only, it cannot be read back"
  // upload_quarantine: "changes a syncing device could not send; a PC on its own sends nothing"
  return table == "offline_commands" || table == "upload_quarantine";
}

std::string backupFileName(Millis at) {
  std::tm tm = localTm(at);
  char buf[64];
  std::snprintf(buf, sizeof buf, "velmora-backup-%04d-%02d-%02d-%02d%02d.json.gz", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}

std::optional<Millis> backupNameDate(const std::string& name) {
  static const std::regex pattern(R"(velmora-backup-(\d{4})-(\d{2})-(\d{2})-(\d{2})(\d{2})(?:-(\d{1,2}))?\.json\.gz)");
  std::smatch m;
  if (!std::regex_match(name, m, pattern)) return std::nullopt;
  auto num = [&](int i) { return std::stoi(m[i].str()); };
  auto at = localMoment(num(1), num(2), num(3), num(4), num(5));
  if (!at) return std::nullopt;
  // So a -2 name sorts one second ahead of the plain name of the same minute.
  if (m[6].matched) *at += (num(6) - 1) * 1000;
  return at;
}

std::vector<DatedBackup> inBackupOrder(const std::vector<files::BackupEntry>& list) {
  std::vector<DatedBackup> out;
  for (const auto& e : list)
    if (auto d = backupNameDate(e.name)) out.push_back({e.name, e.size, *d});
  std::sort(out.begin(), out.end(), [](const DatedBackup& a, const DatedBackup& b) {
    if (a.date != b.date) return a.date > b.date;
    return a.name > b.name;
  });
  return out;
}

std::vector<std::string> namesToPrune(const std::vector<DatedBackup>& ordered, Millis now) {
  std::vector<std::string> out;
  // The newest kKeepNewest are kept whatever their age. Past them, a backup older than 14 days
  // (1,209,600,000 ms) is pruned.
  for (std::size_t i = kKeepNewest; i < ordered.size(); ++i)
    if (now - ordered[i].date > kKeepDays * 24 * 3600 * 1000) out.push_back(ordered[i].name);
  return out;
}

int backupHour(const std::optional<int>& stored) {
  return stored && *stored >= 0 && *stored <= 23 ? *stored : kDefaultHour;
}

Millis lastPlannedTime(Millis now, int hour) {
  std::tm tm = localTm(now);
  for (int back = 0; back < 2; ++back) {
    std::tm day = tm;
    // A day of 0 or below is normalised by mktime into the previous month, so the 1st looks back
    // to the last day before it.
    day.tm_mday -= back;
    day.tm_hour = hour;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    Millis at = static_cast<Millis>(std::mktime(&day)) * 1000;
    if (at <= now) return at;
  }
  // Falls back to now if neither today's nor yesterday's hour is at or before it.
  return now;
}

bool backupDue(const std::vector<DatedBackup>& ordered, Millis now, int hour) {
  return ordered.empty() || ordered.front().date < lastPlannedTime(now, hour);
}

}  // namespace velmora::backup
