/*
 * Route tests for parties and the money summary, run against a fresh farm. The fixture creates
 * parties through the routes but posts entries straight through the ledger inside a database
 * write. One test checks balances, the statement and the summary against hand-computed paise. The
 * other checks the refusal messages and statuses, then a successful patch and a phone clear.
 */
#include <gtest/gtest.h>

#include "core/finance/ledger.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

class PartiesRoutes : public ::testing::Test {
 protected:
  // Every test starts with a new farm, whose id `post` uses.
  void SetUp() override { farmId = t.createFarm().body["farmId"].get<std::string>(); }
  std::string add(const char* kind, const char* name) {
    // A phone of one space is sent, and the list later shows it as null.
    auto a = t.call("POST", "/api/finance/parties", json{{"kind", kind}, {"name", name}, {"phone", " "}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body["party"]["id"];
  }
  // Posts through `Ledger` directly, bypassing the routes and their access checks. The kind
  // defaults to `milk_sale`.
  void post(const char* date, std::vector<LineIn> lines, const char* kind = "milk_sale") {
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      PostIn in = newPost(farmId, date, kind);
      in.lines = lines;
      in.createdBy = "u";
      l.postEntry(in);
    });
  }
  TestCore t;
  std::string farmId;
};

// Rupees are turned into paise with `toCents` before the ledger's line builders are called.
LineIn dr(const char* code, double v, std::optional<std::string> party = std::nullopt) {
  return debitLine(code, toCents(v), party);
}
LineIn cr(const char* code, double v, std::optional<std::string> party = std::nullopt) {
  return creditLine(code, toCents(v), party);
}

}  // namespace

TEST_F(PartiesRoutes, BalancesStatementAndSummary) {
  const std::string buyer = add("buyer", " Ali Dairy ");
  const std::string supplier = add("supplier", "feed co");
  // Both lines name the buyer. Only the one on a party account type counts toward the statement's
  // change.
  post("2025-12-01", {dr("1100", 1000.10, buyer), cr("4000", 1000.10, buyer)});
  // The payment credits 400 to 1100 for the buyer, leaving 1000.10 - 400 = 600.10 owed.
  post("2025-12-02", {dr("1000", 400, std::nullopt), cr("1100", 400, buyer)}, "payment_received");
  post("2025-12-03", {dr("5000", 250, supplier), cr("2000", 250, supplier)}, "purchase");
  // This entry falls outside the summary's span and names no party. It changes the cash balance
  // but not the month's expense.
  post("2025-11-03", {dr("5200", 50), cr("1000", 50)}, "money_out");

  auto list = t.call("GET", "/api/finance/parties");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["parties"].size(), 2u);
  // The buyer comes first because kinds sort before names, and the name has been trimmed of its
  // spaces.
  EXPECT_EQ(list.body["parties"][0]["name"], "Ali Dairy");
  EXPECT_EQ(list.body["parties"][0]["phone"], nullptr);
  EXPECT_EQ(list.body["parties"][0]["balance"], 600.1);
  EXPECT_EQ(list.body["parties"][1]["balance"], -250.0);

  auto one = t.call("GET", "/api/finance/parties/" + buyer);
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.body["farmName"], "Green Acres");
  // Only the buyer's two entries appear. The last balance, 1000.1 - 400 = 600.1, matches the list.
  ASSERT_EQ(one.body["statement"].size(), 2u);
  EXPECT_EQ(one.body["statement"][0]["change"], 1000.1);
  EXPECT_EQ(one.body["statement"][1]["balance"], 600.1);

  auto s = t.call("GET", "/api/finance/summary?from=2025-12-01&to=2025-12-31");
  ASSERT_EQ(s.status, 200) << s.body.dump();
  // Cash is the 400 debited to 1000 less the 50 credited to it outside the span, giving 350.
  EXPECT_EQ(s.body["money"], (json{{"cash", 350.0}, {"bank", 0.0}, {"wallet", 0.0}}));
  EXPECT_EQ(s.body["theyOweMe"], 600.1);
  EXPECT_EQ(s.body["iOwe"], 250.0);
  // Profit is 1000.1 of income less 250 of expense, so the 50 outside the span is left out.
  EXPECT_EQ(s.body["month"], (json{{"income", 1000.1}, {"expense", 250.0}, {"profit", 750.1}}));
  // `recent` holds all four entries, the one outside the span included, latest first. The purchase
  // is marked "none".
  ASSERT_EQ(s.body["recent"].size(), 4u);
  EXPECT_EQ(s.body["recent"][0]["date"], "2025-12-03");
  EXPECT_EQ(s.body["recent"][0]["direction"], "none");
  EXPECT_EQ(s.body["recent"][1]["direction"], "in");
  EXPECT_EQ(s.body["recent"][3]["direction"], "out");
}

TEST_F(PartiesRoutes, Refusals) {
  const std::string id = add("staff", "Bilal");
  struct Case {
    const char* method;
    std::string path;
    json body;
    int status;
    const char* error;
  } cases[] = {
      {"POST", "/api/finance/parties", {{"kind", "boss"}, {"name", "A"}}, 400, "Enter a name."},
      {"POST", "/api/finance/parties", {{"kind", "buyer"}, {"name", "  "}}, 400, "Enter a name."},
      {"POST", "/api/finance/parties", {{"kind", "buyer"}, {"name", std::string(81, 'x')}}, 400, "Enter a name."},
      {"GET", "/api/finance/parties/nope", nullptr, 400, "Invalid person"},
      {"GET", "/api/finance/parties/00000000-0000-4000-8000-999999999999", nullptr, 404, "Person not found"},
      {"PATCH", "/api/finance/parties/" + id, {{"phone", std::string(31, '1')}}, 400, "Check the name and phone number."},
      {"PATCH", "/api/finance/parties/00000000-0000-4000-8000-999999999999", {{"name", "B"}}, 404, "Person not found"},
  };
  for (const auto& c : cases) {
    // Case bodies that are null are sent as calls with no body.
    auto a = c.body.is_null() ? t.call(c.method, c.path) : t.call(c.method, c.path, c.body);
    EXPECT_EQ(a.status, c.status) << c.path;
    EXPECT_EQ(a.body["error"], c.error) << c.path;
  }
  // The name is trimmed. The answer carries no balance.
  auto ok = t.call("PATCH", "/api/finance/parties/" + id, json{{"name", " Bilal K "}, {"phone", "0300"}});
  EXPECT_EQ(ok.body["party"], (json{{"id", id}, {"kind", "staff"}, {"name", "Bilal K"}, {"phone", "0300"}}));
  // A phone sent as null clears the stored phone.
  ok = t.call("PATCH", "/api/finance/parties/" + id, json{{"phone", nullptr}});
  EXPECT_EQ(ok.body["party"]["phone"], nullptr);
}

}  // namespace velmora::finance
