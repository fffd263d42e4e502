// Status changes, exits and deletion, with what they leave in the books.
#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/app/animal_row_owners.h"
#include "core/finance/ledger.h"
#include "core/herd/animal_service.h"
#include "core/herd/herd_test_farm.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;

// Runs fn and returns the status and body of the ApiError it throws. If nothing is thrown, it
// records a test failure and returns {0, null}.
std::pair<int, json> refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const api::ApiError& e) {
    return {e.status(), e.body()};
  }
  ADD_FAILURE() << "no refusal";
  return {0, nullptr};
}

struct Herd : HerdFarm {
  // Adds a female milking cow with a purchase price, 50000 by default, dated 2025-12-01, so each
  // animal bought this way has a purchase entry in the books.
  std::string bought(const char* tag, double price = 50000) {
    return add({{"tag_id", tag}, {"sex", "female"}, {"life_stage", "milking_cow"}, {"purchase_price", price},
                {"date", "2025-12-01"}});
  }
  // Like change and remove below, this runs the service operation as the farm owner inside a
  // write.
  std::string exit(const json& rec) {
    return write([&](AnimalService& s) { return s.exit(owner, readExit(rec)); });
  }
  json change(const std::string& id, json fields) {
    fields["animal_id"] = id;
    return write([&](AnimalService& s) { return s.change(owner, readAnimalChange(fields)); });
  }
  json remove(const std::string& id) {
    return write([&](AnimalService& s) { return s.remove(owner, id, std::nullopt, animalRowOwners()); });
  }
  // Finds the ledger entry of the given kind posted for this animal.
  std::string entryOf(const std::string& id, const char* kind) {
    return one("SELECT id FROM fin_entries WHERE source_id = ? AND kind = ?", {id, kind})["id"];
  }
  void reverse(const std::string& entryId) {
    t.core().database()->write([&](db::Sql& sql) {
      // The reversal is dated 2025-12-12 and gives "wrong" as its reason.
      finance::Ledger(sql, t.clock, t.ids).reverseEntry(farmId, entryId, "2025-12-12", std::string("wrong"), "u");
    });
  }
};

TEST(AnimalLifecycle, StatusChangesThroughTheChangeOperation) {
  Herd f;
  const std::string id = f.bought("S1");
  // Setting an active animal to active is accepted and returns the whole row unchanged. An empty
  // change is refused, and the exit statuses are refused with use_exit_event.
  const json unchanged = f.change(id, {{"status", "active"}});
  EXPECT_EQ(unchanged["status"], "active");
  EXPECT_EQ(unchanged["tag_id"], "S1");
  EXPECT_EQ(refusal([&] { f.change(id, json::object()); }).second,
            (json{{"error", "Nothing to change."}, {"code", "invalid_request"}}));
  for (const char* exited : {"sold", "culled", "dead"})
    EXPECT_EQ(refusal([&] { f.change(id, {{"status", exited}}); }).second["code"], "use_exit_event") << exited;

  // Empty strings clear breed and dob to null, while the tag is renamed in the same call.
  const json changed = f.change(id, {{"breed", ""}, {"dob", ""}, {"notes", "calm"}, {"parity", 2}, {"tag_id", "S1B"}});
  EXPECT_EQ(changed, (json{{"id", id}, {"tag_id", "S1B"}, {"breed", nullptr}, {"sex", "female"},
                           {"life_stage", "milking_cow"}, {"dob", nullptr}, {"parity", 2}, {"notes", "calm"},
                           {"status", "active"}}));
  f.bought("S2");
  EXPECT_EQ(refusal([&] { f.change(id, {{"tag_id", "S2"}}); }).second,
            (json{{"error", "Tag \"S2\" already exists on this farm"}, {"code", "duplicate_tag"}}));
  EXPECT_EQ(refusal([&] { f.change("00000000-0000-4000-8000-0000000000ff", {{"notes", "x"}}); }).first, 404);
}

TEST(AnimalLifecycle, PutBackOnlyAfterTheExitIsReversed) {
  Herd f;
  const std::string id = f.bought("D1");
  // The death reports the status it leaves, dead, and records its date and reason on the row.
  EXPECT_EQ(f.exit({{"animal_id", id}, {"event", "death"}, {"amount", 9999}, {"reason", "disease"},
                    {"date", "2025-12-10"}}),
            "dead");
  EXPECT_EQ(f.one("SELECT status, exit_on, exit_reason FROM animals WHERE id = ?", {id}),
            (json{{"status", "dead"}, {"exit_on", "2025-12-10"}, {"exit_reason", "disease"}}));
  // A death's amount is dropped: the entry writes the carrying value off.
  const std::string death = f.entryOf(id, "animal_death");
  EXPECT_EQ(f.count("fin_lines WHERE entry_id = ? AND (debit = 9999 OR credit = 9999)", {death}), 0);
  // The death's debits total 50000, the purchase price, written off as the carrying value.
  EXPECT_EQ(f.one("SELECT SUM(debit) AS d FROM fin_lines WHERE entry_id = ?", {death})["d"], 50000.0);

  // The animal cannot be set active while its death entry stands. Once the entry is reversed, it
  // can, and exit_on and exit_reason are cleared.
  EXPECT_EQ(refusal([&] { f.change(id, {{"status", "active"}}); }).second,
            (json{{"error", "This sale or death is in the books. Reverse the entry in Finance first."},
                  {"code", "booked_exit"}}));
  f.reverse(death);
  EXPECT_EQ(f.change(id, {{"status", "active"}})["status"], "active");
  EXPECT_EQ(f.one("SELECT exit_on, exit_reason FROM animals WHERE id = ?", {id}),
            (json{{"exit_on", nullptr}, {"exit_reason", nullptr}}));
  // Back in the herd, it can leave again and posts afresh.
  EXPECT_EQ(f.exit({{"animal_id", id}, {"event", "sale"}, {"amount", 60000}, {"paid_into", "bank"}}), "sold");
  EXPECT_EQ(f.count("fin_entries WHERE source_id = ? AND kind = 'animal_sale'", {id}), 1);
}

