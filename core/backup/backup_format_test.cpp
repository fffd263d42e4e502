/*
 * Tests the backup naming, ordering, pruning and scheduling rules with TZ set to UTC in SetUp, so
 * local times equal the UTC moments built from kDec13.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/backup/backup_format.h"

namespace velmora::backup {
namespace {

constexpr Millis kHour = 3600 * 1000;
constexpr Millis kDay = 24 * kHour;
// 2025-12-13T00:00:00Z
constexpr Millis kDec13 = 1765584000000;

// Local time is UTC here, so names and moments line up plainly.
class BackupFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(BackupFormat, NamesAndTheirDates) {
  // Seconds and milliseconds are dropped: 20:05 and 999 ms gives the 2005 file.
  EXPECT_EQ(backupFileName(kDec13 + 20 * kHour + 5 * 60000 + 999), "velmora-backup-2025-12-13-2005.json.gz");
  // The refused names cover a day past the month's end, month 13, hour 24, minute 60, a
  // three-digit number and a missing .gz.
  const std::vector<std::pair<std::string, std::optional<Millis>>> cases = {
      {"velmora-backup-2025-12-13-2005.json.gz", kDec13 + 20 * kHour + 5 * 60000},
      {"velmora-backup-2025-12-13-2005-2.json.gz", kDec13 + 20 * kHour + 5 * 60000 + 1000},
      {"velmora-backup-2025-04-31-2005.json.gz", std::nullopt},
      {"velmora-backup-2025-13-01-2005.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-2400.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-2060.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-2005-100.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-2005.json", std::nullopt},
  };
  for (const auto& [name, date] : cases) EXPECT_EQ(backupNameDate(name), date) << name;
}

TEST_F(BackupFormat, OrderNumberedSecondFirstAndUndatedLeftOut) {
  // The 31 April name has no date and is dropped. The -2 name is one second later than its plain
  // twin, so it leads.
  const auto ordered = inBackupOrder({{"velmora-backup-2025-12-13-2005.json.gz", 1},
                                      {"velmora-backup-2025-04-31-2005.json.gz", 1},
                                      {"velmora-backup-2025-12-13-2005-2.json.gz", 1},
                                      {"velmora-backup-2025-12-12-2000.json.gz", 1}});
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].name, "velmora-backup-2025-12-13-2005-2.json.gz");
  EXPECT_EQ(ordered[1].name, "velmora-backup-2025-12-13-2005.json.gz");
  EXPECT_EQ(ordered[2].name, "velmora-backup-2025-12-12-2000.json.gz");
}

TEST_F(BackupFormat, PruneKeepsNewestThreeAndLastFourteenDays) {
  std::vector<files::BackupEntry> twenty;
  for (int d = 1; d <= 20; ++d) {
    char name[64];
    std::snprintf(name, sizeof name, "velmora-backup-2025-11-%02d-2000.json.gz", d);
    twenty.push_back({name, 1});
  }
  const Millis now = kDec13 + 20 * kHour;  // 13 Dec 20:00
  const auto pruned = namesToPrune(inBackupOrder(twenty), now);
  // Newest 3 are 18–20 Nov; 14 days before now is 29 Nov 20:00, so all others go.
  EXPECT_EQ(pruned.size(), 17u);
  EXPECT_EQ(pruned.front(), "velmora-backup-2025-11-17-2000.json.gz");
  std::vector<files::BackupEntry> recent;
  for (int d = 1; d <= 6; ++d) {
    char name[64];
    std::snprintf(name, sizeof name, "velmora-backup-2025-12-%02d-2000.json.gz", d);
    recent.push_back({name, 1});
  }
  // All six are within 14 days of 13 Dec 20:00, so none are pruned, even those past the newest
  // three.
  EXPECT_TRUE(namesToPrune(inBackupOrder(recent), now).size() == 0u);
  // Two backups are fewer than the three kept, so their age does not matter.
  EXPECT_TRUE(namesToPrune(inBackupOrder({twenty[0], twenty[1]}), now).empty());
}

TEST_F(BackupFormat, DueAfterTheHourOnly) {
  const auto yesterday21 = inBackupOrder({{"velmora-backup-2025-12-12-2100.json.gz", 1}});
  // At 19:00 the last planned time is 12 Dec 20:00. The 21:00 backup is after it, so nothing is
  // due.
  EXPECT_FALSE(backupDue(yesterday21, kDec13 + 19 * kHour, 20));
  // At 20:05 the planned time is 13 Dec 20:00, which is later than the backup, so one is due.
  EXPECT_TRUE(backupDue(yesterday21, kDec13 + 20 * kHour + 5 * 60000, 20));
  EXPECT_TRUE(backupDue({}, kDec13, 20));
  EXPECT_EQ(lastPlannedTime(kDec13 + 19 * kHour, 20), kDec13 - 4 * kHour);
  EXPECT_EQ(backupHour(std::nullopt), 20);
  // 24 and -1 are outside the 0 to 23 range, so they read as the default 20.
  EXPECT_EQ(backupHour(24), 20);
  EXPECT_EQ(backupHour(-1), 20);
  EXPECT_EQ(backupHour(0), 0);
}

}  // namespace
}  // namespace velmora::backup
