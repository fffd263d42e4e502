#include "core/db/database.h"

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/testing/temp_farm.h"

namespace velmora::db {

using velmora::testing::TempDir;

TEST(Database, MakesEveryTableAndKeepsItsClientId) {
  TempDir dir;
  std::string clientId;
  {
    Database db(dir.file("velmora.db"));
    EXPECT_EQ(db.tableCount(), 52);
    clientId = db.clientId();
    EXPECT_EQ(clientId.size(), 36u);
  }
  Database again(dir.file("velmora.db"));
  EXPECT_EQ(again.clientId(), clientId);
}

TEST(Database, OlderFileGainsNewColumnsAndKeepsRows) {
  TempDir dir;
  {
    Connection old(dir.file("velmora.db"), false);
    old.exec("CREATE TABLE animals (id TEXT PRIMARY KEY, farm_id TEXT, tag_id TEXT, retired_col TEXT)");
    old.exec("INSERT INTO animals (id, farm_id, tag_id, retired_col) VALUES ('a1', 'f1', 'T-1', 'kept')");
  }
  Database db(dir.file("velmora.db"));
  db.read([](Sql& sql) {
    auto row = sql.one("SELECT * FROM animals WHERE id = 'a1'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["tag_id"], "T-1");
    EXPECT_EQ((*row)["retired_col"], "kept") << "nothing is ever dropped";
    EXPECT_TRUE((*row)["pta_milk"].is_null());
    EXPECT_TRUE((*row)["sex"].is_null());
    auto idx = sql.one("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?",
                       {sqliteIndexName("animals", "by_tag")});
    EXPECT_TRUE(idx);
  });
}

TEST(Database, InsertOnlyTableReadsBackEmpty) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    sql.run("INSERT INTO offline_commands (id, kind, payload) VALUES ('c1', 'handler_call', '{}')");
  });
  db.read([](Sql& sql) {
    EXPECT_TRUE(sql.all("SELECT * FROM offline_commands").empty());
    EXPECT_EQ(sql.all("SELECT * FROM _velmora_queue_offline_commands").size(), 1u) << "the insert is queued";
  });
}

TEST(Database, NoUniquenessBeyondThePrimaryKey) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a1', 'f', 'T-1')");
    sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a2', 'f', 'T-1')");
  });
  db.read([](Sql& sql) { EXPECT_EQ(sql.all("SELECT id FROM animals").size(), 2u); });
}

TEST(Database, FailingWriteRollsBackEveryRow) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  EXPECT_THROW(db.write([](Sql& sql) {
    sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a1', 'f', 'T-1')");
    sql.run("INSERT INTO animal_weights (id, animal_id, kg) VALUES ('w1', 'a1', 300)");
    throw std::runtime_error("refused later in the request");
  }),
               std::runtime_error);
  db.read([](Sql& sql) {
    EXPECT_TRUE(sql.all("SELECT id FROM animals").empty());
    EXPECT_TRUE(sql.all("SELECT id FROM animal_weights").empty());
  });
}

TEST(Database, ReadsRefuseWrites) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.read([](Sql& sql) {
    try {
      sql.run("INSERT INTO animals (id) VALUES ('x')");
      FAIL() << "a read wrote";
    } catch (const DbError& e) {
      EXPECT_STREQ(e.what(), "Writes must run in a transaction.");
    }
  });
}

TEST(Database, MilkSlotTreatsNullSessionAsMorning) {
  // The slot index holds both rows; matching NULL to morning is the milk
  // service's rule, which this query form must express.
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    sql.run("INSERT INTO milk_records (id, animal_id, date, session) VALUES ('m1', 'a', '2025-01-01', NULL)");
    sql.run("INSERT INTO milk_records (id, animal_id, date, session) VALUES ('m2', 'a', '2025-01-01', 'morning')");
  });
  db.read([](Sql& sql) {
    auto rows = sql.all(
        "SELECT id FROM milk_records WHERE animal_id = ? AND date = ? AND COALESCE(session, 'morning') = ?",
        {"a", "2025-01-01", "morning"});
    EXPECT_EQ(rows.size(), 2u);
  });
}

}  // namespace velmora::db
