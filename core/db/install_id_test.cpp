/*
 * Drives InstallId against a settings.json in a temporary directory and a FixedClock, so ids
 * depend only on the given time.
 */
#include "core/db/install_id.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/testing/temp_farm.h"
#include "core/util/ids.h"

namespace velmora::db {

using velmora::testing::TempDir;

TEST(InstallId, IsAVersion7UuidCarryingTheTime) {
  TempDir dir;
  SettingsStore settings(dir.file("settings.json"));
  // UUID v7 puts the millisecond time first in hex, so 0x0123456789AB shows as the prefix
  // "01234567-89ab". Position 14 holds the version 7, and position 19 holds the variant, one of 8,
  // 9, a or b.
  FixedClock clock(0x0123456789ABLL);
  InstallId ids(settings, clock);
  std::string id = ids.get(std::string("db-1"));
  ASSERT_TRUE(isUuid(id));
  EXPECT_EQ(id.substr(0, 13), "01234567-89ab");
  EXPECT_EQ(id[14], '7');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  auto stored = settings.get("velmora.install");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, (json{{"id", id}, {"db", "db-1"}}));
}

TEST(InstallId, KeptForItsDatabaseRenewedForAnother) {
  TempDir dir;
  SettingsStore settings(dir.file("settings.json"));
  FixedClock clock(1000);
  std::string first;
  {
    InstallId ids(settings, clock);
    first = ids.get(std::string("db-1"));
    EXPECT_EQ(ids.get(std::string("db-1")), first);
    EXPECT_EQ(ids.get(std::nullopt), first) << "no client id: the held id serves";
  }
  // The new instance holds nothing, so it finds the stored id, whose db matches db-1.
  InstallId restarted(settings, clock);
  EXPECT_EQ(restarted.get(std::string("db-1")), first);
  // A different client id gets a fresh id, and the stored owner becomes db-2.
  std::string other = restarted.get(std::string("db-2"));
  EXPECT_NE(other, first);
  EXPECT_EQ((*settings.get("velmora.install"))["db"], "db-2");
}

TEST(InstallId, HeldWithoutDatabaseAdoptsTheFirstClientId) {
  TempDir dir;
  SettingsStore settings(dir.file("settings.json"));
  FixedClock clock(1000);
  InstallId ids(settings, clock);
  std::string id = ids.get(std::nullopt);
  EXPECT_EQ(ids.get(std::string("db-9")), id);
  EXPECT_EQ((*settings.get("velmora.install"))["db"], "db-9");
}

TEST(InstallId, BrokenStoredValueCountsAsNone) {
  // The three cases are unparsable text, a value that is not an object, and an id that is not a
  // UUID; each is ignored, and a fresh UUID is made.
  for (const char* text : {"not json", R"({"velmora.install":"x"})", R"({"velmora.install":{"id":"nope","db":"db-1"}})"}) {
    TempDir dir;
    std::ofstream(dir.file("settings.json")) << text;
    SettingsStore settings(dir.file("settings.json"));
    FixedClock clock(1000);
    InstallId ids(settings, clock);
    EXPECT_TRUE(isUuid(ids.get(std::string("db-1")))) << text;
  }
}

}  // namespace velmora::db
