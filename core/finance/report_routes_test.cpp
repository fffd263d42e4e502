/*
 * Tests the finance report routes and the animal money route end to end through TestCore, plus the
 * day-count and bucket rules on their own. Each fixture test starts with a fresh farm, posts
 * entries straight through Ledger inside a database write, and reads reports through the route
 * call. The results are compared as exact JSON. The fixture's farm day, 2025-12-13, decides every
 * defaulted period and every age. Parties and milk records go through their own routes, so the
 * reports see them as a client would.
 */
#include <gtest/gtest.h>

#include "core/finance/ledger.h"
#include "core/finance/reports.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// A fixed lower-case UUID that withAnimal tags on lines and the animal route reads back.
constexpr const char* kCow = "aaaaaaaa-0000-4000-8000-000000000001";

class ReportRoutes : public ::testing::Test {
 protected:
  // Each test gets a new farm; post and reverse need its id.
  void SetUp() override { farmId = t.createFarm().body["farmId"].get<std::string>(); }
  // Creates a party through its route and returns the id; a non-200 is reported, but the test
  // carries on.
  std::string add(const char* kind, const char* name) {
    auto a = t.call("POST", "/api/finance/parties", json{{"kind", kind}, {"name", name}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body["party"]["id"];
  }
  // Posts through Ledger rather than a route, so a test picks any date and account code; kind is
  // also the memo, which is why cash book lines show "money_in" and "money_out".
  std::string post(const char* date, std::vector<LineIn> lines, const char* kind = "money_in") {
    std::string id;
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      PostIn in = newPost(farmId, date, kind);
      in.lines = lines;
      in.memo = kind;
      in.createdBy = "u";
      id = l.postEntry(in);
    });
    return id;
  }
  // The reversal carries its own date, so it can fall inside or outside a report's period.
  void reverse(const std::string& id, const char* date) {
    t.core().database()->write([&](db::Sql& sql) {
      Ledger(sql, t.clock, t.ids).reverseEntry(farmId, id, date, std::nullopt, "u");
    });
  }
  // The body is returned even on a refusal, so the refusal tests can compare the error JSON.
  json report(const std::string& query, int status = 200) {
    auto a = t.call("GET", "/api/finance/reports?" + query);
    EXPECT_EQ(a.status, status) << query << " → " << a.body.dump();
    return a.body;
  }
  TestCore t;  // farm today 2025-12-13
  std::string farmId;
};

// Amounts are given in rupees and turned into cents, e.g. 250.5 becomes 25050.
LineIn dr(const char* code, double v, std::optional<std::string> party = std::nullopt) { return debitLine(code, toCents(v), party); }
LineIn cr(const char* code, double v, std::optional<std::string> party = std::nullopt) { return creditLine(code, toCents(v), party); }
// Litres on a sale line are what profit and loss counts as milk sold.
LineIn withQty(LineIn l, double q) {
  l.quantity = q;
  l.unit = "L";
  return l;
}
LineIn withAnimal(LineIn l) {
  l.animalId = kCow;
  return l;
}

}  // namespace

// The edges are inclusive. 7 days (12-06 to 12-13) is current and 8 is month. 30 days (11-13) is
// still month and 31 is twoMonths. 60 days (10-14) is twoMonths and 61 is older. The leap day to 1
// March is 1 day.
TEST(ReportRules, AgeBuckets) {
  struct {
    const char* from;
    const char* to;
    const char* bucket;
  } cases[] = {{"2025-12-06", "2025-12-13", "current"}, {"2025-12-05", "2025-12-13", "month"},
               {"2025-11-13", "2025-12-13", "month"},   {"2025-11-12", "2025-12-13", "twoMonths"},
               {"2025-10-14", "2025-12-13", "twoMonths"}, {"2025-10-13", "2025-12-13", "older"},
               {"2024-02-29", "2024-03-01", "current"}};
  for (const auto& c : cases) EXPECT_STREQ(ageBucket(daysBetween(c.from, c.to)), c.bucket) << c.from;
}

