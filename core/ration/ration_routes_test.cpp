// GET and POST /api/ration through the local API over a temporary farm, and
// the same handlers run for people with less access.
#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/ration/ration_routes.h"
#include "core/testing/route_call.h"
#include "core/testing/temp_farm.h"

namespace velmora::ration {
namespace {

using velmora::testing::Answer;

// A complete, valid group body for ten milking cows, used wherever a good group is needed.
json cows() {
  return json{{"species", "cattle"}, {"cls", "milking"}, {"bw", 500}, {"milk", 20}, {"fatPct", 4},
              {"proteinPct", 3.3},   {"dim", 120},       {"older", 0.7}, {"bcs", 3}, {"pregDays", 0},
              {"gain", 0},           {"maint", 0.1},     {"heat", "none"}, {"head", 10}, {"milkPrice", 150}};
}

// Builds a lines array from feed keys and kg per head.
json lines(std::initializer_list<std::pair<const char*, double>> l) {
  json a = json::array();
  for (auto [feed, kg] : l) a.push_back(json{{"feed", feed}, {"kg", kg}});
  return a;
}

// A test core with one farm created, owner access by default.
struct RationFarm {
  velmora::testing::TestCore t;
  RationFarm() { t.createFarm(); }
  Answer post(const json& body) { return t.call("POST", "/api/ration", body); }
  json get() { return t.call("GET", "/api/ration").body; }
  std::string addRation(const std::string& name, bool inUse = false) {
    // Moving the clock on gives each saved ration a later update time, which the ordering test
    // relies on.
    t.clock.advance(1000);
    auto a = post(json{{"action", "ration"}, {"name", name}, {"grp", cows()},
                       {"lines", lines({{"maize_silage", 25}, {"canola_meal", 2}})}, {"in_use", inUse}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body["id"];
  }
  // Runs the route handlers directly with the given access instead of the owner's.
  Answer as(const api::Access& access, const std::string& method, const json& body = nullptr) {
    return testing::callAs(t, rationRoutes(), access, {method, "", body});
  }
  std::string farmId() {
    std::string id;
    // The farm's id is read from the only row in farms.
    t.core().database()->read([&](db::Sql& sql) { id = sql.all("SELECT id FROM farms")[0]["id"]; });
    return id;
  }
};

// An access with only Ration and Finance levels set, plus the money flag.
api::Access levels(api::Level ration, bool money, api::Level finance = api::Level::None) {
  api::Access a = api::emptyAccess();
  a[api::Area::Ration] = ration;
  a[api::Area::Finance] = finance;
  a.money = money;
  return a;
}

// A new farm has no rations and no feed rows, and every herd figure is null because there are no
// cows, milk records or sales; the library still lists 81 feeds.
TEST(RationRoutes, ReadsTheLibraryRowsRationsAndHerd) {
  RationFarm f;
  const json a = f.get();
  EXPECT_EQ(a["role"], "owner");
  EXPECT_EQ(a["can"], (json{{"money", true}, {"manage", true}, {"price", true}}));
  EXPECT_EQ(a["library"].size(), 81u);
  EXPECT_EQ(a["library"][0]["key"], "berseem");
  EXPECT_EQ(a["rations"], json::array());
  EXPECT_EQ(a["feeds"], json::array());
  EXPECT_EQ(a["herd"], (json{{"milking", nullptr}, {"dry", nullptr}, {"milkPerHead", nullptr}, {"fatPct", nullptr},
                             {"milkPrice", nullptr}}));
}

// 3200 a maund giving 80 a kg means a maund is taken as 40 kg; the bag price is sent as the string
// "4000" with 50 kg a bag and also gives 80.
TEST(RationRoutes, PricesInMaundsBagsAndCleared) {
  RationFarm f;
  auto maund = f.post(json{{"action", "price"}, {"feed_key", "maize_grain"}, {"price", 3200}, {"price_unit", "maund"},
                           {"date", "2025-12-12"}});
  ASSERT_EQ(maund.status, 200) << maund.body;
  EXPECT_EQ(maund.body, (json{{"ok", true}, {"feed_key", "maize_grain"}, {"price_per_kg", 80.0}}));
  auto bag = f.post(json{{"action", "price"}, {"feed_key", "canola_meal"}, {"price", "4000"}, {"price_unit", "bag"},
                         {"unit_kg", 50}, {"date", "2025-12-12"}});
  EXPECT_EQ(bag.body["price_per_kg"], 80.0);
  json rows = f.get()["feeds"];
  ASSERT_EQ(rows.size(), 2u);
  // Feed rows come back in key order, so canola_meal comes before maize_grain.
  EXPECT_EQ(rows[0]["feed_key"], "canola_meal") << "in key order";
  EXPECT_EQ(rows[0]["unit_kg"], 50.0);
  EXPECT_EQ(rows[0]["price_unit"], "bag");
  EXPECT_EQ(rows[1]["price_per_kg"], 80.0);
  EXPECT_EQ(rows[1]["price_on"], "2025-12-12");

  // A null price clears both the price and its date.
  auto cleared = f.post(json{{"action", "price"}, {"feed_key", "maize_grain"}, {"price", nullptr}, {"price_unit", "kg"},
                             {"date", "2025-12-12"}});
  EXPECT_EQ(cleared.body["price_per_kg"], nullptr);
  rows = f.get()["feeds"];
  EXPECT_EQ(rows[1]["price_per_kg"], nullptr);
  EXPECT_EQ(rows[1]["price_on"], nullptr);
  // The guide price is in force again in every computation.
  auto ev = f.post(json{{"action", "evaluate"}, {"grp", cows()}, {"lines", lines({{"maize_grain", 1}})}});
  // With its price cleared, the feed's cost comes from the library's guide again rather than the
  // cleared 80.
  EXPECT_NEAR(ev.body["evaluation"]["totals"]["cost"].get<double>(), 77 / 0.97, 0.01);

  // A key of the right shape that names no feed gets "Feed not found.".
  EXPECT_EQ(f.post(json{{"action", "price"}, {"feed_key", "no_such"}, {"price", 1}, {"price_unit", "kg"},
                        {"date", "2025-12-12"}})
                .body["error"],
            "Feed not found.");
}

TEST(RationRoutes, LabValuesTestsHidingAndFarmFeeds) {
  RationFarm f;
  ASSERT_EQ(f.post(json{{"action", "feed"}, {"feed_key", "maize_silage"}, {"dm", 33}, {"overrides", {{"cp", 8}}},
                        {"date", "2025-12-12"}})
                .status,
            200);
  // A second feed change without dm keeps the dry matter, while its overrides replace the earlier
  // ones.
  ASSERT_EQ(f.post(json{{"action", "feed"}, {"feed_key", "maize_silage"}, {"overrides", {{"ndf", 40}}}}).status, 200);
  json row = f.get()["feeds"][0];
  EXPECT_EQ(row["dm"], 33.0);
  EXPECT_EQ(row["dm_on"], "2025-12-12");
  EXPECT_EQ(row["overrides"], (json{{"ndf", 40.0}})) << "sent overrides replace the whole object";
  // A null dm clears the dry matter and its date; hidden is set in the same call.
  ASSERT_EQ(f.post(json{{"action", "feed"}, {"feed_key", "maize_silage"}, {"dm", nullptr}, {"hidden", true}}).status, 200);
  row = f.get()["feeds"][0];
  EXPECT_EQ(row["dm"], nullptr);
  EXPECT_EQ(row["dm_on"], nullptr);
  EXPECT_EQ(row["hidden"], true);

  // A full custom record; every lab value, caAbs and shrink are required, and price must be null.
  json feed = {{"name", "Our wanda"}, {"kind", "compound"}, {"forage", false}, {"dm", 88}, {"cp", 19}, {"rup", 30},
               {"ndf", 28}, {"adf", 12}, {"starch", 25}, {"fat", 4}, {"ash", 10}, {"ca", 1}, {"p", 0.6},
               {"mg", 0.3}, {"k", 1.2}, {"na", 0.5}, {"cl", 0.8}, {"s", 0.25}, {"de", 3.1}, {"caAbs", 0.6},
               {"price", nullptr}, {"shrink", 3}};
  auto added = f.post(json{{"action", "custom_feed"}, {"feed", feed}});
  ASSERT_EQ(added.status, 200) << added.body;
  const std::string key = added.body["feed_key"];
  // A new farm feed key is "farm_" followed by 32 more characters.
  EXPECT_EQ(key.rfind("farm_", 0), 0u);
  EXPECT_EQ(key.size(), 5u + 32u);
  feed["name"] = "Our wanda, new bag";
  // Sending the returned key edits that same feed instead of adding another.
  EXPECT_EQ(f.post(json{{"action", "custom_feed"}, {"feed_key", key}, {"feed", feed}}).status, 200);
  json custom = f.get()["feeds"][0];
  EXPECT_EQ(custom["feed_key"], key);
  EXPECT_EQ(custom["custom"]["name"], "Our wanda, new bag");
  EXPECT_EQ(custom["custom"]["src"], "Farm");
  EXPECT_EQ(custom["custom"]["key"], key);
  // A built-in key cannot be used to edit a custom feed.
  EXPECT_EQ(f.post(json{{"action", "custom_feed"}, {"feed_key", "salt"}, {"feed", feed}}).body["error"], "Feed not found.");
  // Any price in the record refuses the whole body.
  feed["price"] = 10;
  EXPECT_EQ(f.post(json{{"action", "custom_feed"}, {"feed", feed}}).body["error"],
            "Please check the values and try again.");

  // A ration holding the farm's feed keeps it; hiding is always allowed.
  auto r = f.post(json{{"action", "ration"}, {"name", "Evening"}, {"grp", cows()},
                       {"lines", json::array({json{{"feed", key}, {"kg", 4}}})}});
  ASSERT_EQ(r.status, 200);
  // The ration Evening still holds the feed, so deleting it gets 409 with the ration's name.
  auto used = f.post(json{{"action", "delete_feed"}, {"feed_key", key}});
  EXPECT_EQ(used.status, 409);
  EXPECT_EQ(used.body, (json{{"error", "This feed is used in the ration \"Evening\". Take it out of the ration first."},
                             {"code", "in_use"}}));
  // Hiding works even while a ration uses the feed.
  EXPECT_EQ(f.post(json{{"action", "feed"}, {"feed_key", key}, {"hidden", true}}).status, 200);
  ASSERT_EQ(f.post(json{{"action", "delete_ration"}, {"id", r.body["id"]}}).status, 200);
  // Once the ration is gone the delete succeeds, leaving only the maize_silage row from earlier.
  EXPECT_EQ(f.post(json{{"action", "delete_feed"}, {"feed_key", key}}).status, 200);
  EXPECT_EQ(f.get()["feeds"].size(), 1u);
  // salt is from the library, so it cannot be deleted.
  auto builtIn = f.post(json{{"action", "delete_feed"}, {"feed_key", "salt"}});
  EXPECT_EQ(builtIn.status, 400);
  EXPECT_EQ(builtIn.body["error"], "Only a feed the farm added can be deleted.");
}

// A feed with store records cannot be deleted even when no ration uses it.
TEST(RationRoutes, AFeedWithStoreRecordsIsHiddenNotDeleted) {
  RationFarm f;
  json feed = {{"name", "Bags"}, {"kind", "grain"}, {"forage", false}, {"dm", 88}, {"caAbs", 0.6}, {"shrink", 3}};
  for (const char* k : {"cp", "rup", "ndf", "adf", "starch", "fat", "ash", "ca", "p", "mg", "k", "na", "cl", "s", "de"})
    feed[k] = 1;
  const std::string key = f.post(json{{"action", "custom_feed"}, {"feed", feed}}).body["feed_key"];
  // The store move is written straight into the database, not through any route.
  f.t.core().database()->write([&](db::Sql& sql) {
    sql.run("INSERT INTO feed_moves (id, farm_id, feed_key, kind, kg) VALUES ('m1', ?, ?, 'purchase', 50)",
            {f.farmId(), key});
  });
  auto a = f.post(json{{"action", "delete_feed"}, {"feed_key", key}});
  EXPECT_EQ(a.status, 409);
  EXPECT_EQ(a.body["error"],
            "The Feed store has records of this feed, and its stock is in the books. Hide the feed instead of deleting it.");
}

TEST(RationRoutes, RationsSavedListedAndRefused) {
  RationFarm f;
  // Only C is saved in use, and each save happens one clock step after the one before.
  const std::string a = f.addRation("A"), b = f.addRation("B"), c = f.addRation("C", true);
  json list = f.get()["rations"];
  ASSERT_EQ(list.size(), 3u);
  // A ration in use comes first, then the others, newest update first.
  EXPECT_EQ(list[0]["id"], c) << "in use first";
  EXPECT_EQ(list[1]["id"], b) << "then the most recently updated";
  EXPECT_EQ(list[0]["in_use"], true);
  EXPECT_EQ(list[0]["grp"], cows());
  EXPECT_EQ(list[0]["lines"], lines({{"maize_silage", 25}, {"canola_meal", 2}}));
  f.t.clock.advance(1000);
  // After A is set in use it is listed first.
  ASSERT_EQ(f.post(json{{"action", "in_use"}, {"id", a}, {"in_use", true}}).status, 200);
  EXPECT_EQ(f.get()["rations"][0]["id"], a);
  // An id of the right shape that matches no ration gets not_found.
  EXPECT_EQ(f.post(json{{"action", "in_use"}, {"id", "00000000-0000-4000-8000-00000000ffff"}, {"in_use", true}}).body,
            (json{{"error", "Ration not found"}, {"code", "not_found"}}));
  // A ration whose line names an unlisted feed is refused before saving.
  auto gone = f.post(json{{"action", "ration"}, {"name", "X"}, {"grp", cows()}, {"lines", lines({{"no_such_feed", 1}})}});
  EXPECT_EQ(gone.body, (json{{"error", "One of the feeds is not in the feed list any more."}, {"code", "invalid_request"}}));

  // Each body below gets the same refusal: empty name, body weight 100, 2.5 head, no milk price,
  // 41 lines, 201 kg, evaluate without lines, an unknown action, and no action at all.
  const json check = {{"error", "Please check the values and try again."}, {"code", "invalid_request"}};
  json badGroup = cows();
  badGroup["bw"] = 100;
  json fractionalHead = cows();
  fractionalHead["head"] = 2.5;
  json noMilkPrice = cows();
  noMilkPrice.erase("milkPrice");
  json tooMany = json::array();
  for (int i = 0; i < 41; ++i) tooMany.push_back(json{{"feed", "salt"}, {"kg", 0.01}});
  for (const json& body : {json{{"action", "ration"}, {"name", ""}, {"grp", cows()}, {"lines", json::array()}},
                           json{{"action", "ration"}, {"name", "X"}, {"grp", badGroup}, {"lines", json::array()}},
                           json{{"action", "ration"}, {"name", "X"}, {"grp", fractionalHead}, {"lines", json::array()}},
                           json{{"action", "ration"}, {"name", "X"}, {"grp", noMilkPrice}, {"lines", json::array()}},
                           json{{"action", "ration"}, {"name", "X"}, {"grp", cows()}, {"lines", tooMany}},
                           json{{"action", "ration"}, {"name", "X"}, {"grp", cows()}, {"lines", lines({{"salt", 201}})}},
                           json{{"action", "evaluate"}, {"grp", cows()}},
                           json{{"action", "fly"}},
                           json{{"name", "no action"}}})
    EXPECT_EQ(f.post(body).body, check) << body;
  // Deleting B leaves the other two.
  ASSERT_EQ(f.post(json{{"action", "delete_ration"}, {"id", b}}).status, 200);
  EXPECT_EQ(f.get()["rations"].size(), 2u);
}

// Checks the answers for several access levels.
TEST(RationRoutes, WhoMayDoWhat) {
  RationFarm f;
  f.addRation("Not in use");
  f.addRation("In use", true);
  ASSERT_EQ(f.post(json{{"action", "price"}, {"feed_key", "salt"}, {"price", 30}, {"price_unit", "kg"},
                        {"date", "2025-12-12"}})
                .status,
            200);
  using api::Level;
  const json manageRefusal = {{"error", "Only someone who manages Ration can change rations."}};
  const json priceRefusal = {{"error", "You cannot change feed prices. Ask the farm owner."}};
  const json save = {{"action", "ration"}, {"name", "X"}, {"grp", cows()}, {"lines", json::array()}};
  const json price = {{"action", "price"}, {"feed_key", "salt"}, {"price", 31}, {"price_unit", "kg"}, {"date", "2025-12-12"}};

  // Without Ration access even the GET is refused.
  auto none = f.as(levels(Level::None, true), "GET");
  EXPECT_EQ(none.status, 403);
  EXPECT_EQ(none.body, (json{{"error", "You do not have access to Ration. Ask the farm owner."}}));
  // As on the local API, a body is read before the rights are: a POST that
  // names no action is told so, whoever sends it.
  EXPECT_EQ(f.as(levels(Level::None, true), "POST", json{{"name", "X"}}).status, 400);

  // A viewer without money sees only rations in use, no prices, no milk price.
  auto viewer = f.as(levels(Level::View, false), "GET");
  ASSERT_EQ(viewer.status, 200);
  ASSERT_EQ(viewer.body["rations"].size(), 1u);
  EXPECT_EQ(viewer.body["rations"][0]["name"], "In use");
  EXPECT_EQ(viewer.body["rations"][0]["grp"]["milkPrice"], 0);
  EXPECT_EQ(viewer.body["feeds"][0]["price_per_kg"], nullptr);
  EXPECT_EQ(viewer.body["herd"]["milkPrice"], nullptr);
  // Evaluating without money gives a cost of 0, because the feed list sent to evaluate carries no
  // prices.
  auto blindCost = f.as(levels(Level::View, false), "POST",
                        json{{"action", "evaluate"}, {"grp", cows()}, {"lines", lines({{"salt", 0.1}})}});
  EXPECT_EQ(blindCost.body["evaluation"]["totals"]["cost"], 0.0) << "no price reaches a person without money";
  // View alone cannot save a ration, and price needs its own ability, which money by itself does
  // not give.
  EXPECT_EQ(f.as(levels(Level::View, false), "POST", save).body, manageRefusal);
  EXPECT_EQ(f.as(levels(Level::View, false), "POST", price).body, priceRefusal);
  EXPECT_EQ(f.as(levels(Level::View, true), "POST", price).body, priceRefusal);
  // An accountant with finance record may price without managing rations.
  EXPECT_EQ(f.as(levels(Level::View, true, Level::Record), "POST", price).status, 200);
  EXPECT_EQ(f.as(levels(Level::View, true, Level::Record), "POST", save).body, manageRefusal);
  // Manage without money may save.
  EXPECT_EQ(f.as(levels(Level::Manage, false), "POST", save).status, 200);
}

// evaluate and suggest answer without saving anything.
TEST(RationRoutes, EvaluatesAndSuggestsWithoutWriting) {
  RationFarm f;
  auto ev = f.post(json{{"action", "evaluate"}, {"grp", cows()},
                        {"lines", lines({{"maize_silage", 28}, {"wheat_straw", 1}, {"limestone", 0.12}, {"salt", 0.05}})},
                        {"allowance", 5}});
  ASSERT_EQ(ev.status, 200) << ev.body;
  const json& e = ev.body["evaluation"];
  for (const char* key : {"req", "totals", "bars", "milkByEnergy", "milkByProtein", "energy", "pct", "caToP", "dcad",
                          "feedEfficiency", "waterLitres", "money", "facts", "warnings", "sheet"})
    EXPECT_TRUE(e.contains(key)) << key;
  EXPECT_EQ(e["req"]["energyUnit"], "NEL");
  EXPECT_EQ(e["bars"].size(), 9u);
  EXPECT_EQ(e["sheet"]["rows"][1]["key"], "premix");
  // The batch is kg per head times 10 head times 1.05 for the 5 percent allowance.
  EXPECT_NEAR(e["sheet"]["batch"].get<double>(), e["sheet"]["kgHead"].get<double>() * 10 * 1.05, 0.02);

  auto one = f.post(json{{"action", "suggest"}, {"grp", cows()}, {"lines", lines({{"maize_silage", 28}})}});
  // A suggestion needs at least two feeds.
  EXPECT_EQ(one.body["suggestion"], (json{{"ok", false}, {"reason", "Add at least two feeds first."}}));
  auto unpriced = f.post(json{{"action", "suggest"}, {"grp", cows()},
                              {"lines", lines({{"maize_silage", 28}, {"wheat_straw", 2}, {"canola_meal", 2}})}});
  // A suggestion names the feeds that still need a price.
  EXPECT_EQ(unpriced.body["suggestion"]["reason"], "Enter a price for Wheat straw (local), Canola meal first.");
  // No ration was written by either action.
  EXPECT_EQ(f.get()["rations"], json::array());
}

}  // namespace
}  // namespace velmora::ration
