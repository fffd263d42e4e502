// Rate cards, deliveries and payment slips through POST /api/milk/sales.
#include <gtest/gtest.h>

#include "core/milk/milk_sales_test_farm.h"

namespace velmora::milk {
namespace {

using testing::SalesFarm;

// The body of every 400 refusal in these tests.
json refusal(const std::string& message) { return json{{"error", message}, {"code", "invalid_request"}}; }

TEST(MilkSales, CardsInForceAndTheDayBeforeAnyCard) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "litre"}, {"base_rate", 150}}).body, (json{{"ok", true}}));
  ASSERT_EQ(f.card("2025-12-08", {{"basis", "litre"}, {"base_rate", "160"}}).status, 200);
  // A card added after a newer one but with an earlier effective day: the card in force is chosen
  // by effective day, not by when it was added.
  ASSERT_EQ(f.card("2025-12-05", {{"basis", "ts"}, {"base_rate", 200}}).status, 200) << "an older card added later";
  struct Case {
    const char* day;
    json answer;
  };
  // Each day takes the newest card effective on or before it. On the ts basis the rate is base ×
  // ts / standard: 200 × (4.3 + 10) / 13 = 220. A day before every card is refused.
  for (const Case& c : std::vector<Case>{
           {"2025-11-30", {{"status", 400},
                           {"body", refusal("No rate card for Nestle Collection on this day. Add one under Rate "
                                            "cards, or type the rate.")}}},
           {"2025-12-01", {{"status", 200}, {"rate", 150}}},
           {"2025-12-04", {{"status", 200}, {"rate", 150}}},
           {"2025-12-06", {{"status", 200}, {"rate", 220}}},
           {"2025-12-08", {{"status", 200}, {"rate", 160}}},
           {"2025-12-13", {{"status", 200}, {"rate", 160}}},
       }) {
    auto a = f.deliver(c.day, {{"litres", 10}, {"fat", 4.3}, {"snf", 10}});
    json got{{"status", a.status}};
    // On success only the rate is compared; on a refusal the whole body is.
    if (a.status == 200) got["rate"] = a.body["rate"];
    else got["body"] = a.body;
    EXPECT_EQ(got, c.answer) << c.day;
  }
  // The same day's card is replaced, not doubled; the default standard is 13.
  ASSERT_EQ(f.card("2025-12-08", {{"basis", "fat_snf"}, {"base_rate", 180}, {"standard_fat", 4}, {"standard_snf", 8.5},
                                  {"fat_rate", 10}, {"snf_rate", 5}, {"note", " new season "}})
                .status,
            200);
  const json terms = f.sales()["terms"];
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0]["effective_from"], "2025-12-08");
  EXPECT_EQ(terms[0]["basis"], "fat_snf");
  EXPECT_EQ(terms[0]["note"], "new season");
  // Cards are listed newest effective first. The ts card saved without a standard carries the
  // default 13.
  EXPECT_EQ(terms[1]["standard_ts"], 13);
  // On the fat_snf basis the rate is 180 + (3.5 − 4) × 10 + (8 − 8.5) × 5 = 180 − 5 − 2.5 = 172.5.
  EXPECT_EQ(f.deliver("2025-12-09", {{"litres", 1}, {"fat", 3.5}, {"snf", 8}}).body["rate"], 172.5);
  // A fat_snf card is refused without its standard fat and SNF.
  EXPECT_EQ(f.card("2025-12-10", {{"basis", "fat_snf"}, {"base_rate", 180}}).body,
            refusal("Enter the standard fat and SNF the buyer prices against."));
}

