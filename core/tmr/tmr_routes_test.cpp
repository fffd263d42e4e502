// POST and GET /api/tmr over a temporary farm: groups, a day's feeding with
// and without the feed store, undo, repeats and the section switch.
#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::tmr {
namespace {

using velmora::testing::Answer;

// The test farm's today: feedings are dated to it, 2025-12-14 is refused as a future date, and dry
// matter days are counted from it.
constexpr const char* kToday = "2025-12-13";

// Describes the animals the ration is built for; the ration route takes it as `grp`.
json cows() {
  return json{{"species", "cattle"}, {"cls", "milking"}, {"bw", 500}, {"milk", 20}, {"fatPct", 4},
              {"proteinPct", 3.3},   {"dim", 120},       {"older", 0.7}, {"bcs", 3}, {"pregDays", 0},
              {"gain", 0},           {"maint", 0.1},     {"heat", "none"}, {"head", 10}, {"milkPrice", 150}};
}

// A farm with the TMR section on, the feed store on or off as asked, and one in-use ration "High
// milk" of 28 kg maize silage and 2.5 kg maize grain per head.
struct TmrFarm {
  velmora::testing::TestCore t;
  std::string rationId;
  explicit TmrFarm(bool store = true) {
    t.createFarm();
    EXPECT_EQ(t.call("PUT", "/api/farm/sections", json{{"tmr", true}, {"feed_store", store}}).status, 200);
    auto r = t.call("POST", "/api/ration",
                    json{{"action", "ration"}, {"name", "High milk"}, {"grp", cows()}, {"in_use", true},
                         {"lines", json::array({json{{"feed", "maize_silage"}, {"kg", 28}},
                                                json{{"feed", "maize_grain"}, {"kg", 2.5}}})}});
    EXPECT_EQ(r.status, 200) << r.body;
    rationId = r.body["id"];
  }
  Answer post(const json& b) { return t.call("POST", "/api/tmr", b); }
  // Saves a group, by default 40 head on the farm's ration, and expects it to be accepted.
  json group(const std::string& name, int head = 40, bool withRation = true) {
    json b{{"action", "group"}, {"name", name}, {"head", head}};
    if (withRation) b["ration_id"] = rationId;
    auto a = post(b);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body["group"];
  }
  // Posts a feeding dated kToday; `more` is merged last, so it can override the group, date or
  // key.
  Answer fed(const json& groupId, const std::string& key, json more = json::object()) {
    json b{{"action", "fed"}, {"group_id", groupId}, {"date", kToday}, {"request_key", key}};
    b.update(more);
    return post(b);
  }
  json get() { return t.call("GET", "/api/tmr").body; }
  // Returns null when the feed has no stock row in the store.
  json stock(const std::string& feed) {
    const json read = t.call("GET", "/api/feed-store").body;
    for (const json& s : read["stock"])
      if (s["feed_key"] == feed) return s;
    return nullptr;
  }
  json sql(const std::string& q) {
    json rows;
    t.core().database()->read([&](db::Sql& s) { rows = s.all(q); });
    return rows;
  }
};

TEST(Tmr, SectionOffThenOn) {
  velmora::testing::TestCore t;
  t.createFarm();
  EXPECT_EQ(t.call("GET", "/api/tmr").body["code"], "section_off");
  ASSERT_EQ(t.call("PUT", "/api/farm/sections", json{{"tmr", true}}).status, 200);
  auto a = t.call("GET", "/api/tmr");
  ASSERT_EQ(a.status, 200);
  // Only the TMR section was switched on, so feed_store is false.
  EXPECT_EQ(a.body["can"], (json{{"view", true}, {"manage", true}}));
  EXPECT_EQ(a.body["feed_store"], false);
  EXPECT_EQ(a.body["groups"], json::array());
}

TEST(Tmr, GroupsKeepTheirNamesApart) {
  TmrFarm f;
  const json g = f.group("High milkers");
  // No allowance was sent, so the default of 3 per cent applies.
  EXPECT_EQ(g["allowance"], 3.0);
  EXPECT_EQ(g["active"], true);
  // Names are compared ignoring case and surrounding spaces, so this clashes and gets 409
  // "duplicate".
  auto same = f.post(json{{"action", "group"}, {"name", " high milkers "}, {"head", 5}});
  EXPECT_EQ(same.status, 409);
  EXPECT_EQ(same.body, (json{{"error", "There is already a group called high milkers."}, {"code", "duplicate"}}));
  ASSERT_EQ(f.post(json{{"action", "archive"}, {"id", g["id"]}}).status, 200);
  // The archived group's name is free again, so a new group can take it; restoring the old one
  // then clashes.
  const json again = f.group("high milkers", 5);
  auto back = f.post(json{{"action", "restore"}, {"id", g["id"]}});
  EXPECT_EQ(back.status, 409);
  EXPECT_EQ(back.body["error"], "There is already a group called High milkers.");
  json list = f.get()["groups"];
  ASSERT_EQ(list.size(), 2u);
  // The newer group is listed first because it is active and the old one is archived.
  EXPECT_EQ(list[0]["id"], again["id"]);  // active first

  struct Case {
    json body;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{{"name", ""}, {"head", 3}}, "Give the group a name of up to 60 letters."},
           {{{"name", "A"}, {"head", 2.5}}, "Enter how many animals eat from this mix, a whole number from 1."},
           {{{"name", "A"}, {"head", 0}}, "Enter how many animals eat from this mix, a whole number from 1."},
           {{{"name", "A"}, {"head", 3}, {"allowance", 21}}, "The extra made should be between 0 and 20 per cent."},
           {{{"name", "A"}, {"head", 3}, {"ration_id", "00000000-0000-4000-8000-999999999999"}},
            "That ration is not on this farm."},
       }) {
    json b = c.body;
    b["action"] = "group";
    auto a = f.post(b);
    EXPECT_EQ(a.status, 400) << b;
    EXPECT_EQ(a.body["error"], c.message) << b;
  }
}

