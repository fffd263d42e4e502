/*
 * Drives the health routes through the local API on a HealthFarm and checks both the answers and
 * what lands in the tables. One test covers the combined data read and the animal timeline,
 * including that cost is hidden from an actor without money rights. The other covers adding
 * products and saving settings, along with the refusals for bad input.
 */
#include <gtest/gtest.h>

#include "core/health/health_reads.h"
#include "core/util/json_out.h"
#include "core/health/health_test_farm.h"

namespace velmora::health {
namespace {

using testing::HealthFarm;

TEST(HealthRoutes, DataTimelineAndMoneyHidden) {
  HealthFarm f;
  // Two treatments on different days, only the first with a cost; the different dates let the data
  // read's order be checked.
  ASSERT_EQ(f.treat({{"animal_tag", "C001"}, {"date", "2025-12-01"}, {"cost", 250}, {"drug", "A"}}).status, 200);
  ASSERT_EQ(f.treat({{"animal_tag", "C001"}, {"date", "2025-12-05"}, {"drug", "B"}}).status, 200);
  ASSERT_EQ(f.t.call("POST", "/api/health/products", json{{"name", "Oxytet LA"}, {"class", "antibiotic"},
                                                          {"milk_withdrawal_days", 4}})
                .status,
            200);
  auto d = f.t.call("GET", "/api/health/data");
  ASSERT_EQ(d.status, 200);
  EXPECT_EQ(d.body["animals"][0], (json{{"id", f.cow}, {"tag_id", "C001"}, {"sex", "female"}, {"dob", nullptr},
                                        {"life_stage", "milking_cow"}, {"parity", nullptr}, {"status", "active"}}));
  EXPECT_EQ(d.body["health"].size(), 2u);
  // Treatments come newest first: the 2025-12-05 row leads, and the costed 2025-12-01 one follows.
  EXPECT_EQ(d.body["health"][0]["date"], "2025-12-05");
  EXPECT_EQ(d.body["health"][1]["cost"], 250);
  EXPECT_EQ(d.body["templates"].size(), 15u);
  EXPECT_TRUE(d.body["templates"][0]["is_core"].is_boolean());
  EXPECT_EQ(d.body["products"][0]["name"], "Oxytet LA");
  for (const char* key : {"breeding", "vaccinations", "lots", "settings", "campaigns", "syncTemplates",
                          "syncInstances", "syncSteps"})
    EXPECT_TRUE(d.body[key].is_array()) << key;

  // Without money: no cost anywhere.
  api::Access worker = api::findTemplate("worker")->access;
  // The API calls go as the owner, so this read is made directly with a worker actor built from
  // the worker template's access; no row of health, lots or products may then carry a cost.
  json hidden;
  f.t.core().database()->read(
      [&](db::Sql& sql) {
        JsonOut out;
        HealthReads(sql).writeData(out, api::Actor{"w", f.farmId, "worker", worker});
        hidden = json::parse(out.take());
      });
  for (const char* list : {"health", "lots", "products"})
    for (const auto& row : hidden[list]) EXPECT_FALSE(row.contains("cost")) << list;

  // %20 is a space, so this checks that the tag is trimmed before the lookup.
  auto tl = f.t.call("GET", "/api/health/timeline?tag=%20C001%20");
  EXPECT_EQ(tl.body["animalId"], f.cow);
  EXPECT_EQ(tl.body["health"].size(), 2u);
  EXPECT_EQ(tl.body["templates"].size(), 15u);
  // Lower-case c001 finds nothing: the timeline matches the tag exactly and answers with a null
  // animalId and empty lists rather than an error.
  tl = f.t.call("GET", "/api/health/timeline?tag=c001");  // exact tag only
  EXPECT_EQ(tl.body, (json{{"animalId", nullptr}, {"health", json::array()}, {"breeding", json::array()},
                           {"vaccinations", json::array()}, {"templates", json::array()}}));
  EXPECT_EQ(f.t.call("GET", "/api/health/timeline?tag=").body,
            (json{{"error", "Choose an animal."}, {"code", "invalid_request"}}));
}

TEST(HealthRoutes, ProductsAndSettings) {
  HealthFarm f;
  auto add = [&](json b) { return f.t.call("POST", "/api/health/products", b); };
  // The name is stored trimmed and the empty class as null, as the SELECT below shows; the
  // duplicate check then ignores case.
  ASSERT_EQ(add({{"name", " Banamine "}, {"class", ""}}).status, 200);
  EXPECT_EQ(add({{"name", "BANAMINE"}}).body,
            (json{{"error", "A product called \"BANAMINE\" is already on the list."}, {"code", "duplicate_product"}}));
  // An empty name, an unknown class and 3651 withdrawal days all get the same general refusal.
  for (json bad : {json{{"name", ""}}, json{{"name", "X"}, {"class", "tonic"}}, json{{"name", "X"}, {"milk_withdrawal_days", 3651}}})
    EXPECT_EQ(add(bad).body, (json{{"error", "Check the product details and try again."}, {"code", "invalid_request"}}));
  EXPECT_EQ(f.one("SELECT name, class FROM health_products"), (json{{"name", "Banamine"}, {"class", nullptr}}));

  const json settings{{"breeding", {{"conception_goal", 40}}}, {"vaccination", json::object()},
                      {"treatment", {{"label", "ok"}}}};
  EXPECT_EQ(f.t.call("PUT", "/api/health/settings", settings).body, (json{{"ok", true}}));
  json changed = settings;
  changed["breeding"]["conception_goal"] = 45;
  f.t.call("PUT", "/api/health/settings", changed);
  // Saving again replaces the row for each key rather than adding one: there are still three rows,
  // and the breeding row holds the new goal as compact JSON text.
  EXPECT_EQ(f.count("health_settings"), 3);
  EXPECT_EQ(f.one("SELECT value_json FROM health_settings WHERE key = 'thresholds_breeding'")["value_json"],
            "{\"conception_goal\":45}");
  json tooLong = settings;
  tooLong["treatment"]["note"] = std::string(41, 'x');
  EXPECT_EQ(f.t.call("PUT", "/api/health/settings", tooLong).status, 400);
  EXPECT_EQ(f.t.call("PUT", "/api/health/settings", json{{"breeding", json::object()}}).body,
            (json{{"error", "Check the settings and try again."}, {"code", "invalid_request"}}));
  auto d = f.t.call("GET", "/api/health/data");
  EXPECT_EQ(d.body["settings"].size(), 3u);
  // The data read gives each setting's value_json back parsed as an object, though it is stored as
  // text.
  EXPECT_TRUE(d.body["settings"][0]["value_json"].is_object());
}

}  // namespace
}  // namespace velmora::health