TEST(MilkSales, ADeliveryPricedPostedAndReplayed) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "ts"}, {"base_rate", 200}, {"standard_ts", 13}}).status, 200);
  const std::string key = f.newKey();
  // The key makes a repeated post a replay rather than a second delivery.
  const json body{{"action", "delivery"}, {"key", key}, {"party_id", f.buyer}, {"day", "2025-12-10"},
                  {"shift", "morning"}, {"litres", 5},  {"fat", 4.3},        {"snf", 10.0},
                  {"rejected", 1},      {"reject_reason", "sour"}};
  auto saved = f.post(body);
  ASSERT_EQ(saved.status, 200) << saved.body;
  // 5 L with 1 L rejected pays 4 × 220 = 880, and the buyer's balance rises by that amount.
  EXPECT_EQ(saved.body["rate"], 220);
  EXPECT_EQ(saved.body["amount"], 880);
  EXPECT_EQ(f.balanceOf(f.buyer), 880) << "the company owes the milk's value";

  auto again = f.post(body);
  // A replay with the same key returns the first answer with `duplicate` set.
  EXPECT_EQ(again.body, (json{{"ok", true}, {"id", saved.body["id"]}, {"rate", 220}, {"amount", 880}, {"duplicate", true}}));
  EXPECT_EQ(f.count("milk_deliveries"), 1);
  EXPECT_EQ(f.balanceOf(f.buyer), 880) << "a replay writes nothing";
  const std::string other = f.addParty("buyer", "Engro");
  json stolen = body;
  stolen["party_id"] = other;
  // The same key sent with another party is a conflict, not a replay.
  EXPECT_EQ(f.post(stolen).status, 409) << "a key of another buyer's delivery";

  const json d = f.sales()["deliveries"][0];
  EXPECT_EQ(d["shift"], "morning");
  // ts is stored as fat plus SNF: 4.3 + 10 = 14.3.
  EXPECT_EQ(d["ts"], 14.3);
  EXPECT_EQ(d["rejected"], 1);
  EXPECT_EQ(d["reject_reason"], "sour");
  EXPECT_EQ(d["undone"], false);
  const json entry = f.all("SELECT memo, entry_date, kind FROM fin_entries WHERE id = ?", {d["entry_id"].get<std::string>()});
  // The memo counts the paid litres (4), names the shift, and reports the rejected litre
  // separately.
  EXPECT_EQ(entry[0]["memo"], "Milk delivered to Nestle Collection: 4 L at Rs 220 (morning), 1 L rejected");
  EXPECT_EQ(entry[0]["entry_date"], "2025-12-10");

  // Every litre rejected: saved at nothing, no entry.
  auto none = f.deliver("2025-12-11", {{"litres", 3}, {"rejected", 3}, {"fat", 4}, {"snf", 9}});
  ASSERT_EQ(none.status, 200);
  EXPECT_EQ(none.body["amount"], 0);
  EXPECT_TRUE(f.sales()["deliveries"][0]["entry_id"].is_null());
  // A typed rate wins over the card, with fat and SNF as typed.
  EXPECT_EQ(f.deliver("2025-12-11", {{"litres", "2.5"}, {"rate", "171.5"}, {"lr", 28}}).body["amount"], 428.75);
}

TEST(MilkSales, DeliveryRefusals) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "ts"}, {"base_rate", 200}}).status, 200);
  const std::string supplier = f.addParty("supplier", "Feed Mill");
  struct Case {
    json fields;
    json body;
  };
  const std::string check = "Please check the numbers, dates and choices and try again.";
  // Most cases type a rate so that the card's demand for fat and SNF does not mask the check under
  // test. Field-level failures such as zero or text litres, an unknown shift, fat of 20 or an
  // impossible day share the generic message.
  for (const Case& c : std::vector<Case>{
           {{{"party_id", supplier}, {"litres", 5}, {"rate", 100}}, refusal("Choose a milk buyer.")},
           {{{"party_id", "20000000-0000-4000-8000-000000000000"}, {"litres", 5}, {"rate", 100}},
            refusal("That buyer is not on this farm.")},
           {{{"day", "2025-12-15"}, {"litres", 5}, {"rate", 100}}, refusal("The day cannot be in the future.")},
           {{{"litres", 5}, {"rejected", 6}, {"rate", 100}}, refusal("Rejected milk cannot be more than the milk delivered.")},
           {{{"litres", 5}, {"fat", 4}},
            refusal("This buyer pays on fat and SNF: enter the fat and the SNF (or the lactometer reading).")},
           {{{"litres", 5}, {"fat", 15}, {"snf", 15}},
            refusal("The fat, SNF or lactometer reading gives values the milk record cannot hold. Check the test results.")},
           {{{"litres", 5}, {"fat", 19}, {"lr", 49.99}},
            refusal("The fat, SNF or lactometer reading gives values the milk record cannot hold. Check the test results.")},
           {{{"litres", 0}, {"rate", 100}}, refusal(check)},
           {{{"litres", "five"}, {"rate", 100}}, refusal(check)},
           {{{"litres", 5}, {"shift", "night"}, {"rate", 100}}, refusal(check)},
           {{{"litres", 5}, {"fat", 20}, {"rate", 100}}, refusal(check)},
           {{{"day", "2025-02-30"}, {"litres", 5}, {"rate", 100}}, refusal(check)},
       }) {
    json fields = c.fields;
    // Cases without their own day use a past day that passes the future check.
    const std::string day = fields.value("day", "2025-12-10");
    auto a = f.deliver(day, fields);
    EXPECT_EQ(a.body, c.body) << c.fields;
  }
  // An unknown action also gets the generic message.
  EXPECT_EQ(f.post(json{{"action", "sell"}}).body, refusal(check));
  // No refused delivery wrote a delivery or a finance entry.
  EXPECT_EQ(f.count("milk_deliveries"), 0);
  EXPECT_EQ(f.count("fin_entries"), 0);
}