// Ali owes 1000 from 10-04 and 500 from 12-10, and pays 1200 on 12-11. The payment clears the 1000
// first and then 200 of the 500, leaving 300 from 12-10 (3 days, current). Cash taken from bano
// against account 2100 is 2000 the farm owes, 12 days old (month). As of 10-31 only the 1000
// exists, 27 days old, and bano's entry is later.
TEST_F(ReportRoutes, AgeingClearsOldestFirstAndAdvancesCountAsOwed) {
  const std::string buyer = add("buyer", "Ali"), other = add("buyer", "bano");
  post("2025-10-04", {dr("1100", 1000, buyer), cr("4000", 1000, buyer)});  // 70 days before
  post("2025-12-10", {dr("1100", 500, buyer), cr("4000", 500, buyer)});
  post("2025-12-11", {dr("1000", 1200), cr("1100", 1200, buyer)});
  post("2025-12-01", {dr("1000", 2000), cr("2100", 2000, other)});
  auto a = report("report=ageing");
  EXPECT_EQ(a["theyOweMe"], (json{{{"party_id", buyer}, {"name", "Ali"}, {"kind", "buyer"}, {"total", 300.0},
                                   {"current", 300.0}, {"month", 0.0}, {"twoMonths", 0.0}, {"older", 0.0}}}));
  EXPECT_EQ(a["iOwe"], (json{{{"party_id", other}, {"name", "bano"}, {"kind", "buyer"}, {"total", 2000.0},
                              {"current", 0.0}, {"month", 2000.0}, {"twoMonths", 0.0}, {"older", 0.0}}}));
  auto before = report("report=ageing&to=2025-10-31");
  EXPECT_EQ(before["theyOweMe"][0]["total"], 1000.0);
  EXPECT_EQ(before["theyOweMe"][0]["month"], 1000.0);
  EXPECT_EQ(before["iOwe"], json::array());
}

// The November 100 becomes the December opening of 4000; adding 250.5 gives 350.5. The first cash
// book is account 1000: 100, then +250.5 gives 350.5, then −50 gives 300.5. Voucher 1 went to the
// November entry. The trial balance to 12-02 leaves out the 12-03 payment.
TEST_F(ReportRoutes, LedgersCashBookAndTrialBalance) {
  post("2025-11-20", {dr("1000", 100), cr("4000", 100)});
  post("2025-12-02", {dr("1000", 250.5), cr("4000", 250.5)});
  post("2025-12-03", {dr("5000", 50), cr("1000", 50)}, "money_out");
  auto milk = report("report=ledger&account=4000&from=2025-12-01&to=2025-12-31");
  EXPECT_EQ(milk["ledger"]["account"], (json{{"code", "4000"}, {"name", "Milk sales"}, {"root_type", "income"}}));
  EXPECT_EQ(milk["ledger"]["opening"], 100.0);
  EXPECT_EQ(milk["ledger"]["lines"][0]["balance"], 350.5);
  EXPECT_EQ(milk["ledger"]["closing"], 350.5);
  auto cash = report("report=cash_book&from=2025-12-01&to=2025-12-31");
  ASSERT_EQ(cash["books"].size(), 3u);
  const json& book = cash["books"][0];
  EXPECT_EQ(book["opening"], 100.0);
  EXPECT_EQ(book["lines"], (json{{{"date", "2025-12-02"}, {"voucher_no", 2}, {"memo", "money_in"}, {"party", nullptr},
                                  {"debit", 250.5}, {"credit", 0.0}, {"balance", 350.5}},
                                 {{"date", "2025-12-03"}, {"voucher_no", 3}, {"memo", "money_out"}, {"party", nullptr},
                                  {"debit", 0.0}, {"credit", 50.0}, {"balance", 300.5}}}));
  EXPECT_EQ(cash["books"][1]["closing"], 0.0);
  auto tb = report("report=trial_balance&to=2025-12-02");
  EXPECT_EQ(tb["rows"], (json{{{"code", "1000"}, {"name", "Cash in hand"}, {"root_type", "asset"}, {"debit", 350.5}, {"credit", 0.0}},
                              {{"code", "4000"}, {"name", "Milk sales"}, {"root_type", "income"}, {"debit", 0.0}, {"credit", 350.5}}}));
  EXPECT_EQ(tb["totalDebit"], tb["totalCredit"]);
  EXPECT_EQ(tb["from"], "2025-12-01") << "from defaults to the first of to's month";
}

