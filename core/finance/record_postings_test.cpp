/*
 * Tests RecordPostings by posting each record inside its own write transaction and reading the
 * stored entry back as its kind, memo, key, source and compact lines. It covers milk deliveries,
 * payment slips, feed moves and the crop cost, cut, sale and undo adjustment postings. It also
 * covers the Finance reverse endpoint, which follows the record that made an entry. The fixture's
 * `with` builds a fresh Ledger and RecordPostings on the transaction's Sql for each call, so each
 * posting commits before `entry` reads it. `refusal` turns a thrown ApiError into its message
 * text.
 */
#include "core/finance/record_postings.h"

#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// Each test starts on a new farm with one buyer and one supplier party, so `entry` can mark their
// lines with "b" and "s".
class RecordPostingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The farm id comes from the createFarm response body, and every posting's RecordBy uses it.
    farmId = t.createFarm().body["farmId"].get<std::string>();
    buyer = add("buyer", "Ali");
    supplier = add("supplier", "Seeds Co");
  }
  // Adds a party through the finance API and answers the new party's id.
  std::string add(const char* kind, const char* name) {
    auto a = t.call("POST", "/api/finance/parties", json{{"kind", kind}, {"name", name}});
    return a.body["party"]["id"];
  }
  // Runs `f` with the postings inside one write transaction.
  template <class F>
  auto with(F f) {
    // `out` takes whatever type `f` returns, such as an optional id, a plain id or an int, so that
    // type must be default-constructible. The lambda fills it inside the transaction, and `with`
    // returns it once the write has finished.
    decltype(f(std::declval<RecordPostings&>())) out{};
    // The Ledger is built on this transaction's Sql, so the posting and its reads share the same
    // write.
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      RecordPostings p(l);
      out = f(p);
    });
    return out;
  }
  // Answers the error text when `f` throws an ApiError, or an empty string when it does not. The
  // inner lambda returns 0 only so that `with` has a value type to hold.
  std::string refusal(const std::function<void(RecordPostings&)>& f) {
    try {
      with([&](RecordPostings& p) {
        f(p);
        return 0;
      });
    } catch (const api::ApiError& e) {
      return e.body()["error"];
    }
    return "";
  }
  // Each line as "code dr|cr paise [b|s] [note]"; and the entry's kind and memo.
  json entry(const std::optional<std::string>& id) {
    json out;
    // A posting that answered none gives a null json, so comparing with an expected null works.
    if (!id) return out;
    t.core().database()->read([&](db::Sql& sql) {
      auto e = *sql.one("SELECT kind, memo, idempotency_key, source_type FROM fin_entries WHERE id = ?", {*id});
      json lines = json::array();
      // Lines come back in line_no order, so each expected array follows the order of posting.
      for (const auto& l : sql.all("SELECT a.code, l.debit, l.credit, l.party_id, l.note FROM fin_lines l JOIN "
                                   "fin_accounts a ON a.id = l.account_id WHERE l.entry_id = ? ORDER BY l.line_no",
                                   {*id})) {
        // A line counts as a debit when its debit column is above zero; otherwise its credit is
        // shown.
        const bool d = l["debit"].get<double>() > 0;
        std::string s = l["code"].get<std::string>() + (d ? " dr " : " cr ") +
                        std::to_string(std::llround((d ? l["debit"] : l["credit"]).get<double>() * 100));
        // The party mark compares the line's party_id with the two fixture parties; lines with any
        // other party, or none, get no mark.
        if (l["party_id"] == buyer) s += " b";
        if (l["party_id"] == supplier) s += " s";
        if (l["note"].is_string()) s += " " + l["note"].get<std::string>();
        lines.push_back(s);
      }
      // "key" is null when the entry was posted without an idempotency key.
      out = {{"kind", e["kind"]}, {"memo", e["memo"]}, {"key", e["idempotency_key"]}, {"source", e["source_type"]},
             {"lines", lines}};
    });
    return out;
  }
  RecordBy by() { return {farmId, "u1"}; }
  TestCore t;
  std::string farmId, buyer, supplier;
};

}  // namespace