TEST(Tmr, FeedingTakesTheBatchOutOfTheStoreAndUndoPutsItBack) {
  TmrFarm f;
  ASSERT_EQ(f.t.call("POST", "/api/feed-store",
                     json{{"action", "purchase"}, {"feed_key", "maize_grain"}, {"date", kToday}, {"qty", 10},
                          {"unit", "bag"}, {"bag_kg", 50}, {"amount", 40000}, {"paid", "cash"}})
                .status,
            200);
  const json g = f.group("High milkers");
  // (28 + 2.5) kg × 40 head = 1220 kg, plus the 3 per cent allowance = 1256.6 kg.
  EXPECT_EQ(f.get()["groups"][0]["batch"]["total_kg"], 1256.6);

  // (1256.6 − 56.6 refused) / 40 head = 30 kg eaten per head.
  auto a = f.fed(g["id"], "ui-feeding-0001", {{"refused_kg", 56.6}});
  ASSERT_EQ(a.status, 200) << a.body;
  const json feeding = a.body["feeding"];
  EXPECT_EQ(feeding["as_planned"], true);
  EXPECT_EQ(feeding["group_name"], "High milkers");
  EXPECT_EQ(feeding["intake"]["as_fed"], 30.0);
  ASSERT_EQ(feeding["fed"].size(), 2u);
  EXPECT_TRUE(feeding["fed"][0]["move_id"].is_string());
  // 103 kg of grain at 80 a kg; the silage was never bought, so it is short.
  EXPECT_EQ(f.stock("maize_grain")["kg"], 397.0);
  EXPECT_EQ(f.stock("maize_grain")["value"], 31760.0);
  EXPECT_EQ(f.stock("maize_silage")["kg"], -1153.6);
  auto entries = f.sql("SELECT memo FROM fin_entries WHERE kind = 'feed_out'");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["memo"], "Maize grain, ground fed out: 103 kg");
  auto moves = f.sql("SELECT group_label, note, request_key FROM feed_moves WHERE kind = 'feed_out' ORDER BY feed_key");
  EXPECT_EQ(moves[0]["group_label"], "High milkers");
  EXPECT_EQ(moves[0]["note"], "TMR");
  // Each store move gets its own request key, made from the feeding's key and the feed key.
  EXPECT_EQ(moves[0]["request_key"], "tmr:ui-feeding-0001:maize_grain");

  // Saved twice with one key: recorded once.
  EXPECT_EQ(f.fed(g["id"], "ui-feeding-0001").body["feeding"]["id"], feeding["id"]);
  EXPECT_EQ(f.get()["groups"][0]["today"].size(), 1u);

  // A feed-out already undone in the store does not stop the feeding's undo.
  ASSERT_EQ(f.t.call("POST", "/api/feed-store", json{{"action", "undo"}, {"id", feeding["fed"][1]["move_id"]}}).status, 200);
  auto undone = f.post(json{{"action", "undo"}, {"id", feeding["id"]}});
  ASSERT_EQ(undone.status, 200) << undone.body;
  EXPECT_TRUE(undone.body["feeding"]["undone_at"].is_string());
  // Both feeds are back to where they stood before the feeding.
  EXPECT_EQ(f.stock("maize_grain")["kg"], 500.0);
  EXPECT_EQ(f.stock("maize_grain")["value"], 40000.0);
  EXPECT_EQ(f.stock("maize_silage")["kg"], 0.0);
  EXPECT_EQ(f.sql("SELECT id FROM fin_entries WHERE reverses_entry_id IS NOT NULL").size(), 1u);
  // A second undo of the same feeding is refused.
  EXPECT_EQ(f.post(json{{"action", "undo"}, {"id", feeding["id"]}}).body["code"], "already_reversed");
  EXPECT_EQ(f.get()["groups"][0]["today"].size(), 0u);
}