// The second sale is reversed, so account 4000 nets 12000 over 100 L. Only 5000 counts as feed
// (3000); with 5300, costs are 4000. Profit is 12500 − 4000 = 8500. Price is 12000/100 = 120, feed
// share is 3000/12000 = 0.25 and cost per litre is 4000/100 = 40. No milk was recorded, so the
// cost per litre produced is null. November has no sales, so its ratios are null.
TEST_F(ReportRoutes, ProfitAndLossWithMilkFigures) {
  post("2025-12-01", {dr("1000", 12000), withQty(cr("4000", 12000), 100)}, "milk_sale");
  const std::string back = post("2025-12-02", {dr("1000", 600), withQty(cr("4000", 600), 5)}, "milk_sale");
  reverse(back, "2025-12-03");
  post("2025-12-04", {dr("5000", 3000), cr("1000", 3000)}, "money_out");
  post("2025-12-05", {dr("5300", 1000), cr("1000", 1000)}, "money_out");
  post("2025-12-06", {dr("1000", 500), cr("4010", 500)});
  auto pl = report("report=profit_loss");
  EXPECT_EQ(pl["income"], (json{{{"code", "4000"}, {"name", "Milk sales"}, {"amount", 12000.0}},
                                {{"code", "4010"}, {"name", "Milk incentives"}, {"amount", 500.0}}}));
  EXPECT_EQ(pl["totalExpenses"], 4000.0);
  EXPECT_EQ(pl["profit"], 8500.0);
  EXPECT_EQ(pl["milk"], (json{{"litres", 100.0}, {"income", 12000.0}, {"pricePerLitre", 120.0}, {"feedCost", 3000.0},
                              {"feedShare", 0.25}, {"costPerLitre", 40.0}, {"litresProduced", 0.0},
                              {"costPerLitreProduced", nullptr}, {"incomeOverFeedCost", 9000.0}}))
      << "a reversed sale takes its litres back";
  auto none = report("report=profit_loss&from=2025-11-01&to=2025-11-30");
  EXPECT_EQ(none["milk"]["pricePerLitre"], nullptr);
  EXPECT_EQ(none["milk"]["costPerLitre"], nullptr);
  EXPECT_EQ(none["milk"]["feedShare"], nullptr);
}

