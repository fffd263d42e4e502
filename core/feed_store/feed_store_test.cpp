// POST and GET /api/feed-store through the local API over a temporary farm:
// the stock at its running average, the entries in the books, counts,
// undo, repeats and the section switch.
#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/feed_store/store_routes.h"
#include "core/testing/route_call.h"
#include "core/testing/temp_farm.h"

namespace velmora::feed_store {
namespace {

using velmora::testing::Answer;

constexpr const char* kToday = "2025-12-13";

// A farm with the feed store section switched on, plus helpers that post actions through the full
// local API and hand back the answer's record.
struct StoreFarm {
  velmora::testing::TestCore t;
  StoreFarm() {
    t.createFarm();
    // Every test but the first needs the section on; with it off, each call answers 404
    // section_off.
    EXPECT_EQ(t.call("PUT", "/api/farm/sections", json{{"feed_store", true}}).status, 200);
  }
  Answer post(json body) { return t.call("POST", "/api/feed-store", body); }
  // Builds a request dated kToday and merges the extra fields over it, so a test can add bag_kg,
  // group_label or request_key; it expects 200 and returns only the record.
  json move(const char* action, const char* feed, double qty, const char* unit = "kg", json more = json::object()) {
    json b{{"action", action}, {"feed_key", feed}, {"date", kToday}, {"qty", qty}, {"unit", unit}};
    b.update(more);
    auto a = post(b);
    EXPECT_EQ(a.status, 200) << b << " " << a.body;
    return a.body["record"];
  }
  // A cash purchase unless the extra fields replace paid.
  json buy(const char* feed, double qty, double amount, const char* unit = "kg", json more = json::object()) {
    json m{{"amount", amount}, {"paid", "cash"}};
    m.update(more);
    return move("purchase", feed, qty, unit, m);
  }
  Answer undo(const json& id) { return post(json{{"action", "undo"}, {"id", id}}); }
  // Reads the whole GET answer and picks this feed's stock row; null when the feed has none.
  json stockOf(const std::string& feed) {
    const json read = t.call("GET", "/api/feed-store").body;
    for (const json& s : read["stock"])
      if (s["feed_key"] == feed) return s;
    return nullptr;
  }
  // Runs raw SQL on the database so a test can check the books directly.
  json sql(const std::string& q) {
    json rows;
    t.core().database()->read([&](db::Sql& s) { rows = s.all(q); });
    return rows;
  }
  // Calls the feed store routes with a chosen access instead of the owner's, to check what a
  // person with fewer rights sees and may do.
  Answer as(const api::Access& access, const std::string& method, const json& body = nullptr) {
    return testing::callAs(t, feedStoreRoutes(), access, {method, "", body});
  }
};

// The body of a 400 refusal: the message with the code invalid_request.
json refusal(const char* message) { return json{{"error", message}, {"code", "invalid_request"}}; }

// With the section off, GET and POST both answer 404 section_off before the action is looked at,
// even an undo of an unknown id. Once it is on, the owner gets every ability, an empty stock and
// the whole library of feeds.
TEST(FeedStore, SectionOffAnswersSectionOffEvenForTheOwner) {
  velmora::testing::TestCore t;
  t.createFarm();
  for (const char* method : {"GET", "POST"}) {
    auto a = t.call(method, "/api/feed-store", json{{"action", "undo"}, {"id", "00000000-0000-4000-8000-999999999999"}});
    EXPECT_EQ(a.status, 404) << method;
    EXPECT_EQ(a.body["code"], "section_off");
  }
  ASSERT_EQ(t.call("PUT", "/api/farm/sections", json{{"feed_store", true}}).status, 200);
  auto on = t.call("GET", "/api/feed-store");
  ASSERT_EQ(on.status, 200);
  EXPECT_EQ(on.body["can"], (json{{"money", true}, {"book", true}, {"work", true}, {"manage", true}}));
  EXPECT_EQ(on.body["stock"], json::array());
  EXPECT_GT(on.body["feeds"].size(), 50u);
  ASSERT_EQ(t.call("PUT", "/api/farm/sections", json{{"feed_store", false}}).status, 200);
  EXPECT_EQ(t.call("GET", "/api/feed-store").status, 404);
}

TEST(FeedStore, BagsBoughtThenMoreFedOutThanTheStoreHeld) {
  StoreFarm f;
  // 10 bags of 50 kg give 500 kg, and 40000 over 500 kg sets the average to 80.
  const json bought = f.buy("maize_grain", 10, 40000, "bag", {{"bag_kg", 50}});
  EXPECT_EQ(bought["kg"], 500.0);
  EXPECT_EQ(bought["amount"], 40000.0);
  EXPECT_EQ(bought["qty_typed"], 10.0);
  EXPECT_EQ(bought["unit_typed"], "bag");
  EXPECT_EQ(bought["bag_kg"], 50.0);
  EXPECT_FALSE(bought.contains("short"));
  EXPECT_EQ(f.stockOf("maize_grain"),
            (json{{"feed_key", "maize_grain"}, {"kg", 500.0}, {"value", 40000.0}, {"average", 80.0}}));
  auto entry = f.sql("SELECT kind, memo FROM fin_entries WHERE id = '" + bought["entry_id"].get<std::string>() + "'");
  EXPECT_EQ(entry[0]["kind"], "purchase");
  EXPECT_EQ(entry[0]["memo"], "Maize grain, ground bought: 500 kg");

  // Feeding 600 kg from 500 takes the whole 40000 and leaves -100 kg at value 0 with no average;
  // the group label is trimmed on the way in.
  const json out = f.move("feed_out", "maize_grain", 600, "kg", {{"group_label", " High milkers "}});
  EXPECT_EQ(out["kg"], -600.0);
  EXPECT_EQ(out["amount"], -40000.0);
  EXPECT_EQ(out["short"], true);
  EXPECT_EQ(out["group_label"], "High milkers");
  EXPECT_EQ(f.stockOf("maize_grain"),
            (json{{"feed_key", "maize_grain"}, {"kg", -100.0}, {"value", 0.0}, {"average", nullptr}}));
  // The books' feed expense got what the store held.
  auto lines = f.sql("SELECT a.code, l.debit, l.credit FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id "
                     "WHERE l.entry_id = '" + out["entry_id"].get<std::string>() + "' ORDER BY l.line_no");
  ASSERT_EQ(lines.size(), 2u);
  // The expense account line comes first with the full 40000 debit, and the stock account line
  // follows.
  EXPECT_EQ(lines[0]["code"], "5000");
  EXPECT_EQ(lines[0]["debit"], 40000.0);
  EXPECT_EQ(lines[1]["code"], "1220");

  // Nothing left to charge: no entry, the stock goes further below zero.
  const json more = f.move("loss", "maize_grain", 3, "maund");
  // Three maunds come to 120 kg here. The value is already 0, so the loss costs nothing and posts
  // no entry.
  EXPECT_EQ(more["kg"], -120.0);
  EXPECT_EQ(more["amount"], 0.0);
  EXPECT_EQ(more["entry_id"], nullptr);
  EXPECT_EQ(more["short"], true);
  EXPECT_EQ(f.stockOf("maize_grain")["kg"], -220.0);
}

TEST(FeedStore, CountsAgainstTheBooks) {
  StoreFarm f;
  f.buy("wheat_grain", 2, 100000, "tonne");  // 2000 kg at 50
  // Counting 1980 against 2000 on the books gives a count_down of 20 kg charged at the average of
  // 50, so -1000, which leaves 99000.
  const json less = f.move("count", "wheat_grain", 1980);
  EXPECT_EQ(less["kind"], "count_down");
  EXPECT_EQ(less["kg"], -20.0);
  EXPECT_EQ(less["amount"], -1000.0);
  auto memo = f.sql("SELECT memo FROM fin_entries WHERE id = '" + less["entry_id"].get<std::string>() + "'");
  EXPECT_EQ(memo[0]["memo"], "Wheat grain counted: 20 kg less than the books");
  EXPECT_EQ(f.stockOf("wheat_grain")["value"], 99000.0);

  // Counting the figure the books already hold is no change and is refused.
  auto same = f.post(json{{"action", "count"}, {"feed_key", "wheat_grain"}, {"date", kToday}, {"qty", 1980}, {"unit", "kg"}});
  EXPECT_EQ(same.status, 400);
  EXPECT_EQ(same.body, refusal("The books already say that much is in the store."));

  const json more = f.move("count", "wheat_grain", 2000);
  EXPECT_EQ(more["kind"], "count_up");
  EXPECT_EQ(more["amount"], 1000.0);  // 20 kg at the average of 50

  // Counting zero empties the store at the average. No quantity counts as typed, so qty_typed
  // stays null.
  const json zero = f.move("count", "wheat_grain", 0);
  EXPECT_EQ(zero["kind"], "count_down");
  EXPECT_EQ(zero["kg"], -2000.0);
  EXPECT_EQ(zero["amount"], -100000.0);
  EXPECT_EQ(zero["qty_typed"], nullptr);
  EXPECT_EQ(f.stockOf("wheat_grain")["kg"], 0.0);
  EXPECT_EQ(f.stockOf("wheat_grain")["value"], 0.0);
  // Found without an average: kilograms, no money.
  const json found = f.move("count", "wheat_grain", 5);
  EXPECT_EQ(found["amount"], 0.0);
  EXPECT_EQ(found["entry_id"], nullptr);
}

TEST(FeedStore, UndoOrderAndRefusals) {
  StoreFarm f;
  const json a = f.buy("maize_grain", 100, 10000);
  const json b = f.move("feed_out", "maize_grain", 30);
  EXPECT_EQ(b["amount"], -3000.0);

  // Only 70 kg are left, so undoing the purchase of 100 kg would drive the stock below zero; it is
  // refused until the feed-out is undone.
  auto early = f.undo(a["id"]);
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.body["code"], "not_latest");
  EXPECT_EQ(early.body["error"], "Some of this feed has been used since. Undo the later feed-out first.");