TEST(AnimalLifecycle, SecondExitRefused) {
  Herd f;
  const std::string id = f.bought("E1");
  f.exit({{"animal_id", id}, {"event", "cull"}, {"amount", 30000}});
  // A second exit is refused on the culled status alone.
  EXPECT_EQ(refusal([&] { f.exit({{"animal_id", id}, {"event", "death"}}); }).second,
            (json{{"error", "Animal E1 has already left the herd (culled). Edit the animal if the record is wrong."},
                  {"code", "already_exited"}}));

  // Active again by a hand edit of the row while its sale still stands in the books.
  f.t.core().database()->write([&](db::Sql& sql) { sql.run("UPDATE animals SET status = 'active' WHERE id = ?", {id}); });
  // With the status hand-set to active, the exit is still refused, this time because the cull's
  // entry remains in the books.
  EXPECT_EQ(refusal([&] { f.exit({{"animal_id", id}, {"event", "death"}}); }).second,
            (json{{"error", "Animal E1 already has a sale or death in the books. Reverse that entry first if it was a "
                            "mistake."},
                  {"code", "already_exited"}}));
  // An unknown animal gives a plain 404 with no code.
  EXPECT_EQ(refusal([&] { f.exit({{"animal_id", "00000000-0000-4000-8000-0000000000ff"}, {"event", "death"}}); }),
            (std::pair<int, json>{404, json{{"error", "Animal not found"}}}));
}

TEST(AnimalLifecycle, DeletingTakesItsRowsAndReversesItsEntries) {
  Herd f;
  const std::string id = f.bought("X1");
  f.write([&](AnimalService& s) {
    s.weigh(f.owner, readWeight({{"animal_id", id}, {"date", "2025-12-01"}, {"kg", 410}}));
    s.weigh(f.owner, readWeight({{"animal_id", id}, {"date", "2025-12-08"}, {"kg", 415}}));
  });
  // Besides two weighings, this adds a milk record and a protocol instance with one step and one
  // semen use beneath it.
  f.t.core().database()->write([&](db::Sql& sql) {
    sql.run("INSERT INTO milk_records (id, farm_id, animal_id, date, session) VALUES ('m1', ?, ?, '2025-12-01', 'am')",
            {f.farmId, id});
    sql.run("INSERT INTO sync_protocol_instances (id, farm_id, animal_id) VALUES ('i1', ?, ?)", {f.farmId, id});
    sql.run("INSERT INTO sync_protocol_steps (id, instance_id) VALUES ('s1', 'i1')");
    sql.run("INSERT INTO tai_semen_usage (id, step_id) VALUES ('u1', 's1')");
  });
  const json removed = f.remove(id);
  using Counts = std::map<std::string, long long>;
  EXPECT_EQ(removed.get<Counts>(), (Counts{{"milk_records", 1},
                                           {"health_events", 0},
                                           {"breeding_events", 0},
                                           {"vaccinations", 0},
                                           {"animal_weights", 2},
                                           {"sync_protocol_instances", 1},
                                           {"animal_scores", 0}}));
  EXPECT_EQ(f.count("animals"), 0);
  EXPECT_EQ(f.count("animal_weights") + f.count("milk_records") + f.count("sync_protocol_steps") +
                f.count("tai_semen_usage"),
            0);
  // The purchase is reversed; both entries stay.
  EXPECT_EQ(f.count("fin_entries WHERE kind = 'reversal'"), 1);
  EXPECT_EQ(f.count("fin_entries WHERE kind = 'animal_purchase'"), 1);
}

TEST(AnimalLifecycle, DamOfACalfCannotBeDeleted) {
  Herd f;
  const std::string dam = f.bought("DAM");
  f.add({{"tag_id", "CALF"}, {"sex", "male"}, {"life_stage", "calf"}, {"dam_tag", "DAM"}});
  const long long entriesBefore = f.count("fin_entries");
  // CALF still names DAM as its dam, so the delete is refused with animal_in_use.
  EXPECT_EQ(refusal([&] { f.remove(dam); }).second,
            (json{{"error", "Animal DAM cannot be deleted: another animal or a financial record still refers to it."},
                  {"code", "animal_in_use"}}));
  // The purchase reversal that delete posts is undone along with the refusal, leaving the entry
  // count as it was.
  EXPECT_EQ(f.count("fin_entries"), entriesBefore);  // the reversal went back too
  EXPECT_EQ(f.count("animals"), 2);
}

}  // namespace
}  // namespace velmora::herd