// The books know only the milk sold; the cost of a litre made comes from the
// milk recorded in the same period, asked of the milk service.
TEST_F(ReportRoutes, CostPerLitreProducedUsesThePeriodsRecordedMilk) {
  const char* cowA = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
  const char* cowB = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
  for (const char* id : {cowA, cowB})
    ASSERT_EQ(t.call("POST", "/api/animals", json{{"id", id}, {"tag_id", id == cowA ? "A1" : "B1"}, {"sex", "female"},
                                                   {"life_stage", "milking_cow"}}).status, 200);
  // Records one session's litres through the milk route; produced litres come from there, not from
  // the books.
  auto milked = [&](const char* cow, const char* date, const char* session, double litres) {
    auto a = t.call("POST", "/api/milk/save",
                    json{{"rows", {{{"animal_id", cow}, {"date", date}, {"session", session}, {"litres", litres}}}}});
    ASSERT_EQ(a.status, 200) << a.body.dump();
  };
  milked(cowA, "2025-11-30", "morning", 50);   // the month before: not counted
  milked(cowA, "2025-12-01", "morning", 10.25);
  milked(cowA, "2025-12-01", "evening", 9.75);
  milked(cowB, "2025-12-13", "morning", 20);
  milked(cowB, "2025-12-13", "morning", 30);   // the same slot again: replaces, not adds
  post("2025-12-02", {dr("1000", 1200), withQty(cr("4000", 1200), 10)}, "milk_sale");
  post("2025-12-04", {dr("5000", 2000), cr("1000", 2000)}, "money_out");

  // December to date is 10.25 + 9.75 + 30 = 50 L against 2000 of costs, giving 40. 1 December
  // alone is 20 L with no costs, giving 0. October has no milk, giving null. From 11-30 it is 50 +
  // 50 = 100 L, giving 20.
  struct {
    const char* query;
    double produced;
    json perProduced;
  } cases[] = {
      {"report=profit_loss", 50.0, 40.0},                                  // 2000 of costs over 50 L milked
      {"report=profit_loss&from=2025-12-01&to=2025-12-01", 20.0, 0.0},     // milk but no costs that day
      {"report=profit_loss&from=2025-10-01&to=2025-10-31", 0.0, nullptr},  // nothing milked: no figure
      {"report=profit_loss&from=2025-11-30&to=2025-12-13", 100.0, 20.0},
  };
  for (const auto& c : cases) {
    const json milk = report(c.query)["milk"];
    EXPECT_EQ(milk["litresProduced"], c.produced) << c.query;
    EXPECT_EQ(milk["costPerLitreProduced"], c.perProduced) << c.query;
  }
  // Costs over litres sold: 2000 / 10 L = 200.
  EXPECT_EQ(report("report=profit_loss")["milk"]["costPerLitre"], 200.0) << "per litre sold stays as it was";
}

// Before closing, 1000 − 300 shows as a 700 profit line with an empty code. After the year closes
// at 06-30, June's profit and loss is still 700. The balance sheet shows 700 under 3900 and no
// profit line, since income and expense to that date now net to zero. A later 50 expense adds a
// loss line after retained earnings.
TEST_F(ReportRoutes, ClosingLeavesPeriodFiguresAndMovesProfitToRetainedEarnings) {
  post("2025-06-10", {dr("1000", 1000), cr("4000", 1000)});
  post("2025-06-11", {dr("5200", 300), cr("1000", 300)}, "money_out");
  auto before = report("report=balance_sheet&to=2025-06-30");
  EXPECT_EQ(before["equity"], (json{{{"code", ""}, {"name", "Profit so far (before tax)"}, {"amount", 700.0}}}));
  ASSERT_EQ(t.call("POST", "/api/finance/period", json{{"action", "close_year"}, {"year_end", "2025-06-30"}}).status, 200);
  auto pl = report("report=profit_loss&from=2025-06-01&to=2025-06-30");
  EXPECT_EQ(pl["profit"], 700.0) << "the closing entry is left out of a period's figures";
  auto bs = report("report=balance_sheet&to=2025-06-30");
  EXPECT_EQ(bs["assets"], (json{{{"code", "1000"}, {"name", "Cash in hand"}, {"amount", 700.0}}}));
  EXPECT_EQ(bs["equity"], (json{{{"code", "3900"}, {"name", "Retained earnings"}, {"amount", 700.0}}}));
  EXPECT_EQ(bs["totalAssets"], 700.0);
  EXPECT_EQ(bs["totalEquity"], 700.0);
  post("2025-12-01", {dr("6900", 50), cr("1000", 50)}, "money_out");
  auto loss = report("report=balance_sheet");
  EXPECT_EQ(loss["equity"][1], (json{{"code", ""}, {"name", "Loss so far (before tax)"}, {"amount", -50.0}}));
}