  auto undoB = f.undo(b["id"]);
  ASSERT_EQ(undoB.status, 200) << undoB.body;
  const json u = undoB.body["record"];
  // The undo keeps the original kind with the opposite signs, notes Undo, and links both to the
  // movement and to the entry it reverses.
  EXPECT_EQ(u["kind"], "feed_out");
  EXPECT_EQ(u["kg"], 30.0);
  EXPECT_EQ(u["amount"], 3000.0);
  EXPECT_EQ(u["note"], "Undo");
  EXPECT_EQ(u["reverses_move_id"], b["id"]);
  EXPECT_EQ(u["qty_typed"], nullptr);
  auto reversal = f.sql("SELECT reverses_entry_id FROM fin_entries WHERE id = '" + u["entry_id"].get<std::string>() + "'");
  EXPECT_EQ(reversal[0]["reverses_entry_id"], b["entry_id"]);

  // A second undo, an undo of an undo and an unknown id each get a different refusal.
  EXPECT_EQ(f.undo(b["id"]).body, (json{{"error", "This record is already undone."}, {"code", "already_reversed"}}));
  EXPECT_EQ(f.undo(u["id"]).body, refusal("This is itself the undo of another record."));
  EXPECT_EQ(f.undo("00000000-0000-4000-8000-999999999999").status, 404);

