/*
 * Tests farm creation through POST /api/app/farm and the status route. It also covers vaccine
 * template seeding, the reading of stored section text, and the farm's own calendar day. Most
 * tests build their own TestCore with a fresh database, and several read tables directly to see
 * rows the API does not return, such as farm_members and device_owner.
 */
#include "core/farm/farm_service.h"

#include <gtest/gtest.h>

#include "core/health/vaccine_templates.h"
#include "core/testing/temp_farm.h"

namespace velmora::farm {

using velmora::testing::TestCore;

// The label names the case in failure output.
struct RefusedCase {
  const char* label;
  json body;
  const char* message;
};

// All refusals run against one core. The status phase and the empty farms and farm_members tables
// then show that none of them wrote anything.
TEST(CreateFarm, RefusalsWriteNothing) {
  const std::string name121(121, 'x');
  // The empty object fails on its missing name. The lower-case code shows that create does not
  // upper-case, unlike PATCH.
  const std::vector<RefusedCase> cases = {
      {"blank name", {{"name", "   "}}, "Enter the name of your farm."},
      {"no name", json::object(), "Enter the name of your farm."},
      {"121 characters", {{"name", name121}}, "The farm name is too long."},
      {"empty country", {{"name", "A"}, {"country", ""}}, "Farm name and country are required"},
      {"lower-case code", {{"name", "A"}, {"country", "pk"}}, "Unknown country code: pk"},
      {"unknown code", {{"name", "A"}, {"country", "XX"}}, "Unknown country code: XX"},
  };
  TestCore t;
  for (const auto& c : cases) {
    auto a = t.call("POST", "/api/app/farm", c.body);
    EXPECT_EQ(a.status, 400) << c.label;
    EXPECT_EQ(a.body["error"], c.message) << c.label;
    EXPECT_EQ(a.body["code"], "invalid_request") << c.label;
  }
  auto status = t.call("GET", "/api/app/status");
  EXPECT_EQ(status.body["phase"], "setup");
  t.core().database()->read([](db::Sql& sql) {
    EXPECT_TRUE(sql.all("SELECT id FROM farms").empty());
    EXPECT_TRUE(sql.all("SELECT id FROM farm_members").empty());
  });
}

TEST(CreateFarm, WritesFarmOwnerAndDeviceOwner) {
  TestCore t;
  // The name is trimmed, and without a timezone the farm gets PK's first zone.
  auto a = t.call("POST", "/api/app/farm", json{{"name", "  Green Acres  "}, {"country", "PK"}});
  ASSERT_EQ(a.status, 200) << a.body.dump();
  EXPECT_EQ(a.body["name"], "Green Acres");
  EXPECT_EQ(a.body["timezone"], "Asia/Karachi") << "the country's first zone";
  const std::string farmId = a.body["farmId"], userId = a.body["userId"];
  t.core().database()->read([&](db::Sql& sql) {
    auto farm = sql.one("SELECT * FROM farms WHERE id = ?", {farmId});
    ASSERT_TRUE(farm);
    EXPECT_EQ((*farm)["country_code"], "PK");
    auto member = sql.one("SELECT * FROM farm_members");
    ASSERT_TRUE(member);
    // A member id joins the farm and user ids with a colon. created_at comes from the test clock.
    EXPECT_EQ((*member)["id"], farmId + ":" + userId);
    EXPECT_EQ((*member)["role"], "owner");
    EXPECT_EQ((*member)["created_at"], "2025-12-13T00:00:00.000Z");
    auto owner = sql.one("SELECT * FROM device_owner");
    ASSERT_TRUE(owner);
    EXPECT_EQ((*owner)["id"], "owner");
    EXPECT_EQ((*owner)["user_id"], userId);
  });
  auto status = t.call("GET", "/api/app/status");
  EXPECT_EQ(status.body["phase"], "ready");
  EXPECT_EQ(status.body["farm"]["farmId"], farmId);
}

// Each case needs a fresh core, since a computer may hold only one farm.
TEST(CreateFarm, TimeZoneRules) {
  struct Case {
    json body;
    json zone;
  } cases[] = {
      {{{"name", "A"}, {"country", "US"}}, "America/New_York"},
      {{{"name", "A"}, {"country", "US"}, {"timezone", " America/Chicago "}}, "America/Chicago"},
      {{{"name", "A"}, {"country", "BV"}}, "UTC"},  // a country without zones
      {{{"name", "A"}, {"timezone", "Asia/Dubai"}}, "Asia/Dubai"},
      {{{"name", "A"}}, nullptr},
  };
  for (const auto& c : cases) {
    TestCore t;
    auto a = t.call("POST", "/api/app/farm", c.body);
    ASSERT_EQ(a.status, 200) << c.body.dump();
    EXPECT_EQ(a.body["timezone"], c.zone) << c.body.dump();
  }
}

TEST(CreateFarm, NameLengthBoundaryAndSecondFarm) {
  TestCore t;
  // Exactly 120 units is accepted. The second POST is refused by the existing-farm check, whatever
  // its name.
  auto ok = t.call("POST", "/api/app/farm", json{{"name", std::string(120, 'x')}});
  EXPECT_EQ(ok.status, 200);
  auto again = t.call("POST", "/api/app/farm", json{{"name", "Another"}});
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.body["error"], "This computer already has a farm.");
}