// The November 50000 is December's opening. The 8000 bought and reversed inside December is both
// added and removed, so it closes at 0. The animal's three entries come newest first: the
// reversal, then the 8000 purchase it reversed. A well-formed unknown id gives an empty answer,
// while a non-UUID id is refused.
TEST_F(ReportRoutes, HerdValueAndAccounts) {
  post("2025-11-01", {withAnimal(dr("1400", 50000)), cr("1000", 50000)}, "animal_purchase");
  const std::string bought = post("2025-12-02", {withAnimal(dr("1410", 8000)), cr("1000", 8000)}, "animal_purchase");
  reverse(bought, "2025-12-05");
  auto hv = report("report=herd_value&from=2025-12-01&to=2025-12-31");
  EXPECT_EQ(hv["rows"], (json{{{"code", "1400"}, {"name", "Dairy herd"}, {"opening", 50000.0}, {"added", 0.0}, {"removed", 0.0}, {"closing", 50000.0}},
                              {{"code", "1410"}, {"name", "Young stock"}, {"opening", 0.0}, {"added", 8000.0}, {"removed", 8000.0}, {"closing", 0.0}}}));
  EXPECT_EQ(hv["total"], (json{{"opening", 50000.0}, {"added", 8000.0}, {"removed", 8000.0}, {"closing", 50000.0}}));
  auto accounts = report("report=accounts");
  EXPECT_EQ(accounts["accounts"].size(), 59u);
  EXPECT_EQ(accounts["accounts"][0], (json{{"code", "1000"}, {"name", "Cash in hand"}, {"root_type", "asset"}, {"account_type", "cash"}}));

  auto cow = t.call("GET", std::string("/api/finance/animal/") + kCow);
  ASSERT_EQ(cow.status, 200) << cow.body.dump();
  EXPECT_EQ(cow.body["value"], 50000.0);
  ASSERT_EQ(cow.body["entries"].size(), 3u);
  EXPECT_EQ(cow.body["entries"][0]["is_reversal"], true);
  EXPECT_EQ(cow.body["entries"][1]["reversed"], true);
  EXPECT_EQ(cow.body["entries"][1]["amount"], 8000.0);
  auto nobody = t.call("GET", "/api/finance/animal/aaaaaaaa-0000-4000-8000-000000000099");
  EXPECT_EQ(nobody.body, (json{{"entries", json::array()}, {"value", 0.0}}));
  auto bad = t.call("GET", "/api/finance/animal/cow-1");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, (json{{"error", "Invalid animal"}, {"code", "invalid_request"}}));
}

// An empty query and a misspelt name fail on the report set. A 3-digit account fails the format.
// The 4-digit 9999 passes the format but is not found. A lone from after the defaulted today is
// refused. Loose dates are dropped and default to 12-13 and 12-01.
TEST_F(ReportRoutes, Refusals) {
  struct {
    std::string query;
    int status;
    const char* error;
    const char* code;
  } cases[] = {
      {"", 400, "Unknown report", "invalid_request"},
      {"report=cashbook", 400, "Unknown report", "invalid_request"},
      {"report=ledger&account=100", 400, "Choose an account.", "invalid_request"},
      {"report=ledger&account=9999", 404, "Account not found", "not_found"},
      {"report=profit_loss&from=2025-12-20", 400, "The start date is after the end date.", "invalid_request"},
      {"report=profit_loss&from=2025-12-02&to=2025-12-01", 400, "The start date is after the end date.", "invalid_request"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(report(c.query, c.status), (json{{"error", c.error}, {"code", c.code}})) << c.query;
  auto loose = report("report=accounts&from=12/01/2025&to=soon");
  EXPECT_EQ(loose["to"], "2025-12-13") << "a date of another form is treated as not given";
  EXPECT_EQ(loose["from"], "2025-12-01");
}

}  // namespace velmora::finance
