/*
 * Tests progress from both ends. Progress alone: a task's steps show, they vanish when its Task
 * handle is destroyed, and a newer task wins over an older one. Backup writing, restoring and the
 * service: their table counters run from zero up to the table total one step at a time, and
 * nothing is left showing after a run, whether it succeeds or throws.
 */
#include "core/backup/backup_progress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/backup/backup_service.h"
#include "core/files/test_places.h"
#include "core/testing/temp_farm.h"

namespace velmora::backup {
namespace {

using velmora::testing::TempDir;
using velmora::testing::TestCore;
using Calls = std::vector<std::pair<int, int>>;

TEST(BackupProgress, ATaskShowsItsStepsAndClearsWhenItEnds) {
  Progress p;
  EXPECT_EQ(toJson(p.now()), json({{"task", nullptr}}));
  {
    auto task = p.begin("restore", "reading");
    EXPECT_EQ(p.now()->step, "reading");
    task.counter("writing")(3, 50);
    EXPECT_EQ(toJson(p.now()), json({{"task", "restore"}, {"step", "writing"}, {"done", 3}, {"total", 50}}));
  }
  EXPECT_FALSE(p.now());
}

// A second task replaces the first on the screen; the first one ending (or
// reporting late) must not wipe out or overwrite the second.
TEST(BackupProgress, TheNewerTaskSpeaks) {
  Progress p;
  // The first Task sits in a unique_ptr so it can be destroyed partway through, after the second
  // task has begun.
  auto first = std::make_unique<Progress::Task>(p.begin("backup", "writing"));
  auto second = p.begin("copy", "copying");
  first->step("writing", 9, 50);
  EXPECT_EQ(p.now()->task, "copy");
  // Still 0: the late step came from the replaced task's serial, not the current one, so update
  // ignored it.
  EXPECT_EQ(p.now()->done, 0);
  first.reset();
  ASSERT_TRUE(p.now());
  EXPECT_EQ(p.now()->task, "copy");
}

struct Farm {
  TempDir docs;
  files::testing::TestPlaces places{docs.path()};
  files::FileService files{places};
  Progress progress;
  TestCore core;
  BackupService service{*core.core().database(), files, core.clock, core.ids, "1.2.3", &progress};
};

// Checks a counter's whole run. The first call is (0, total) with total above zero, each later
// done is one more than the one before, and the last call is (total, total). For 3 tables that is
// (0,3), (1,3), (2,3), (3,3).
void expectCountsUpToTheLast(const Calls& calls) {
  ASSERT_FALSE(calls.empty());
  const int total = calls.front().second;
  EXPECT_GT(total, 0);
  EXPECT_EQ(calls.front().first, 0);
  EXPECT_EQ(calls.back(), std::make_pair(total, total));
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].first, calls[i - 1].first + 1);
}

TEST(BackupProgress, MakingAndRestoringCountTheTables) {
  Farm from;
  ASSERT_EQ(from.core.createFarm().status, 200);
  Calls written;
  const BackupBytes bytes = writeBackupBytes(from.core.core().database()->path(), "1.2.3", from.core.clock.nowMillis(),
                                             [&](int d, int t) { written.emplace_back(d, t); });
  expectCountsUpToTheLast(written);
  const CheckedBackup checked = readBackup(bytes.gzip);
  // The count ends at the number of tables the reader later finds in the same bytes.
  EXPECT_EQ(written.back().first, static_cast<int>(checked.tables.size()));

  Farm to;
  Calls restored;
  to.core.core().database()->write([&](db::Sql& sql) {
    restoreBackup(sql, checked, bytes.gzip, to.core.clock, to.core.ids, [&](int d, int t) { restored.emplace_back(d, t); });
  });
  expectCountsUpToTheLast(restored);
  // Restoring counts the same tables, ending at the checked table count.
  EXPECT_EQ(restored.back().first, static_cast<int>(checked.tables.size()));
}

// The service's own runs leave nothing showing, whether they succeed or fail.
TEST(BackupProgress, RunsOfTheServiceClearWhenDone) {
  Farm from;
  ASSERT_EQ(from.core.createFarm().status, 200);
  const MadeBackup made = from.service.make();
  EXPECT_FALSE(from.progress.now());
  Farm to;
  // A restore that throws on bytes that are not a backup must leave nothing showing either.
  EXPECT_THROW(to.service.restoreBytes("not a backup"), BackupError);
  EXPECT_FALSE(to.progress.now());
  EXPECT_EQ(to.service.restoreBytes(from.files.backupRead(made.name)).farm.name, "Green Acres");
  EXPECT_FALSE(to.progress.now());
}

}  // namespace
}  // namespace velmora::backup