  ASSERT_EQ(f.undo(a["id"]).status, 200);
  EXPECT_EQ(f.stockOf("maize_grain")["kg"], 0.0);
  EXPECT_EQ(f.stockOf("maize_grain")["value"], 0.0);

  const json list = f.t.call("GET", "/api/feed-store?feed_key=maize_grain").body["moves"];
  // Both undos stay listed beside what they undid; two of the four carry undone.
  ASSERT_EQ(list.size(), 4u);
  int undone = 0;
  for (const json& m : list) undone += m["undone"].get<bool>();
  EXPECT_EQ(undone, 2);
}

TEST(FeedStore, UndoThatWouldLeaveTheValueWrongIsRefused) {
  StoreFarm f;
  f.buy("maize_grain", 100, 1000);         // at 10
  const json dear = f.buy("maize_grain", 100, 3000);  // at 30: 200 kg worth 4000
  f.move("feed_out", "maize_grain", 100);  // 2000 out at 20: 100 kg worth 2000 left
  // Undoing the purchase at 3000 would take 100 kg worth 3000 from 100 kg worth 2000, a value of
  // -1000, so it is refused.
  auto r = f.undo(dear["id"]);
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["error"],
            "The feed bought since or used since has changed what this record is worth. Undo the later records first.");
  // Refused entirely: the stock stands as it was.
  EXPECT_EQ(f.stockOf("maize_grain")["value"], 2000.0);
}