TEST(MilkSales, APaymentSlipAgainstTheWeeksDeliveries) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "litre"}, {"base_rate", 100}}).status, 200);
  // Seven days of 10 L at 100 inside the period and one day after it: 8 × 1000 = 8000 owed.
  for (const char* day : {"2025-12-01", "2025-12-02", "2025-12-03", "2025-12-04", "2025-12-05", "2025-12-06", "2025-12-07"})
    ASSERT_EQ(f.deliver(day, {{"litres", 10}}).status, 200);
  ASSERT_EQ(f.deliver("2025-12-08", {{"litres", 10}}).status, 200) << "after the period";
  EXPECT_EQ(f.balanceOf(f.buyer), 8000);

  const std::string key = f.newKey();
  // The buyer's slip reports 69 L and 6900 against our 70 L and 7000. The ref is sent with spaces,
  // and the second line has its own dates.
  json slip{{"action", "statement"}, {"key", key},          {"party_id", f.buyer},   {"period_from", "2025-12-01"},
            {"period_to", "2025-12-07"}, {"slip_date", "2025-12-10"}, {"slip_ref", " S-1 "}, {"buyer_litres", 69},
            {"buyer_amount", 6900},    {"received", 6750},        {"received_into", "bank"},
            {"lines", {{{"type", "volume_bonus"}, {"label", "Bonus"}, {"amount", 50}},
                       {{"type", "transport"}, {"amount", 200}, {"relates_from", "2025-12-01"}, {"relates_to", "2025-12-03"}}}}};
  auto saved = f.post(slip);
  ASSERT_EQ(saved.status, 200) << saved.body;
  // ourLitres and ourAmount sum only the deliveries inside the period, so the day after it is left
  // out.
  EXPECT_EQ(saved.body, (json{{"ok", true}, {"id", saved.body["id"]}, {"ourLitres", 70}, {"ourAmount", 7000}}));
  // Owed 8000; the slip takes 100 off the price, adds 50, takes off 200 and receives 6750.
  EXPECT_EQ(f.balanceOf(f.buyer), 1000);
  // A replayed slip writes nothing and returns the first id with `duplicate`.
  EXPECT_EQ(f.post(slip).body, (json{{"ok", true}, {"id", saved.body["id"]}, {"duplicate", true}}));
  EXPECT_EQ(f.balanceOf(f.buyer), 1000);

  const json s = f.sales()["statements"][0];
  EXPECT_EQ(s["slip_ref"], "S-1");
  EXPECT_EQ(s["buyer_litres"], 69);
  EXPECT_EQ(s["our_litres"], 70);
  EXPECT_EQ(s["received_into"], "bank");
  ASSERT_EQ(s["lines"].size(), 2u);
  // A volume_bonus line is stored as an incentive and a transport line as a deduction. Lines are
  // numbered from 1 in the order sent.
  EXPECT_EQ(s["lines"][0]["kind"], "incentive");
  EXPECT_EQ(s["lines"][0]["relates_from"], "2025-12-01") << "a line without dates is for the slip's period";
  EXPECT_EQ(s["lines"][0]["relates_to"], "2025-12-07");
  EXPECT_EQ(s["lines"][1]["kind"], "deduction");
  EXPECT_EQ(s["lines"][1]["line_no"], 2);
  EXPECT_EQ(s["lines"][1]["relates_to"], "2025-12-03");

  // Another slip over the same days is refused until the first is undone.
  json overlap = slip;
  overlap["key"] = f.newKey();
  overlap["period_from"] = "2025-12-07";
  overlap["period_to"] = "2025-12-08";
  overlap["lines"] = json::array();
  overlap["received"] = 0;
  overlap["buyer_amount"] = 2100;
  EXPECT_EQ(f.post(overlap).body, refusal("A slip for Nestle Collection already covers 2025-12-01 to 2025-12-07. Undo "
                                          "it first or choose another period."));
  // A covered delivery cannot be undone while the slip stands.
  const json deliveries = f.sales()["deliveries"];
  // [0] is the delivery after the period, so [1] is the last delivery the slip covers.
  const std::string covered = deliveries[1]["id"];  // 2025-12-07
  EXPECT_EQ(f.post(json{{"action", "undo"}, {"kind", "delivery"}, {"id", covered}}).body,
            refusal("This delivery is on a payment slip. Undo the slip first."));
  auto undone = f.post(json{{"action", "undo"}, {"kind", "statement"}, {"id", saved.body["id"]}});
  ASSERT_EQ(undone.status, 200);
  // Undoing a slip posts a reversing entry and returns its id.
  EXPECT_TRUE(undone.body["undoEntryId"].is_string());
  EXPECT_EQ(f.balanceOf(f.buyer), 8000) << "the slip's whole entry is reversed";
  auto twice = f.post(json{{"action", "undo"}, {"kind", "statement"}, {"id", saved.body["id"]}});
  EXPECT_EQ(twice.status, 409);
  // A second undo is a 409 with its own code.
  EXPECT_EQ(twice.body, (json{{"error", "This is already undone."}, {"code", "already_reversed"}}));
  EXPECT_EQ(f.post(overlap).status, 200) << "accepted once the slip is undone";
  // An unknown delivery id is 404.
  EXPECT_EQ(f.post(json{{"action", "undo"}, {"kind", "delivery"}, {"id", "20000000-0000-4000-8000-000000000000"}}).status,
            404);
}

