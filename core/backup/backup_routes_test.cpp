/*
 * Drives the backup routes through test cores. The first core makes and lists a backup and sets
 * the hour. A second core, still on the set-up screen, previews and restores that backup by name.
 * A last case checks that a large uploaded body reaches preview and restore while other routes
 * refuse it as too large.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/testing/temp_farm.h"

namespace velmora::backup {
namespace {

using velmora::testing::TempDir;
using velmora::testing::TestCore;

// The routes write under XDG_DOCUMENTS_DIR, here a temporary folder.
TEST(BackupRoutes, MakeListRestoreFromTheSetUpScreen) {
  TempDir docs;
  // Set before either core is built, so both resolve the same documents folder and the fresh core
  // finds the first one's backup by name.
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  TestCore from;
  ASSERT_EQ(from.createFarm().status, 200);
  auto made = from.call("POST", "/api/app/backups");
  ASSERT_EQ(made.status, 200) << made.body.dump();
  auto list = from.call("GET", "/api/app/backups");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["backups"][0]["name"], made.body["name"]);
  // 20 is the hour a newly created farm reports before any change.
  EXPECT_EQ(list.body["hour"], 20);
  // 24 is one past the allowed range of 0 to 23.
  EXPECT_EQ(from.call("POST", "/api/app/backups/hour", json{{"hour", 24}}).body["error"], "Choose an hour from 0 to 23.");
  EXPECT_EQ(from.call("POST", "/api/app/backups/hour", json{{"hour", 6}}).body["hour"], 6);
  // Nothing runs between requests, so nothing shows as running.
  EXPECT_EQ(from.call("GET", "/api/app/backups/progress").body, json({{"task", nullptr}}));

  // This core has no farm, so requireBackupRight lets every route through without anyone signed
  // in.
  TestCore fresh;
  EXPECT_EQ(fresh.call("GET", "/api/app/status").body["phase"], "setup");
  auto preview = fresh.call("POST", "/api/app/backups/preview", json{{"name", made.body["name"]}});
  ASSERT_EQ(preview.status, 200) << preview.body.dump();
  EXPECT_EQ(preview.body["farm"]["name"], "Green Acres");
  auto restored = fresh.call("POST", "/api/app/backups/restore", json{{"name", made.body["name"]}});
  ASSERT_EQ(restored.status, 200) << restored.body.dump();
  EXPECT_EQ(fresh.call("GET", "/api/app/status").body["phase"], "ready");
  // After the first restore the farm exists, so restoring again is refused. The BackupError
  // arrives as a 400 carrying its message.
  auto again = fresh.call("POST", "/api/app/backups/restore", json{{"name", made.body["name"]}});
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.body["error"], "This computer already has a farm. A backup is restored only on a new install.");
}

}  // namespace
}  // namespace velmora::backup

namespace velmora::backup {
namespace {

// A backup chosen on the set-up screen comes as the body itself, and may be
// far larger than any other request.
TEST(BackupRoutes, AnUploadedBackupMayBeLargerThanOtherBodies) {
  velmora::testing::TestCore fresh;
  // 33 MiB of 'x' is not gzip. Preview and restore therefore refuse it as a damaged backup with
  // 400, which shows the body got past the size limit.
  const std::string big(33u * 1024 * 1024, 'x');
  auto upload = [&](const std::string& path) {
    api::Request r = api::requestFromUrl("POST", path, big);
    r.contentType = "application/gzip";
    return fresh.core().handle(r);
  };
  for (const char* path : {"/api/app/backups/preview", "/api/app/backups/restore"}) {
    const api::Response r = upload(path);
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(json::parse(r.body)["error"], "This is not a Velmora backup, or the file is damaged.") << path;
  }
  // The same body sent to any other route is refused with 413 before it is handled.
  EXPECT_EQ(upload("/api/app/farm").status, 413);
  EXPECT_EQ(upload("/api/app/backups/hour").status, 413);
}

}  // namespace
}  // namespace velmora::backup
