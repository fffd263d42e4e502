/*
 * Tests Database on a fresh file in a temporary directory. Opening makes the declared tables and
 * keeps the client id across reopenings. An older file gains columns, filled ledger columns and
 * indexes while its rows stay. Local columns stay out of the declaration. Writes commit or roll
 * back as a whole, a read keeps one snapshot while a write commits, and reads refuse writes. Three
 * tests pin table rules: an insert-only table, non-unique indexes and the milk slot query form.
 */
#include "core/db/database.h"

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/db/schema_local.h"
#include "core/testing/temp_farm.h"

namespace velmora::db {

using velmora::testing::TempDir;

TEST(Database, MakesEveryTableAndKeepsItsClientId) {
  TempDir dir;
  std::string clientId;
  {
    Database db(dir.file("velmora.db"));
    EXPECT_EQ(db.tableCount(), 52);
    // The id is read while the first Database is open; closing it at the brace and opening again
    // must give the same 36-character id back from the file.
    clientId = db.clientId();
    EXPECT_EQ(clientId.size(), 36u);
  }
  Database again(dir.file("velmora.db"));
  EXPECT_EQ(again.clientId(), clientId);
}

TEST(Database, OlderFileGainsNewColumnsAndKeepsRows) {
  TempDir dir;
  {
    // A bare Connection writes the file in an older shape, with a column the declaration no longer
    // has, and no schema is applied.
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
    // pta_milk and sex are declared columns the old file lacked; applying the schema adds them and
    // the existing row reads NULL there.
    EXPECT_TRUE((*row)["pta_milk"].is_null());
    EXPECT_TRUE((*row)["sex"].is_null());
    auto idx = sql.one("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?",
                       {sqliteIndexName("animals", "by_tag")});
    EXPECT_TRUE(idx);
  });
}

TEST(Database, OlderLedgerLinesGainTheirDayKindAndPaiseOnOpen) {
  TempDir dir;
  {
    // A file from before the lines carried their own day and paise.
    Connection old(dir.file("velmora.db"), false);
    // Traced on open: l1's debit 1234.56 becomes 123456 paise, and l3's NULL credit becomes 0.
    old.exec("CREATE TABLE fin_entries (id TEXT PRIMARY KEY, farm_id TEXT, entry_date TEXT, kind TEXT)");
    old.exec("CREATE TABLE fin_lines (id TEXT PRIMARY KEY, farm_id TEXT, entry_id TEXT, account_id TEXT, "
             "debit REAL, credit REAL)");
    // l4 points at entry 'gone', which does not exist, so it gets no day or kind, but its paise
    // (10 and 20) are still filled.
    old.exec("INSERT INTO fin_entries VALUES ('e1', 'f1', '2024-03-05', 'money_in'), ('e2', 'f1', '2025-01-31', 'closing')");
    old.exec("INSERT INTO fin_lines VALUES ('l1', 'f1', 'e1', 'a1', 1234.56, 0), ('l2', 'f1', 'e1', 'a2', 0, 1234.56), "
             "('l3', 'f1', 'e2', 'a1', 0.29, NULL), ('l4', 'f1', 'gone', 'a1', 0.1, 0.2)");
  }
  Database db(dir.file("velmora.db"));
  db.read([](Sql& sql) {
    const json want = json::array({
        {{"id", "l1"}, {"entry_date", "2024-03-05"}, {"entry_kind", "money_in"}, {"debit_p", 123456}, {"credit_p", 0}},
        {{"id", "l2"}, {"entry_date", "2024-03-05"}, {"entry_kind", "money_in"}, {"debit_p", 0}, {"credit_p", 123456}},
        // 0.29 * 100 is 28.999… in binary; the paise are still 29.
        {{"id", "l3"}, {"entry_date", "2025-01-31"}, {"entry_kind", "closing"}, {"debit_p", 29}, {"credit_p", 0}},
        // A line whose entry is missing keeps no day, so no statement reads it.
        {{"id", "l4"}, {"entry_date", nullptr}, {"entry_kind", nullptr}, {"debit_p", 10}, {"credit_p", 20}},
    });
    EXPECT_EQ(sql.all("SELECT id, entry_date, entry_kind, debit_p, credit_p FROM fin_lines ORDER BY id"), want);
    for (const char* index : {"fin_lines__by_account_day", "fin_lines__by_party_day", "fin_lines__unfilled"})
      EXPECT_TRUE(sql.one("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?", {index})) << index;
  });
}

// No database is opened here; only the declaration is checked, first by its exact fin_lines column
// list, then by asserting that no local column shares a declared column's name.
TEST(Database, LocalColumnsStayOutOfTheDeclaration) {
  // Backups, exports and peers walk the declaration; the local columns
  // must never reach them.
  EXPECT_EQ(fullColumnList(*findTable("fin_lines")),
            (std::vector<std::string>{"id", "farm_id", "entry_id", "line_no", "account_id", "party_id", "animal_id",
                                      "debit", "credit", "quantity", "unit", "note"}));
  for (const auto& l : localColumns())
    for (const auto& c : l.columns)
      for (const auto& declared : findTable(l.table)->columns) EXPECT_NE(c.name, declared.name) << l.table;
}

// The insert is accepted, but the rows land in the queue table and the declared table stays empty.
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

// Two animals with the same tag_id both commit, so the by_tag index must not be unique.
TEST(Database, NoUniquenessBeyondThePrimaryKey) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) {
    sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a1', 'f', 'T-1')");
    sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a2', 'f', 'T-1')");
  });
  db.read([](Sql& sql) { EXPECT_EQ(sql.all("SELECT id FROM animals").size(), 2u); });
}

// Both inserts ran before the throw; write rolls the whole transaction back and rethrows the same
// exception.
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

// The write inside the read runs on the writer connection, not the reader, so it commits while the
// reader's transaction is still open. The reader's second statement still sees one row; only a
// later read sees two.
TEST(Database, ReadSeesOneStateWhileAWriteCommits) {
  TempDir dir;
  Database db(dir.file("velmora.db"));
  db.write([](Sql& sql) { sql.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a1', 'f', 'T-1')"); });
  db.read([&](Sql& sql) {
    EXPECT_EQ(sql.all("SELECT id FROM animals").size(), 1u);
    db.write([](Sql& w) { w.run("INSERT INTO animals (id, farm_id, tag_id) VALUES ('a2', 'f', 'T-2')"); });
    EXPECT_EQ(sql.all("SELECT id FROM animals").size(), 1u) << "the second statement saw a later commit";
  });
  db.read([](Sql& sql) { EXPECT_EQ(sql.all("SELECT id FROM animals").size(), 2u); });
}

// A read's Sql rejects INSERT with a DbError carrying exactly this message.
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

// m1 has a NULL session and m2 has 'morning'; COALESCE maps the NULL to 'morning', so the query
// finds both rows.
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