TEST(FeedStore, RepeatsTheFutureAndFieldRefusals) {
  StoreFarm f;
  const json first = f.buy("maize_grain", 10, 500, "kg", {{"request_key", "ui-repeat-1"}});
  const json again = f.buy("maize_grain", 10, 500, "kg", {{"request_key", "ui-repeat-1"}});
  // The second call with the same request key answers the first movement, so the stock and the
  // books count it only once.
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(f.stockOf("maize_grain")["kg"], 10.0);
  EXPECT_EQ(f.sql("SELECT id FROM fin_entries WHERE kind = 'purchase'").size(), 1u);

  json base{{"action", "feed_out"}, {"feed_key", "maize_grain"}, {"date", "2025-12-14"}, {"qty", 1}, {"unit", "kg"}};
  // The day after kToday is in the future for this farm.
  EXPECT_EQ(f.post(base).body, refusal("The date cannot be in the future."));

  struct Case {
    json change;
    const char* message;
  };
  const char* check = "Please check the feed, the quantity, the amount and the date, and try again.";
  // Each case changes a valid feed-out dated today. The first six share the general message, and
  // each of the rest names the one thing that is wrong.
  for (const Case& c : std::vector<Case>{
           {{{"unit", "sack"}}, check},
           {{{"qty", -1}}, check},
           {{{"feed_key", "Maize"}}, check},
           {{{"date", "2025-02-30"}}, check},
           {{{"request_key", "short"}}, check},
           {{{"bag_kg", 1001}, {"unit", "bag"}}, check},
           {{{"feed_key", "no_such_feed"}}, "That feed is not on this farm."},
           {{{"unit", "bag"}}, "Enter how many bags and what one bag weighs."},
           {{{"qty", 0}}, "Enter a quantity above zero."},
           {{{"action", "purchase"}}, "Enter what it cost, above zero."},
           {{{"action", "purchase"}, {"amount", 100}}, "Say how it was paid: cash, bank, wallet or on credit."},
           {{{"action", "purchase"}, {"amount", 100}, {"paid", "credit"}}, "Buying on credit needs a supplier"},
           {{{"action", "purchase"}, {"amount", 100}, {"paid", "credit"}, {"party_id", "00000000-0000-4000-8000-999999999999"}},
            "That supplier is not on this farm."},
       }) {
    json b = base;
    b["date"] = kToday;
    b.update(c.change);
    auto a = f.post(b);
    EXPECT_EQ(a.status, 400) << c.change;
    EXPECT_EQ(a.body["error"], c.message) << c.change;
  }
  // None of the refused cases touched the stock.
  EXPECT_EQ(f.stockOf("maize_grain")["kg"], 10.0);
}

TEST(FeedStore, CreditPurchaseOwesTheSupplierAndTheBooksCannotUndoIt) {
  StoreFarm f;
  auto party = f.t.call("POST", "/api/finance/parties", json{{"kind", "supplier"}, {"name", "Feed Co"}});
  ASSERT_EQ(party.status, 200) << party.body;
  // Accepts either shape of answer for the new party's id.
  const std::string supplier = party.body.contains("party") ? party.body["party"]["id"] : party.body["id"];
  const json bought = f.buy("maize_grain", 100, 9000, "kg", {{"paid", "credit"}, {"party_id", supplier}});
  EXPECT_EQ(bought["party_id"], supplier);
  auto owed = f.sql("SELECT l.credit FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE a.code = '2000' "
                    "AND l.party_id = '" + supplier + "'");
  ASSERT_EQ(owed.size(), 1u);
  EXPECT_EQ(owed[0]["credit"], 9000.0);
  // A purchase entry made by the store cannot be reversed from the books; the store's own undo
  // must do it.
  auto r = f.t.call("POST", "/api/finance/entries/" + bought["entry_id"].get<std::string>() + "/reverse", json::object());
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["code"], "linked_to_feed_store");
}