TEST(Tmr, ChangedFeedingsAndRefusals) {
  // The feed store is off here, so feedings record no store moves.
  TmrFarm f(false);
  const json g = f.group("High milkers");
  // 38 head: the plan is worked out again for them.
  auto fewer = f.fed(g["id"], "ui-feeding-0002",
                     {{"head", 38}, {"lines", json::array({json{{"feed_key", "maize_silage"}, {"kg", 1095.92}},
                                                           json{{"feed_key", "maize_grain"}, {"kg", 97.85}}})}});
  ASSERT_EQ(fewer.status, 200) << fewer.body;
  EXPECT_EQ(fewer.body["feeding"]["as_planned"], true);
  EXPECT_EQ(fewer.body["feeding"]["planned"][0]["kg"], 1095.92);
  EXPECT_EQ(fewer.body["feeding"]["fed"][0]["move_id"], nullptr);  // no store on this farm

  // With 40 head the plan is 1153.6 kg of silage, so 1153.66 kg is enough to make the feeding not
  // as planned.
  auto more = f.fed(g["id"], "ui-feeding-0003",
                    {{"lines", json::array({json{{"feed_key", "maize_silage"}, {"kg", 1153.66}},
                                            json{{"feed_key", "maize_grain"}, {"kg", 103}}})}});
  EXPECT_EQ(more.body["feeding"]["as_planned"], false);

  const json bare = f.group("Dry cows", 10, false);
  struct Case {
    json groupId;
    json more;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {g["id"], {{"lines", json::array({json{{"feed_key", "maize_grain"}, {"kg", 0}}})}},
            "Nothing was fed. Enter at least one feed above zero."},
           {g["id"], {{"lines", json::array({json{{"feed_key", "no_feed"}, {"kg", 1}}})}},
            "One of the feeds is not on this farm."},
           {g["id"], {{"head", 0}}, "Enter how many animals ate, a whole number from 1."},
           {g["id"], {{"refused_kg", -1}}, "Enter what was left in the bunk as kg, zero or more."},
           {g["id"], {{"date", "2025-12-14"}}, "The date cannot be in the future."},
           {bare["id"], json::object(), "Choose the ration this group eats first."},
           {"00000000-0000-4000-8000-999999999999", json::object(), "That group is not on this farm."},
       }) {
    auto a = f.fed(c.groupId, "ui-refused-0001", c.more);
    EXPECT_EQ(a.status, 400) << c.more;
    EXPECT_EQ(a.body["error"], c.message) << c.more;
  }
  // Both groups are active, and "dry cows" sorts before "high milkers", so index 0 is the group
  // without a ration.
  EXPECT_EQ(f.get()["groups"][0]["batch"], nullptr);  // Dry cows: no ration, no batch
}

TEST(Tmr, DryMatterTestsDue) {
  TmrFarm f;
  f.group("High milkers");
  // Only maize silage is listed, so the grain is not treated as forage here; it has never been
  // tested, so last and days are null.
  EXPECT_EQ(f.get()["groups"][0]["dm_due"],
            (json::array({json{{"feed_key", "maize_silage"}, {"last", nullptr}, {"days", nullptr}}})));
  // Days are counted from kToday: a test on 12-07 is 6 days old and not due, one on 12-06 is 7
  // days old and due.
  for (auto [date, due] : std::vector<std::pair<const char*, bool>>{{"2025-12-07", false}, {"2025-12-06", true}}) {
    ASSERT_EQ(f.t.call("POST", "/api/ration",
                       json{{"action", "feed"}, {"feed_key", "maize_silage"}, {"dm", 33}, {"date", date}})
                  .status,
              200);
    EXPECT_EQ(f.get()["groups"][0]["dm_due"].size(), due ? 1u : 0u) << date;
  }
}

}  // namespace
}  // namespace velmora::tmr
