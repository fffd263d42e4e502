/*
 * Exercises the finance entries route end to end on a temporary farm and checks the ledger lines
 * it writes. The fixture creates a farm, adds parties through the parties route, and posts bodies
 * that get a fresh key and a default date unless they name their own. Each stored entry is read
 * back and flattened into its kind, its memo and one short text per line. The expected lines can
 * then be written as plain strings in paise, with a party's id tail and a quantity. The tests
 * cover line shapes, a replay across a closed period, and the refusal messages, including that a
 * refusal stores no entry.
 */
#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// A fixed key, reused so the replay test can post the same entry twice.
constexpr const char* kKey = "11111111-1111-4111-8111-111111111111";

class EntryRoutes : public ::testing::Test {
 protected:
  // Every test starts from a created farm. ASSERT stops the test if creation fails.
  void SetUp() override { ASSERT_EQ(t.createFarm().status, 200); }
  std::string add(const char* kind, const char* name) {
    auto a = t.call("POST", "/api/finance/parties", json{{"kind", kind}, {"name", name}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    // Returns the new party's id. The tests compare the last two characters of this id against the
    // ledger lines.
    return a.body["party"]["id"];
  }
  // Posts with a fresh key unless the body names one.
  json post(json body, int status = 200) {
    // Keys come from the counter n. For example, the third post gets
    // "22222222-2222-4222-8222-000000000003", with the count padded by zeros to twelve digits.
    if (!body.contains("key")) {
      const std::string count = std::to_string(++n);
      body["key"] = "22222222-2222-4222-8222-" + std::string(12 - count.size(), '0') + count;
    }
    // The default date is 2025-12-10, three days before the test clock's day. The replay test's
    // lock through 2025-12-12 covers it.
    if (!body.contains("date")) body["date"] = "2025-12-10";
    auto a = t.call("POST", "/api/finance/entries", body);
    // A status mismatch prints the body that was sent and the response that came back.
    EXPECT_EQ(a.status, status) << body.dump() << " → " << a.body.dump();
    return a.body;
  }
  // "code dr|cr amount [party]" per line, and the memo and kind.
  json entry(const std::string& id) {
    json out;
    t.core().database()->read([&](db::Sql& sql) {
      // The entry must exist; dereferencing an empty result is not guarded.
      auto e = *sql.one("SELECT kind, memo FROM fin_entries WHERE id = ?", {id});
      json lines = json::array();
      for (const auto& l : sql.all("SELECT a.code, l.debit, l.credit, l.party_id, l.quantity, l.unit FROM fin_lines l "
                                   "JOIN fin_accounts a ON a.id = l.account_id WHERE l.entry_id = ? ORDER BY l.line_no",
                                   {id})) {
        // Exactly one side of a line is above zero (checkLines enforces this), so a positive debit
        // marks a debit line.
        const bool d = l["debit"].get<double>() > 0;
        std::string s = l["code"].get<std::string>() + (d ? " dr " : " cr ") +
                        std::to_string(static_cast<long long>((d ? l["debit"] : l["credit"]).get<double>() * 100));
        // Keeps the last two characters of a 36-character party id, the short tail used in the
        // expected strings.
        if (l["party_id"].is_string()) s += " " + l["party_id"].get<std::string>().substr(34);
        // std::to_string gives six decimals and the first five characters are kept, then the unit
        // is added. For example, 100.000000 gives "q100.0L" and 12.500000 gives "q12.50L".
        if (l["quantity"].is_number()) s += " q" + std::to_string(l["quantity"].get<double>()).substr(0, 5) + l["unit"].get<std::string>();
        lines.push_back(s);
      }
      out = {{"kind", e["kind"]}, {"memo", e["memo"]}, {"lines", lines}};
    });
    return out;
  }
  // Counts every entry in the database. Refusals and replays are checked by this count staying the
  // same.
  int entries() {
    int n = 0;
    t.core().database()->read([&](db::Sql& sql) { n = static_cast<int>(sql.all("SELECT id FROM fin_entries").size()); });
    return n;
  }
  TestCore t;  // now 2025-12-13T00:00Z; farm today 2025-12-13
  // The key counter. Each test's fixture starts it at zero.
  int n = 0;
};

}  // namespace

// Worked example: 100 L at Rs 120 is Rs 12000, so 1200000 paise goes to the receivable and to milk
// sales. Rs 2000 paid now by bank adds a bank debit and a receivable credit of 200000 each.
TEST_F(EntryRoutes, MilkSaleOnAccountWithPartPaid) {
  // Litres sent as the string "100" are accepted the same as a number.
  const std::string buyer = add("buyer", "Ali Dairy");  // id ends ...0xx
  const std::string tail = buyer.substr(34);
  auto id = post({{"action", "milk_sale"}, {"litres", "100"}, {"rate", 120}, {"buyer_id", buyer}, {"paid", "account"},
                  {"paid_now", 2000}, {"paid_now_with", "bank"}})["id"];
  EXPECT_EQ(entry(id), (json{{"kind", "milk_sale"},
                             {"memo", "Milk 100 L at Rs 120 to Ali Dairy, Rs 2000 paid now"},
                             {"lines", {"1100 dr 1200000 " + tail, "4000 cr 1200000 " + tail + " q100.0L",
                                        "1010 dr 200000", "1100 cr 200000 " + tail}}}));
  // With no buyer and paid in cash, 12.5 L at Rs 99.9 is Rs 1248.75, written as 124875 paise on
  // cash and milk sales.
  auto cash = post({{"action", "milk_sale"}, {"litres", 12.5}, {"rate", 99.9}, {"paid", "cash"}})["id"];
  EXPECT_EQ(entry(cash), (json{{"kind", "milk_sale"},
                               {"memo", "Milk 12.5 L at Rs 99.9"},
                               {"lines", {"1000 dr 124875", "4000 cr 124875 q12.50L"}}}));
}

TEST_F(EntryRoutes, MoneyInAndOutLines) {
  const std::string buyer = add("buyer", "Ali"), worker = add("staff", "Bilal"), supplier = add("supplier", "Feed Co"),
                    lender = add("lender", "Uncle");
  // The two-character id tail that entry() prints for party lines.
  auto tail = [](const std::string& id) { return id.substr(34); };
  struct Case {
    json body;
    json expected;
  } cases[] = {
      {{{"action", "money_in"}, {"amount", 5000}, {"into", "cash"}, {"reason", "buyer_paid"}, {"party_id", buyer},
        {"note", " June "}},
       {{"kind", "payment_received"}, {"memo", "Payment from Ali June"}, {"lines", {"1000 dr 500000", "1100 cr 500000 " + tail(buyer)}}}},
      {{{"action", "money_in"}, {"amount", 300}, {"into", "wallet"}, {"reason", "manure"}},
       {{"kind", "money_in"}, {"memo", "Manure sold"}, {"lines", {"1020 dr 30000", "4200 cr 30000"}}}},
      {{{"action", "money_in"}, {"amount", 9000}, {"into", "bank"}, {"reason", "loan_taken"}, {"party_id", lender}},
       {{"kind", "money_in"}, {"memo", "Loan from Uncle"}, {"lines", {"1010 dr 900000", "2200 cr 900000 " + tail(lender)}}}},
      {{{"action", "money_out"}, {"amount", 5000}, {"paid", "cash"}, {"reason", "wages"}, {"party_id", worker},
        {"advance_back", 5000}},
       {{"kind", "money_out"},
        {"memo", "Wages (Bilal), Rs 5000 taken back from advance"},
        {"lines", {"5200 dr 500000 " + tail(worker), "1150 cr 500000 " + tail(worker)}}}},
      {{{"action", "money_out"}, {"amount", 800}, {"paid", "credit"}, {"reason", "wanda"}, {"party_id", supplier},
        {"paid_now", 300}},
       {{"kind", "purchase"},
        {"memo", "Wanda (concentrate) on credit (Feed Co), Rs 300 paid now"},
        {"lines", {"5000 dr 80000 " + tail(supplier), "2000 cr 80000 " + tail(supplier), "2000 dr 30000 " + tail(supplier),
                   "1000 cr 30000"}}}},
      {{{"action", "money_out"}, {"amount", 3000}, {"paid", "bank"}, {"reason", "staff_advance"}, {"party_id", worker}},
       {{"kind", "money_out"}, {"memo", "Advance to worker (Bilal)"}, {"lines", {"1150 dr 300000 " + tail(worker), "1010 cr 300000"}}}},
      {{{"action", "money_out"}, {"amount", 150}, {"paid", "cash"}, {"reason", "home"}, {"note", "school"}},
       {{"kind", "money_out"}, {"memo", "Owner's drawings school"}, {"lines", {"3100 dr 15000", "1000 cr 15000"}}}},
      {{{"action", "money_out"}, {"amount", 700}, {"paid", "cash"}, {"reason", "supplier_paid"}, {"party_id", supplier}},
       {{"kind", "payment_made"}, {"memo", "Paid supplier (Feed Co)"}, {"lines", {"2000 dr 70000 " + tail(supplier), "1000 cr 70000"}}}},
  };
  // Each case is posted with its own fresh key, and the stored entry is compared with the expected
  // lines.
  for (const auto& c : cases) EXPECT_EQ(entry(post(c.body)["id"]), c.expected) << c.body.dump();
  auto a = t.call("GET", "/api/finance/parties/" + worker);
  // Worked example: the advance account lines naming the worker are 1150 cr 500000 (taken back)
  // and 1150 dr 300000 (new advance), so the balance is -5000 + 3000 = -2000.
  EXPECT_EQ(a.body["party"]["balance"], -2000.0)
      << "the wages line naming the worker leaves the balance; 5000 taken back and an advance of 3000 move it";
}

TEST_F(EntryRoutes, ReplayWritesNothingEvenAfterTheDayIsClosed) {
  // The same body is posted twice with the fixed key.
  json body{{"action", "money_in"}, {"key", kKey}, {"amount", 10}, {"into", "cash"}, {"reason", "other_income"}};
  const auto id = post(body)["id"];
  // The lock through 2025-12-12 closes the entry's day of 2025-12-10.
  ASSERT_EQ(t.call("POST", "/api/finance/period", json{{"action", "lock"}, {"through", "2025-12-12"}}).status, 200);
  // The repost returns the first id, because the key is looked up before the lock is checked.
  EXPECT_EQ(post(body)["id"], id);
  EXPECT_EQ(entries(), 1);
  // With a new key the same body is no longer a replay, so it meets the lock and gets the ledger's
  // closed-books message.
  body["key"] = "33333333-3333-4333-8333-333333333333";
  EXPECT_EQ(post(body, 400)["error"], "The books are closed up to 2025-12-12; this entry is dated 2025-12-10");
}

TEST_F(EntryRoutes, Refusals) {
  const std::string buyer = add("buyer", "Ali"), supplier = add("supplier", "Feed Co");
  // The generic message that every field-level parse failure returns.
  const char* check = "Please check the amount, date and choices and try again.";
  struct Case {
    json body;
    std::string error;
  } cases[] = {
      {{{"action", "gift"}}, check},
      {{{"action", "money_in"}, {"key", "nope"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}}, check},
      {{{"action", "money_in"}, {"date", "2025-13-01"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}}, check},
      {{{"action", "money_in"}, {"amount", 0}, {"into", "cash"}, {"reason", "manure"}}, check},
      {{{"action", "money_in"}, {"amount", 100000001}, {"into", "cash"}, {"reason", "manure"}}, check},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "credit"}, {"reason", "manure"}}, check},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}, {"note", std::string(201, 'x')}}, check},
      {{{"action", "milk_sale"}, {"litres", 100001}, {"rate", 1}, {"paid", "cash"}}, check},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "cash"}, {"reason", "tea"}}, check},
      {{{"action", "money_in"}, {"date", "2025-12-15"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}},
       "The date cannot be in the future."},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "cash"}, {"reason", "buyer_paid"},
        {"party_id", "00000000-0000-4000-8000-999999999999"}},
       "That person is not on this farm."},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}, {"party_id", buyer}},
       "This entry does not take a person."},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "cash"}, {"reason", "loan_taken"}, {"party_id", buyer}},
       "Choose a lender for this entry."},
      {{{"action", "milk_sale"}, {"litres", 1}, {"rate", 1}, {"paid", "cash"}, {"buyer_id", supplier}},
       "Choose a milk buyer for this entry."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "credit"}, {"reason", "vet"}, {"party_id", buyer}},
       "Choose a supplier for this entry."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "cash"}, {"reason", "wages"}, {"party_id", supplier}},
       "Choose a worker for this entry."},
      {{{"action", "milk_sale"}, {"litres", 1}, {"rate", 1}, {"paid", "account"}}, "Choose the buyer who will pay later."},
      {{{"action", "milk_sale"}, {"litres", 10}, {"rate", 10}, {"paid", "account"}, {"buyer_id", buyer}, {"paid_now", 100}},
       "The amount paid now must be less than the total. If it is all paid, choose cash, bank or wallet instead."},
      {{{"action", "money_in"}, {"amount", 1}, {"into", "cash"}, {"reason", "buyer_advance"}}, "Choose who the money came from."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "credit"}, {"reason", "home"}}, "Only a purchase can be on credit."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "cash"}, {"reason", "supplier_paid"}}, "Choose the supplier or person."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "credit"}, {"reason", "diesel"}}, "Choose the supplier or person."},
      {{{"action", "money_out"}, {"amount", 1}, {"paid", "cash"}, {"reason", "wages"}, {"advance_back", 1}},
       "Taking back an advance needs the worker"},
      {{{"action", "money_out"}, {"amount", 800}, {"paid", "credit"}, {"reason", "fodder"}, {"party_id", supplier},
        {"paid_now", 800}},
       "The amount paid now must be less than the total. If it is all paid, choose cash, bank or wallet instead."},
  };
  // Each refusal must answer with exactly an error text and the invalid_request code, and nothing
  // more.
  for (const auto& c : cases) {
    auto body = post(c.body, 400);
    EXPECT_EQ(body, (json{{"error", c.error}, {"code", "invalid_request"}})) << c.body.dump();
  }
  // A worker is needed so the advance-back limit is reached, rather than the missing-worker
  // refusal.
  const std::string worker = add("staff", "Bilal");
  // Taking back 11 from wages of 10 is refused.
  EXPECT_EQ(post({{"action", "money_out"}, {"amount", 10}, {"paid", "cash"}, {"reason", "wages"}, {"party_id", worker},
                  {"advance_back", 11}},
                 400)["error"],
            "The advance taken back cannot be more than the wages");
  // None of the refused posts above wrote an entry.
  EXPECT_EQ(entries(), 0);
  // 2025-12-14 is one day past the clock's 2025-12-13 and is accepted, while 2025-12-15 in the
  // cases above is refused.
  EXPECT_EQ(post({{"action", "money_in"}, {"date", "2025-12-14"}, {"amount", 1}, {"into", "cash"}, {"reason", "manure"}})["ok"],
            true)
      << "tomorrow's date is taken from a PC whose clock runs behind";
}

}  // namespace velmora::finance