TEST(MilkSales, SlipRefusals) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "litre"}, {"base_rate", 100}}).status, 200);
  ASSERT_EQ(f.deliver("2025-12-02", {{"litres", 10}}).status, 200);
  // Each call builds a slip with a fresh key over a week holding one 10 L delivery at 100, then
  // applies the overrides.
  auto slip = [&](json fields) {
    json body{{"action", "statement"}, {"key", f.newKey()},       {"party_id", f.buyer}, {"period_from", "2025-12-01"},
              {"period_to", "2025-12-07"}, {"slip_date", "2025-12-08"}, {"buyer_amount", 1000}};
    body.update(fields);
    return f.post(body).body;
  };
  // buyer_amount 1000 equals our 10 × 100, nothing was received and there are no lines, so there
  // is nothing to post.
  EXPECT_EQ(slip(json::object()), refusal("Nothing to record: the slip matches the deliveries and no money, incentive or deduction "
                              "was entered."));
  // Money received must say where it went.
  EXPECT_EQ(slip({{"received", 1000}}), refusal("Choose where the money was received."));
  EXPECT_EQ(slip({{"lines", {{{"type", "tax"}, {"amount", 0}}}}}),
            refusal("Each incentive or deduction needs an amount above zero."));
  EXPECT_EQ(slip({{"period_from", "2025-12-08"}}), refusal("The period starts after it ends."));
  EXPECT_EQ(slip({{"period_to", "2025-12-20"}}), refusal("The dates cannot be in the future."));
  // An unknown line type gets the generic message.
  EXPECT_EQ(slip({{"lines", {{{"type", "bribe"}, {"amount", 5}}}}}),
            refusal("Please check the numbers, dates and choices and try again."));
  // No refused slip wrote a statement or a line.
  EXPECT_EQ(f.count("milk_statements"), 0);
  EXPECT_EQ(f.count("milk_statement_lines"), 0);
}