TEST(CreateFarm, UrduNameCountsCharactersNotBytes) {
  TestCore t;
  std::string name;
  // 120 letters make 240 UTF-8 bytes but only 120 UTF-16 units, so the name fits.
  for (int i = 0; i < 120; ++i) name += "\u0641";  // two bytes each
  EXPECT_EQ(t.call("POST", "/api/app/farm", json{{"name", name}}).status, 200);
}

// createFarm seeds 15 templates. Re-seeding inserts none. After one row is deleted and another
// renamed, re-seeding inserts just the missing row and keeps the rename, so seeding adds missing
// ids and never overwrites.
TEST(VaccineTemplates, SeedsMissingOnly) {
  TestCore t;
  ASSERT_EQ(t.createFarm().status, 200);
  auto* db = t.core().database();
  db->read([](db::Sql& sql) {
    auto rows = sql.all("SELECT * FROM vaccine_protocol_templates ORDER BY id");
    // Rows are in id order, so the indices pick fixed templates to check their nullable and flag
    // columns.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0]["id"], "5ace1b00-0000-4000-8000-000000000001");
    EXPECT_EQ(rows[0]["name"], "Bovine Blackleg");
    EXPECT_EQ(rows[13]["dose_interval_days"], nullptr);
    EXPECT_EQ(rows[13]["is_core"], 1);
    EXPECT_EQ(rows[14]["is_core"], 0);
    EXPECT_EQ(rows[11]["dose_interval_days"], 90);
    EXPECT_EQ(rows[11]["min_age_days"], 0);
  });
  int inserted = -1;
  db->write([&](db::Sql& sql) { inserted = health::seedVaccineTemplates(sql, t.clock); });
  EXPECT_EQ(inserted, 0);
  db->write([&](db::Sql& sql) {
    sql.run("DELETE FROM vaccine_protocol_templates WHERE id = ?", {health::vaccineTemplateId(12)});
    sql.run("UPDATE vaccine_protocol_templates SET name = 'Renamed' WHERE id = ?", {health::vaccineTemplateId(1)});
    inserted = health::seedVaccineTemplates(sql, t.clock);
  });
  EXPECT_EQ(inserted, 1);
  db->read([](db::Sql& sql) {
    EXPECT_EQ((*sql.one("SELECT name FROM vaccine_protocol_templates WHERE id = ?", {health::vaccineTemplateId(1)}))["name"],
              "Renamed");
  });
}

TEST(Sections, StoredTextReadsSafely) {
  struct Case {
    json stored;
    bool feedStore, tmr;
  } cases[] = {
      {nullptr, false, false},
      {"not json", false, false},
      {"[1,2]", false, false},
      {R"({"feed_store":true,"tmr":"true"})", true, false},
      {R"({"feed_store":1,"tmr":true})", false, true},
  };
  for (const auto& c : cases) {
    auto s = readSections(c.stored);
    EXPECT_EQ(s.feedStore, c.feedStore) << c.stored.dump();
    EXPECT_EQ(s.tmr, c.tmr) << c.stored.dump();
  }
}

}  // namespace velmora::farm

namespace velmora::farm {

// The clock stands at 2025-12-13 21:30 UTC: already the 14th in Karachi
// (UTC+5), still the 13th in New York; a farm without a zone, or with one
// the PC does not know, keeps UTC's day.
TEST(FarmToday, IsTheFarmsOwnCalendarDay) {
  // Each zone gets a fresh core and farm.
  struct Case {
    const char* zone;
    const char* today;
  } cases[] = {{"Asia/Karachi", "2025-12-14"}, {"America/New_York", "2025-12-13"}, {"", "2025-12-13"},
               {"Mars/Olympus", "2025-12-13"}};
  for (const auto& c : cases) {
    TestCore t;
    // (21 * 60 + 30) * 60000 = 77,400,000 ms, 21 h 30 min after the base value.
    t.clock.set(1765584000000 + (21 * 60 + 30) * 60000LL);
    const std::string farmId = t.createFarm().body["farmId"];
    t.core().database()->write([&](db::Sql& sql) {
      // The zone is written straight to the table, bypassing PATCH checks, so "" and an unknown
      // zone can be stored.
      sql.run("UPDATE farms SET timezone = ? WHERE id = ?", {c.zone, farmId});
      FarmService farms(sql, t.clock, t.ids);
      EXPECT_EQ(farms.today(farmId), c.today) << c.zone;
      // The name read inside the same write shows the farm row is found there.
      EXPECT_EQ(farms.name(farmId), "Green Acres");
    });
  }
}

}  // namespace velmora::farm