// 50 L with 2 rejected leaves 48 L, and 48 × 100 gives Rs 4800, which is 480000 paise. The buyer
// is named on both lines, and request key k1 becomes the key "milk-delivery:k1".
TEST_F(RecordPostingsTest, MilkDelivery) {
  Delivery d{"dddddddd-0000-4000-8000-000000000001", "k1", buyer, "Ali", "2025-12-10", "evening", 50, 2, 100};
  auto id = with([&](RecordPostings& p) { return p.milkDelivery(by(), d); });
  EXPECT_EQ(entry(id), (json{{"kind", "milk_sale"},
                             {"memo", "Milk delivered to Ali: 48 L at Rs 100 (evening), 2 L rejected"},
                             {"key", "milk-delivery:k1"},
                             {"source", "milk_delivery"},
                             {"lines", {"1100 dr 480000 b", "4000 cr 480000 b"}}}));
  // A second call with the same request key returns the first entry's id instead of posting again.
  EXPECT_EQ(with([&](RecordPostings& p) { return p.milkDelivery(by(), d); }), id) << "a replay finds the first entry";
  d.rejected = 50;
  // Rejecting all 50 L leaves no net litres, so the call answers none and does not throw.
  EXPECT_EQ(with([&](RecordPostings& p) { return p.milkDelivery(by(), d); }), std::nullopt) << "all rejected";
  // One litre at Rs 0.001 is worth a tenth of a paisa. Unlike the all-rejected case, this one is
  // expected to throw the refusal rather than answer none.
  Delivery tiny{"dddddddd-0000-4000-8000-000000000002", std::nullopt, buyer, "Ali", "2025-12-10", "day", 1, 0, 0.001};
  EXPECT_EQ(refusal([&](RecordPostings& p) { p.milkDelivery(by(), tiny); }),
            "Nothing to record: all the milk was rejected or the rate is zero.");
}

// The slip's buyer amount of 500000 is 10000 below the 510000 delivered. That difference posts
// first as a "price adjustment" that debits 4000. The volume bonus and the advance each follow as
// their own pair. Receiving 400000 into the bank posts 1010 against the buyer.
TEST_F(RecordPostingsTest, PaymentSlip) {
  Slip s;
  s.id = "eeeeeeee-0000-4000-8000-000000000001";
  s.key = "slip1";
  s.buyerId = buyer;
  s.buyerName = "Ali";
  s.from = "2025-11-01";
  s.to = "2025-11-15";
  s.slipDate = "2025-11-20";
  s.slipRef = "A7";
  s.buyerAmount = 500000;  // whole paise
  s.deliveredAmount = 510000;
  s.lines = {{"volume_bonus", "", "2025-11-01", "2025-11-15", 20000}, {"advance", "Nov", "2025-11-01", "2025-11-01", 30000}};
  s.received = 400000;
  s.receivedInto = "bank";
  auto id = with([&](RecordPostings& p) { return p.paymentSlip(by(), s); });
  EXPECT_EQ(entry(id),
            (json{{"kind", "payment_received"},
                  {"memo", "Payment slip Ali, 2025-11-01 to 2025-11-15 (slip A7)"},
                  {"key", "milk-statement:slip1"},
                  {"source", "milk_statement"},
                  {"lines",
                   {"4000 dr 10000 b price adjustment", "1100 cr 10000 b", "1100 dr 20000 b",
                    "4010 cr 20000 b Volume bonus — for 2025-11-01 to 2025-11-15",
                    "2100 dr 30000 b Advance recovered — Nov — for 2025-11-01", "1100 cr 30000 b", "1010 dr 400000",
                    "1100 cr 400000 b"}}}));
  // Copying the slip with a new key makes the delivered amount equal the buyer amount, with no
  // lines and no money, so nothing is left to post.
  Slip empty = s;
  empty.key = "slip2";
  empty.deliveredAmount = 500000;
  empty.lines.clear();
  empty.received = 0;
  EXPECT_EQ(refusal([&](RecordPostings& p) { p.paymentSlip(by(), empty); }),
            "Nothing to record: the slip matches the deliveries and no money, incentive or deduction was entered.");
  // A line whose amount is zero is refused, even though the slip would otherwise be empty.
  empty.lines = {{"transport", "", "2025-11-01", "2025-11-01", 0}};
  EXPECT_EQ(refusal([&](RecordPostings& p) { p.paymentSlip(by(), empty); }),
            "Each incentive or deduction needs an amount above zero.");
  empty.lines.clear();
  // Money received without a place to receive it is refused.
  empty.received = 1000;
  empty.receivedInto = "";
  EXPECT_EQ(refusal([&](RecordPostings& p) { p.paymentSlip(by(), empty); }), "Choose where the money was received.");
}

