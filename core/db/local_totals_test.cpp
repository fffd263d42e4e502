// The milk day totals kept by triggers agree with a fresh sum of the
// records under the slot rule, whatever is written: several rows in one
// slot, rows without a time, an animal or litres, rows moved to another day
// and rows taken away. (The books' totals are checked with the ledger's
// own random entries.)
#include "core/db/local_totals.h"

#include <gtest/gtest.h>

#include <random>

#include "core/db/database.h"
#include "core/milk/milk_rules.h"
#include "core/testing/temp_farm.h"

namespace velmora::db {

using velmora::testing::TempDir;

namespace {

// Days where the kept totals and a fresh sum disagree, as text.
std::string milkDrift(Sql& sql) {
  const std::string fresh =
      std::string("SELECT r.farm_id, r.date AS day, COALESCE(SUM(CAST(ROUND(r.volume_liters * 100) AS INTEGER)), 0) "
                  "AS h, COUNT(DISTINCT r.animal_id) AS n FROM milk_records r WHERE ") +
      milk::kSlotWinner + " GROUP BY r.farm_id, r.date";
  std::string out;
  for (const auto& r : sql.all("SELECT * FROM (SELECT farm_id, day, hundredths, animals FROM milk_day_totals "
                               "WHERE hundredths <> 0 OR animals <> 0 EXCEPT " + fresh +
                               ") UNION ALL SELECT * FROM (" + fresh +
                               " EXCEPT SELECT farm_id, day, hundredths, animals FROM milk_day_totals)"))
    out += r.dump() + "\n";
  return out;
}

Value maybe(std::mt19937& rng, Value v) { return rng() % 8 == 0 ? Value() : v; }

}  // namespace

TEST(MilkDayTotals, AgreeWithAFreshSumAfterRandomWrites) {
  for (unsigned seed : {3u, 11u, 509u}) {
    TempDir dir;
    Database db(dir.file("velmora.db"));
    std::mt19937 rng(seed);
    int next = 0;
    db.write([&](Sql& sql) {
      for (int step = 0; step < 400; ++step) {
        const std::string id = "m" + std::to_string(rng() % 60);
        const std::string day = "2026-03-0" + std::to_string(1 + rng() % 3);
        const int op = static_cast<int>(rng() % 6);
        if (op == 0) {
          sql.run("DELETE FROM milk_records WHERE id = ?", {id});
        } else if (op == 1) {
          // Moved to another day, slot or time, or its litres corrected.
          sql.run("UPDATE milk_records SET date = ?, session = ?, created_at = ?, volume_liters = ? WHERE id = ?",
                  {day, maybe(rng, rng() % 2 ? "morning" : "evening"), maybe(rng, "t" + std::to_string(rng() % 4)),
                   maybe(rng, 0.25 * (rng() % 80)), id});
        } else {
          // Few animals and times, so slots often hold more than one row.
          sql.run("INSERT OR IGNORE INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, "
                  "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {"m" + std::to_string(next++ % 60), rng() % 10 ? "f1" : "f2", maybe(rng, "a" + std::to_string(rng() % 4)),
                   day, maybe(rng, rng() % 2 ? "morning" : "evening"), maybe(rng, 0.005 + 0.37 * (rng() % 50)),
                   maybe(rng, "t" + std::to_string(rng() % 4))});
        }
        if (step % 50 == 49) ASSERT_EQ(milkDrift(sql), "") << "seed " << seed << " step " << step;
      }
      EXPECT_GT(sql.one("SELECT COUNT(*) AS n FROM (SELECT 1 FROM milk_records GROUP BY animal_id, date, session "
                        "HAVING COUNT(*) > 1)")->at("n").get<int>(), 0) << "no slot ever held two rows";
      // Worked out again from scratch, the totals are the same.
      rebuildLocalTotals(sql);
      EXPECT_EQ(milkDrift(sql), "");
    });
  }
}

TEST(MilkDayTotals, AFileFromBeforeGetsThemOnOpen) {
  TempDir dir;
  {
    Database db(dir.file("velmora.db"));
    db.write([](Sql& sql) {
      sql.run("INSERT INTO milk_records (id, farm_id, animal_id, date, volume_liters, created_at) "
              "VALUES ('m1', 'f1', 'a1', '2026-03-01', 7.5, 't1'), ('m2', 'f1', 'a1', '2026-03-01', 9, 't2')");
      // A build before the totals knew nothing of them.
      sql.run("DROP TRIGGER totals__milk_day_totals_insert_alone");
      sql.run("DELETE FROM milk_day_totals");
      sql.run("DELETE FROM _velmora_meta WHERE key = 'local_totals'");
    });
  }
  Database db(dir.file("velmora.db"));
  db.read([](Sql& sql) {
    auto row = sql.one("SELECT hundredths, animals FROM milk_day_totals WHERE farm_id = 'f1' AND day = '2026-03-01'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["hundredths"], 750) << "the older row of the slot counts";
    EXPECT_EQ((*row)["animals"], 1);
  });
}

}  // namespace velmora::db