TEST(FeedStore, HiddenFeedWithStockStaysListed) {
  StoreFarm f;
  // maize_silage gets a movement and wheat_grain none, so after both are hidden only the silage
  // stays among the store's feeds.
  f.move("own_crop", "maize_silage", 1, "tonne");
  for (const char* key : {"maize_silage", "wheat_grain"})
    ASSERT_EQ(f.t.call("POST", "/api/ration", json{{"action", "feed"}, {"feed_key", key}, {"hidden", true}}).status, 200);
  bool silage = false, wheat = false;
  const json read = f.t.call("GET", "/api/feed-store").body;
  for (const json& feed : read["feeds"]) {
    silage |= feed["key"] == "maize_silage";
    wheat |= feed["key"] == "wheat_grain";
  }
  EXPECT_TRUE(silage);
  EXPECT_FALSE(wheat);
  // A feed the store has records of cannot be deleted, only hidden.
  EXPECT_EQ(f.stockOf("maize_silage")["value"], 0.0);
}

TEST(FeedStore, AStoreKeeperWithoutMoneySeesKilogramsOnly) {
  StoreFarm f;
  f.buy("maize_grain", 100, 8000);
  // Record level on feed without money: this person can feed out but cannot buy or count, and sees
  // kilograms with every money field null.
  api::Access keeper = api::emptyAccess();
  keeper[api::Area::Feed] = api::Level::Record;
  keeper.money = false;
  const Answer read = f.as(keeper, "GET");
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.body["can"], (json{{"money", false}, {"book", false}, {"work", true}, {"manage", false}}));
  EXPECT_EQ(read.body["stock"][0], (json{{"feed_key", "maize_grain"}, {"kg", 100.0}, {"value", nullptr}, {"average", nullptr}}));
  EXPECT_EQ(read.body["moves"][0]["amount"], nullptr);
  EXPECT_EQ(read.body["moves"][0]["entry_id"], nullptr);
  EXPECT_EQ(read.body["moves"][0]["paid"], nullptr);

  const json out{{"action", "feed_out"}, {"feed_key", "maize_grain"}, {"date", kToday}, {"qty", 10}, {"unit", "kg"}};
  const Answer fed = f.as(keeper, "POST", out);
  ASSERT_EQ(fed.status, 200) << fed.body;
  EXPECT_EQ(fed.body["record"]["amount"], nullptr);
  // 10 kg at 80 leave 90 kg worth 7200, even though the answer hid the amount.
  EXPECT_EQ(f.stockOf("maize_grain")["value"], 7200.0);  // the books still got the cost
  json buy = out;
  buy["action"] = "purchase";
  EXPECT_EQ(f.as(keeper, "POST", buy).body,
            (json{{"error", "You cannot record feed purchases. Ask the farm owner."}, {"code", "forbidden"}}));
  json count = out;
  count["action"] = "count";
  EXPECT_EQ(f.as(keeper, "POST", count).status, 403);
}

TEST(FeedStore, ReadLimitAndFeedKeyChecks) {
  StoreFarm f;
  for (int i = 0; i < 3; ++i) {
    // Each move gets a later created_at, so the newest-first order is fixed.
    f.t.clock.advance(1000);
    f.move("other_in", "maize_grain", 1 + i);
  }
  EXPECT_EQ(f.t.call("GET", "/api/feed-store?limit=2").body["moves"].size(), 2u);
  // A limit that is not a number falls back and shows all three; a limit of zero still shows one.
  EXPECT_EQ(f.t.call("GET", "/api/feed-store?limit=abc").body["moves"].size(), 3u);
  EXPECT_EQ(f.t.call("GET", "/api/feed-store?limit=0").body["moves"].size(), 1u);
  auto bad = f.t.call("GET", "/api/feed-store?feed_key=Bad-Key");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, refusal("That feed is not valid."));
  const json newest = f.t.call("GET", "/api/feed-store").body["moves"][0];
  // Newest first: the third move, of 3 kg, leads.
  EXPECT_EQ(newest["kg"], 3.0);
}

}  // namespace
}  // namespace velmora::feed_store