// Each case pairs a move with the entry expected for it. Fed-out compound posts 5000, while
// fed-out byproduct posts 5010. A count above the books credits 5050, and a loss debits 5050. A
// move without a request key is stored with a null key.
TEST_F(RecordPostingsTest, FeedMoves) {
  struct Case {
    FeedMove move;
    json expected;
  } cases[] = {
      {{"purchase", "2025-12-01", "Wanda", "compound", 400, 2400000, "credit", supplier, "r1"},
       {{"kind", "purchase"}, {"memo", "Wanda bought: 400 kg"}, {"key", "feed:r1"}, {"source", "feed_move"},
        {"lines", {"1220 dr 2400000 s", "2000 cr 2400000 s"}}}},
      {{"fed_out", "2025-12-02", "Wanda", "compound", 12.5, 75000, "", std::nullopt, "tmr:f1:wanda"},
       {{"kind", "feed_out"}, {"memo", "Wanda fed out: 12.5 kg"}, {"key", "feed:tmr:f1:wanda"}, {"source", "feed_move"},
        {"lines", {"5000 dr 75000", "1220 cr 75000"}}}},
      {{"fed_out", "2025-12-02", "Khal", "byproduct", 5, 30000, "", std::nullopt, std::nullopt},
       {{"kind", "feed_out"}, {"memo", "Khal fed out: 5 kg"}, {"key", nullptr}, {"source", "feed_move"},
        {"lines", {"5010 dr 30000", "1220 cr 30000"}}}},
      {{"count_more", "2025-12-03", "Bhusa", "straw", 20, 20000, "", std::nullopt, "r3"},
       {{"kind", "adjustment"}, {"memo", "Bhusa counted: 20 kg more than the books"}, {"key", "feed:r3"},
        {"source", "feed_move"}, {"lines", {"1220 dr 20000", "5050 cr 20000"}}}},
      {{"loss", "2025-12-03", "Silage", "silage", 30, 9000, "", std::nullopt, "r4"},
       {{"kind", "adjustment"}, {"memo", "Silage lost: 30 kg"}, {"key", "feed:r4"}, {"source", "feed_move"},
        {"lines", {"5050 dr 9000", "1220 cr 9000"}}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(entry(with([&](RecordPostings& p) { return p.feedMove(by(), c.move); })), c.expected) << c.move.kind;
  // An own_crop move answers none even though it carries an amount of 50000.
  FeedMove own{"own_crop", "2025-12-03", "Berseem", "green", 100, 50000, "", std::nullopt, "r5"};
  EXPECT_EQ(with([&](RecordPostings& p) { return p.feedMove(by(), own); }), std::nullopt);
}

// The seed cost on credit debits 1230 with the category as the line note and credits 2000 to the
// supplier. The record's key c1 becomes "crop:c1".
TEST_F(RecordPostingsTest, CropCostCutSaleAndUndoAdjustment) {
  CropRecord crop{"ffffffff-0000-4000-8000-000000000001", "c1", "2025-11-01", "Berseem, North (Rabi 2025)"};
  CropCost seed{crop, "seed", "Seed", "Berseem seed", 20, "kg", 300000, "credit", supplier, "Seeds Co", false};
  EXPECT_EQ(entry(with([&](RecordPostings& p) { return p.cropCost(by(), seed); })),
            (json{{"kind", "crop_cost"},
                  {"memo", "Seed: Berseem seed 20 kg — Berseem, North (Rabi 2025) (Seeds Co)"},
                  {"key", "crop:c1"},
                  {"source", "crop_sowing"},
                  {"lines", {"1230 dr 300000 s seed", "2000 cr 300000 s"}}}));
  // Held amounts are given per category, and 3000 posts as 300000 paise. The zero "water" category
  // gives no line. The 12345.6 kg shows in the memo rounded, as "12,346 kg".
  CropRecord cut = crop;
  cut.key = "c2";
  EXPECT_EQ(entry(with([&](RecordPostings& p) {
              return p.cropRelease(by(), cut, {{"seed", 3000}, {"water", 0}}, false, false, 12345.6, "");
            })),
            (json{{"kind", "harvest"},
                  {"memo", "Cut: Berseem, North (Rabi 2025), 12,346 kg"},
                  {"key", "crop:c2"},
                  {"source", "crop_sowing"},
                  {"lines", {"5030 dr 300000 seed", "1230 cr 300000"}}}));
  // A lost crop with nothing held posts nothing and answers none.
  cut.key = "c3";
  EXPECT_EQ(with([&](RecordPostings& p) { return p.cropRelease(by(), cut, {}, true, false, 0, "flood"); }),
            std::nullopt)
      << "nothing held, nothing posted";
  // The sale gets a fresh key, c4, so it is not taken as a replay of the c1 cost.
  CropSale sale{crop, "straw", 90000, "account", buyer, "Ali"};
  sale.crop.key = "c4";
  EXPECT_EQ(entry(with([&](RecordPostings& p) { return p.cropSale(by(), sale); }))["lines"],
            (json{"1100 dr 90000 b", "4520 cr 90000 b"}));
  // The undo adjustment returns a plain id, so it is wrapped in optional for `entry`. It debits
  // 2000 to the supplier and credits 5030 with the seed note, and it carries no key.
  EXPECT_EQ(entry(with([&](RecordPostings& p) { return std::optional(p.cropCostUndoAdjustment(by(), seed, "2025-12-13")); })),
            (json{{"kind", "adjustment"},
                  {"memo", "Undo cost: Berseem seed — Berseem, North (Rabi 2025)"},
                  {"key", nullptr},
                  {"source", "crop_sowing"},
                  {"lines", {"2000 dr 300000 s", "5030 cr 300000 seed"}}}));
}

// The record rows are inserted by hand and point at the posted entries. The slip covers 2025-12-01
// to 2025-12-15, which includes the delivery's 2025-12-10.
TEST_F(RecordPostingsTest, FinanceUndoFollowsTheRecord) {
  Delivery d{"dddddddd-0000-4000-8000-000000000001", "k1", buyer, "Ali", "2025-12-10", "day", 10, 0, 100};
  const std::string entryId = *with([&](RecordPostings& p) { return p.milkDelivery(by(), d); });
  const std::string plain = *with([&](RecordPostings& p) {
    FeedMove m{"fed_out", "2025-12-02", "Wanda", "compound", 1, 6000, "", std::nullopt, "f1"};
    return p.feedMove(by(), m);
  });
  t.core().database()->write([&](db::Sql& sql) {
    sql.run("INSERT INTO milk_deliveries (id, farm_id, party_id, day, entry_id) VALUES (?, ?, ?, ?, ?)",
            {d.id, farmId, buyer, d.day, entryId});
    sql.run("INSERT INTO milk_statements (id, farm_id, party_id, period_from, period_to) VALUES (?, ?, ?, ?, ?)",
            {"eeeeeeee-0000-4000-8000-000000000001", farmId, buyer, "2025-12-01", "2025-12-15"});
    sql.run("INSERT INTO feed_moves (id, farm_id, entry_id) VALUES ('m1', ?, ?)", {farmId, plain});
  });
  // The reverse goes through the API, so the reversal routes through the record undo.
  auto onSlip = t.call("POST", "/api/finance/entries/" + entryId + "/reverse");
  EXPECT_EQ(onSlip.body, (json{{"error", "This delivery is on a payment slip. Undo the slip first."}, {"code", "invalid_request"}}));
  t.core().database()->write([&](db::Sql& sql) {
    // Once the slip is marked undone, the slip check no longer finds it, and the delivery can be
    // undone.
    sql.run("UPDATE milk_statements SET undone_at = '2025-12-12T00:00:00.000Z'");
  });
  auto undone = t.call("POST", "/api/finance/entries/" + entryId + "/reverse");
  ASSERT_EQ(undone.status, 200) << undone.body.dump();
  t.core().database()->read([&](db::Sql& sql) {
    auto row = *sql.one("SELECT undone_at, undo_entry_id FROM milk_deliveries");
    // The record's undone time and the reversal's date both come from the test clock's day,
    // 2025-12-13.
    EXPECT_EQ(row["undone_at"], "2025-12-13T00:00:00.000Z");
    EXPECT_EQ(row["undo_entry_id"], undone.body["id"]);
    EXPECT_EQ((*sql.one("SELECT memo FROM fin_entries WHERE id = ?", {undone.body["id"].get<std::string>()}))["memo"],
              "Milk delivery undone");
  });
  // The delivery is already undone, so a second reverse answers 409 already_reversed.
  auto again = t.call("POST", "/api/finance/entries/" + entryId + "/reverse");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body, (json{{"error", "This is already undone."}, {"code", "already_reversed"}}));
  auto feed = t.call("POST", "/api/finance/entries/" + plain + "/reverse");
  EXPECT_EQ(feed.status, 409);
  EXPECT_EQ(feed.body["code"], "linked_to_feed_store");

  // A cash grain sale posts an entry that the next insert claims as the undo of sale s0.
  const std::string undoOfSale = *with([&](RecordPostings& p) {
    CropSale s{{"ffffffff-0000-4000-8000-000000000001", "s1", "2025-12-01", "Maize, East (Kharif 2025)"}, "grain", 5000,
               "cash", std::nullopt, ""};
    return p.cropSale(by(), s);
  });
  t.core().database()->write([&](db::Sql& sql) {
    // Setting reverses_sale_id makes this crop_sales row the undo of another sale.
    sql.run("INSERT INTO crop_sales (id, farm_id, entry_id, reverses_sale_id) VALUES ('s2', ?, ?, 's0')",
            {farmId, undoOfSale});
  });
  auto crop = t.call("POST", "/api/finance/entries/" + undoOfSale + "/reverse");
  EXPECT_EQ(crop.body, (json{{"error", "This entry is itself the undo of a crop record."}, {"code", "invalid_request"}}));
}

}  // namespace velmora::finance