// An undone delivery counts on no day: not on its own day, and its
// reversal (dated the day of the undo) takes nothing off that day.
TEST(MilkSales, TheDayBalanceLeavesOutAnUndoneDelivery) {
  SalesFarm f;
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "litre"}, {"base_rate", 100}}).status, 200);
  // Reads the `sold` litres from the day balance.
  auto sold = [&](const char* day) { return f.t.call("GET", std::string("/api/milk/balance?day=") + day).body["sold"]; };
  const std::string kept = f.deliver("2025-12-13", {{"litres", 4}}).body["id"];
  const std::string gone = f.deliver("2025-12-10", {{"litres", 12.5}, {"rejected", 0.5}}).body["id"];
  // Sold counts accepted litres only: 12.5 − 0.5 = 12.
  EXPECT_EQ(sold("2025-12-10"), 12);
  EXPECT_EQ(sold("2025-12-13"), 4);
  auto undone = f.post(json{{"action", "undo"}, {"kind", "delivery"}, {"id", gone}});
  ASSERT_EQ(undone.status, 200);
  const json rev = f.all("SELECT entry_date FROM fin_entries WHERE id = ?", {undone.body["undoEntryId"].get<std::string>()});
  EXPECT_EQ(rev[0]["entry_date"], "2025-12-13") << "the reversal is dated the day of the undo";
  // The undone delivery drops out of its own day entirely.
  EXPECT_EQ(sold("2025-12-10"), 0);
  // The reversal falls on the undo day but does not reduce that day's sold litres.
  EXPECT_EQ(sold("2025-12-13"), 4) << "today keeps only the delivery that stands";
  EXPECT_EQ(f.sales()["deliveries"][1]["undone"], true);
  // Undoing the same delivery twice is a 409.
  EXPECT_EQ(f.post(json{{"action", "undo"}, {"kind", "delivery"}, {"id", gone}}).status, 409);

  // Undone from the Books screen, the delivery is marked the same way.
  const std::string entry = f.sales()["deliveries"][0]["entry_id"];
  // Reversing the delivery's finance entry through the finance route also marks the delivery
  // undone.
  ASSERT_EQ(f.t.call("POST", "/api/finance/entries/" + entry + "/reverse").status, 200);
  EXPECT_EQ(f.sales()["deliveries"][0]["id"], kept);
  EXPECT_EQ(f.sales()["deliveries"][0]["undone"], true);
  EXPECT_EQ(sold("2025-12-13"), 0);
}

TEST(MilkSales, ListsAndMilkDefaults) {
  SalesFarm f;
  // With no query, the span runs from 59 days before today to today, 60 days inclusive.
  const json empty = f.sales("");
  EXPECT_EQ(empty["to"], "2025-12-13");
  EXPECT_EQ(empty["from"], "2025-10-15") << "59 days before";
  EXPECT_EQ(empty["today"], "2025-12-13");
  // An unreadable `from` falls back to 59 days before the given `to`.
  EXPECT_EQ(f.sales("from=junk&to=2025-12-01")["from"], "2025-10-03");
  EXPECT_EQ(f.t.call("GET", "/api/milk/sales?from=2025-12-02&to=2025-12-01").body,
            refusal("The start date is after the end date."));
  f.addParty("buyer", "alpha dairy");
  f.addParty("supplier", "Aardvark Feeds");
  // Only buyers are listed, not suppliers. The lower-case name comes before the capitalised one,
  // so names are not sorted by byte value.
  const json buyers = f.sales()["buyers"];
  ASSERT_EQ(buyers.size(), 2u);
  EXPECT_EQ(buyers[0]["name"], "alpha dairy");
  EXPECT_EQ(buyers[1]["name"], "Nestle Collection");

  // With no records and no sales there are 0 litres and no rate.
  EXPECT_EQ(f.t.call("GET", "/api/finance/milk-defaults").body, (json{{"litres", 0}, {"rate", nullptr}}));
  f.t.call("POST", "/api/milk/save",
           json{{"rows", {{{"animal_id", testing::kCowA}, {"date", "2025-12-12"}, {"session", "morning"}, {"litres", 8.25}}}}});
  ASSERT_EQ(f.card("2025-12-01", {{"basis", "litre"}, {"base_rate", 150}}).status, 200);
  ASSERT_EQ(f.deliver("2025-12-11", {{"litres", 3}}).status, 200);
  // This delivery is on an earlier day with a typed rate but is posted last. The default rate
  // still comes from the delivery on the latest day, priced by the card at 150.
  ASSERT_EQ(f.deliver("2025-12-10", {{"litres", 3}, {"rate", 140}}).status, 200);
  EXPECT_EQ(f.t.call("GET", "/api/finance/milk-defaults?date=2025-12-12&buyer_id=" + f.buyer).body,
            (json{{"litres", 8.25}, {"rate", 150}}))
      << "the newest sale by date, not by when it was typed";
  // A buyer with no deliveries has no default rate.
  EXPECT_EQ(f.t.call("GET", "/api/finance/milk-defaults?buyer_id=" + f.addParty("buyer", "Engro")).body["rate"], nullptr);
}

}  // namespace
}  // namespace velmora::milk
