// A slot filled between the lookup and the insert (a sync on a Farm
// Server): the row is tried once more, then the save gives up with 409.
#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/milk/milk_service.h"
#include "core/milk/milk_test_farm.h"

namespace velmora::milk {
namespace {

using testing::kCowA;
using testing::kCowB;
using testing::MilkFarm;

// Passes everything through, except that each of the first `races` slot
// lookups answers as if it had run just before another device wrote a row
// into cow A's slot: the row is written, and the lookup does not show it.
class RacingSql final : public db::Sql {
 public:
  RacingSql(db::Sql& inner, std::string farmId, int races) : inner_(inner), farmId_(std::move(farmId)), races_(races) {}
  json all(const std::string& sql, const db::Params& params) override {
    json rows = inner_.all(sql, params);
    if (races_ == 0 || sql.find("CROSS JOIN milk_records") == std::string::npos) return rows;
    inner_.run("INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
               "VALUES (?, ?, ?, '2025-12-12', 'morning', 3, '2025-12-12T07:00:00.000Z')",
               {"synced-" + std::to_string(races_--), farmId_, kCowA});
    json seen = json::array();
    for (const json& r : rows)
      if (r["id"].get<std::string>().rfind("synced-", 0) != 0) seen.push_back(r);
    return seen;
  }
  int run(const std::string& sql, const db::Params& params) override { return inner_.run(sql, params); }
  bool inTransaction() const override { return inner_.inTransaction(); }
  void each(const std::string& sql, const db::Params& params, const std::function<void(const db::Row&)>& row) override {
    inner_.each(sql, params, row);
  }

 private:
  db::Sql& inner_;
  std::string farmId_;
  int races_;
};

MilkRow rowFor(const std::string& animal, double litres) {
  MilkRow r;
  r.animalId = animal;
  r.date = "2025-12-12";
  r.litres = litres;
  return r;
}

TEST(MilkRace, OneRetryThenConflict) {
  struct Case {
    int races;
    int status;  // 0: saved
    int added, replaced;
    json stored;
  };
  for (const Case& c : std::vector<Case>{
           {1, 0, 1, 1, json{{{"id", "synced-1"}, {"v", 9}}, {{"id", "x"}, {"v", 8}}}},
           {2, 409, 0, 0, json::array()},
       }) {
    SCOPED_TRACE(c.races);
    MilkFarm f;
    const api::Actor owner = api::ownerActor("owner-user", f.farmId);
    std::optional<api::ApiError> refusal;
    SaveCount n;
    try {
      f.t.core().database()->write([&](db::Sql& sql) {
        RacingSql racing(sql, f.farmId, c.races);
        n = MilkService(racing, f.t.clock, f.t.ids).save(owner, {rowFor(kCowA, 9), rowFor(kCowB, 8)});
      });
    } catch (const api::ApiError& e) {
      refusal = e;
    }
    if (c.status) {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->status(), 409);
      EXPECT_EQ(refusal->body(), (json{{"error", "This milking was just recorded by someone else. Try again."},
                                       {"code", "conflict"}}));
    } else {
      ASSERT_FALSE(refusal) << refusal->what();
      EXPECT_EQ(n.added, c.added);
      EXPECT_EQ(n.replaced, c.replaced);
    }
    EXPECT_EQ(f.all("SELECT CASE WHEN animal_id = ? THEN id ELSE 'x' END AS id, volume_liters AS v FROM milk_records "
                    "ORDER BY animal_id",
                    {kCowA}),
              c.stored);
  }
}

}  // namespace
}  // namespace velmora::milk
