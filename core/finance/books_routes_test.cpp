/*
 * Drives the period and reversal routes through a test core with a new farm, checking each answer
 * and, where it matters, the rows left in fin_entries and fin_lines. Every case relies on the
 * farm's today being 2025-12-13, so a date one day later is refused as future.
 */
#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// These fixed ids serve as the requests' keys, so a repeated request can be recognised.
constexpr const char* kKey1 = "11111111-1111-4111-8111-111111111111";
constexpr const char* kKey2 = "22222222-2222-4222-8222-222222222222";

class BooksRoutes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(t.createFarm().status, 200); }
  // Fails the check unless the status matches, printing the request and the answer, and returns
  // the answer body for further checks.
  json period(const json& body, int status = 200) {
    auto a = t.call("POST", "/api/finance/period", body);
    EXPECT_EQ(a.status, status) << body.dump() << " → " << a.body.dump();
    return a.body;
  }
  TestCore t;  // farm today is 2025-12-13 (Asia/Karachi, 05:00)
};

}  // namespace

TEST_F(BooksRoutes, PeriodReadsTheBooksState) {
  auto a = t.call("GET", "/api/finance/period");
  ASSERT_EQ(a.status, 200) << a.body.dump();
  // The year shown runs from July 2025 to June 2026, the fiscal year that holds 2025-12-13, and
  // with nothing posted both store balances are zero.
  EXPECT_EQ(a.body, (json{{"role", "owner"},
                          {"lockedThrough", nullptr},
                          {"baseValues", {{"calf", 0}, {"heifer", 0}, {"adult", 0}}},
                          {"inStore", {{"feed", 0.0}, {"medicine", 0.0}}},
                          {"parties", json::array()},
                          {"year", {{"from", "2025-07-01"}, {"to", "2026-06-30"}}},
                          {"lastYearClosed", nullptr}}));
}

TEST_F(BooksRoutes, OpeningStockCountAndReplays) {
  // bank_loan is sent as a string, showing that the amount reader accepts text as well as numbers.
  auto opening = json{{"action", "opening"}, {"key", kKey1}, {"date", "2025-07-01"}, {"cash", 1000}, {"bank_loan", "5000"}};
  const auto id = period(opening)["id"];
  // Sending the same key again returns the first entry's id instead of posting a second time.
  EXPECT_EQ(period(opening)["id"], id) << "a replay writes nothing";
  auto count = json{{"action", "stock_count"}, {"key", kKey2}, {"date", "2025-12-13"}, {"what", "feed"}, {"counted", 0}};
  // Counting zero feed against an empty store posts nothing.
  EXPECT_EQ(period(count), (json{{"ok", true}, {"unchanged", true}}));
  t.core().database()->read([&](db::Sql& sql) {
    auto lines = sql.all(
        "SELECT a.code, l.debit, l.credit FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id ORDER BY "
        "l.line_no");
    // A cash debit of 1000 and a loan credit of 5000 leave 4000 to balance, which lands as a debit
    // on capital. No line comes from the stock count.
    EXPECT_EQ(lines, (json{{{"code", "1000"}, {"debit", 1000.0}, {"credit", 0.0}},
                           {{"code", "2300"}, {"debit", 0.0}, {"credit", 5000.0}},
                           {{"code", "3000"}, {"debit", 4000.0}, {"credit", 0.0}}}));
  });
}

TEST_F(BooksRoutes, LockCloseYearAndReopen) {
  period({{"action", "depreciation"}, {"key", kKey1}, {"date", "2025-06-01"}, {"amount", 100}});
  auto closed = period({{"action", "close_year"}, {"year_end", "2025-06-30"}});
  EXPECT_EQ(closed["lockedThrough"], "2025-06-30");
  EXPECT_EQ(period({{"action", "lock"}, {"through", "2025-11-30"}})["lockedThrough"], "2025-11-30");
  // Reopening with null falls back to the closed year's end, not to no lock at all.
  EXPECT_EQ(period({{"action", "lock"}, {"through", nullptr}})["lockedThrough"], "2025-06-30");
  // 2025-12-14 is one day past today.
  EXPECT_EQ(period({{"action", "lock"}, {"through", "2025-12-14"}}, 400)["error"],
            "The books cannot be closed past today.");
  auto a = t.call("GET", "/api/finance/period");
  EXPECT_EQ(a.body["lastYearClosed"], "2025-06-30");
}

TEST_F(BooksRoutes, PeriodRefusals) {
  struct Case {
    json body;
    const char* error;
  } cases[] = {
      {{{"action", "nope"}}, "Please check the amounts and dates and try again."},
      {{{"action", "depreciation"}, {"key", "x"}, {"date", "2025-12-01"}, {"amount", 5}},
       "Please check the amounts and dates and try again."},
      {{{"action", "depreciation"}, {"key", kKey1}, {"date", "2025-12-01"}, {"amount", 0}},
       "Please check the amounts and dates and try again."},
      {{{"action", "depreciation"}, {"key", kKey1}, {"date", "2025-12-14"}, {"amount", 5}},
       "The date cannot be in the future."},
      {{{"action", "opening"}, {"key", kKey1}, {"date", "2025-12-01"}}, "Enter at least one amount."},
      {{{"action", "opening"}, {"key", kKey1}, {"date", "2025-12-01"},
        {"parties", {{{"party_id", "nobody"}, {"amount", 5}, {"direction", "owes_me"}}}}},
       "One of the people is not on this farm."},
  };
  for (const auto& c : cases) EXPECT_EQ(period(c.body, 400)["error"], c.error) << c.body.dump();
  // The bad key and the zero amount fail while the body is read, the late date fails the future
  // check, and the last two fail while posting. None of them may leave an entry, which this read
  // confirms.
  t.core().database()->read(
      [](db::Sql& sql) { EXPECT_TRUE(sql.all("SELECT id FROM fin_entries").empty()); });
}

TEST_F(BooksRoutes, ReverseRefusalsAndAnswer) {
  // The depreciation is dated 2025-12-01, so the reversal's own date can be seen to differ.
  const std::string id = period({{"action", "depreciation"}, {"key", kKey1}, {"date", "2025-12-01"}, {"amount", 50}})["id"];
  auto bad = t.call("POST", "/api/finance/entries/not-an-id/reverse");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, (json{{"error", "Invalid entry"}, {"code", "invalid_request"}}));
  auto missing = t.call("POST", "/api/finance/entries/00000000-0000-4000-8000-999999999999/reverse");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, (json{{"error", "Entry not found"}, {"code", "not_found"}}));
  auto ok = t.call("POST", "/api/finance/entries/" + id + "/reverse");
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  EXPECT_EQ(ok.body["ok"], true);
  // Reversing the same entry twice is a conflict, and reversing the reversal itself breaks a
  // ledger rule.
  auto again = t.call("POST", "/api/finance/entries/" + id + "/reverse");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["code"], "already_reversed");
  auto ofReversal = t.call("POST", "/api/finance/entries/" + ok.body["id"].get<std::string>() + "/reverse");
  EXPECT_EQ(ofReversal.status, 400);
  EXPECT_EQ(ofReversal.body["code"], "ledger_rule");
  t.core().database()->read([](db::Sql& sql) {
    auto r = *sql.one("SELECT entry_date, memo FROM fin_entries WHERE kind = 'reversal'");
    // The reversal takes today's date and its memo names the first voucher.
    EXPECT_EQ(r["entry_date"], "2025-12-13");
    EXPECT_EQ(r["memo"], "Reversal of voucher 1");
  });
}

}  // namespace velmora::finance
