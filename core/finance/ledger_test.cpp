/*
 * Exercises the ledger's chart setup, line rules, references, voucher numbering, idempotent
 * replay, period lock and reversal against a temporary farm. The Books fixture creates the farm
 * and its chart, then runs each step in its own write transaction with a fresh Ledger. A refusal
 * thrown inside one write therefore leaves nothing from that step behind. refusal() turns a thrown
 * ApiError into status, code and message, so most tests are tables of cases compared field by
 * field.
 */
#include "core/finance/ledger.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/finance/chart.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

struct Books {
  TestCore t;
  std::string farmId;
  Books() {
    farmId = t.createFarm().body["farmId"].get<std::string>();
    write([&](Ledger& l, db::Sql&) { l.ensureChart(farmId); });
  }
  // Each call is a separate transaction. An ApiError thrown by fn leaves the write, and the
  // period-lock test relies on that to find the voucher counter untouched.
  void write(const std::function<void(Ledger&, db::Sql&)>& fn) {
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      fn(l, sql);
    });
  }
  // Every test post is a money_in entry by "u" dated 2025-12-01 unless a date is given; tests vary
  // only the lines and the date.
  PostIn post(std::vector<LineIn> lines, std::string date = "2025-12-01") {
    PostIn in = newPost(farmId, std::move(date), "money_in");
    in.lines = std::move(lines);
    in.createdBy = "u";
    return in;
  }
  std::string postOk(const PostIn& in) {
    std::string id;
    write([&](Ledger& l, db::Sql&) { id = l.postEntry(in); });
    return id;
  }
  // Counts every row in the table, not only this farm's, through a separate read transaction.
  int count(const std::string& table) {
    int n = 0;
    t.core().database()->read(
        [&](db::Sql& sql) { n = (*sql.one("SELECT COUNT(*) AS n FROM " + table))["n"].get<int>(); });
    return n;
  }
};

// Amounts in rupees as a person types them, into the books' whole paise.
LineIn dr(const char* code, double v) { return debitLine(code, toCents(v)); }
LineIn cr(const char* code, double v) { return creditLine(code, toCents(v)); }

// Runs `fn` and answers the refusal's status, code and message.
std::tuple<int, std::string, std::string> refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const api::ApiError& e) {
    // A body without a code or error field gives an empty string, so the comparison fails instead
    // of throwing.
    return {e.status(), e.body().value("code", ""), e.body().value("error", "")};
  }
  // Status 0 marks a call that was not refused, so a case that wrongly succeeds fails on its
  // status check.
  return {0, "", ""};
}

}  // namespace

// A second ensureChart keeps the renamed account's name, puts back the deleted account, and leaves
// the settings row and its lock as they were. The single counter row shows the voucher counter is
// not duplicated.
TEST(Chart, EnsureChartIsIdempotentAndKeepsRows) {
  Books b;
  EXPECT_EQ(b.count("fin_accounts"), static_cast<int>(defaultChart().size()));
  b.write([&](Ledger&, db::Sql& sql) {
    sql.run("UPDATE fin_accounts SET name = 'Till' WHERE code = '1000'");
    sql.run("DELETE FROM fin_accounts WHERE code = '6900'");
    sql.run("UPDATE fin_settings SET locked_through = '2025-01-01'");
  });
  b.write([&](Ledger& l, db::Sql& sql) {
    l.ensureChart(b.farmId);
    EXPECT_EQ((*sql.one("SELECT name FROM fin_accounts WHERE code = '1000'"))["name"], "Till");
    EXPECT_TRUE(sql.one("SELECT id FROM fin_accounts WHERE code = '6900'"));
    auto s = *sql.one("SELECT * FROM fin_settings");
    EXPECT_EQ(s["locked_through"], "2025-01-01");
    EXPECT_EQ(s["fiscal_year_start_month"], 7);
    EXPECT_EQ(s["id"], b.farmId);
  });
  EXPECT_EQ(b.count("fin_accounts"), static_cast<int>(defaultChart().size()));
  EXPECT_EQ(b.count("fin_voucher_counters"), 1);
}

// Each case breaks one rule. The lines in front of it pass the earlier rules, so the message names
// the first failure. 0.004 rupees becomes 0 paise, so that debit is not above zero. 100.5 and
// 100.05 are 10050 and 10005 paise, printed without trailing zeros.
TEST(LineRules, FirstFailureIsReported) {
  struct Case {
    std::vector<LineIn> lines;
    const char* message;
  } cases[] = {
      {{dr("1000", 5)}, "An entry needs at least two lines."},
      {{dr("1000", 5), cr("4000", -5)}, "Line 2: amounts must be numbers of zero or more."},
      {{dr("1000", 0.004), cr("4000", 0)}, "Line 1: enter either a debit or a credit above zero."},
      {{[] { auto l = dr("1000", 5); l.credit = 500; return l; }(), cr("4000", 5)}, "Line 1: enter either a debit or a credit above zero."},
      {{dr("1000", 100.5), cr("4000", 100.05)}, "The entry does not balance: debit 100.5 and credit 100.05."},
  };
  Books b;
  for (const auto& c : cases) {
    auto [status, code, message] = refusal([&] { b.postOk(b.post(c.lines)); });
    EXPECT_EQ(status, 400) << c.message;
    EXPECT_EQ(code, "ledger_rule");
    EXPECT_EQ(message, c.message);
  }
  // No refused post left an entry behind.
  EXPECT_EQ(b.count("fin_entries"), 0);
  // Balance is decided in paise: 100.004 and 100.00 are both 10000.
  EXPECT_FALSE(b.postOk(b.post({dr("1000", 100.004), cr("4000", 100.00)})).empty());
}

// An inactive account is refused with the same message as a code that does not exist. A party on
// another farm gives ledger_reference instead of ledger_rule.
TEST(PostEntry, ReferencesAndAccounts) {
  Books b;
  b.write([&](Ledger&, db::Sql& sql) {
    sql.run("INSERT INTO fin_parties (id, farm_id, kind, name, is_active) VALUES ('p-1', ?, 'buyer', 'A', 1)",
            {b.farmId});
    sql.run("INSERT INTO fin_parties (id, farm_id, kind, name, is_active) VALUES ('p-2', 'other', 'buyer', 'B', 1)");
    sql.run("UPDATE fin_accounts SET is_active = 0 WHERE code = '4900'");
  });
  struct Case {
    std::vector<LineIn> lines;
    int status;
    const char* code;
    const char* message;
  } cases[] = {
      {{dr("1000", 5), cr("9999", 5)}, 400, "ledger_rule", "Unknown account \"9999\" on line 2"},
      {{dr("1000", 5), cr("4900", 5)}, 400, "ledger_rule", "Unknown account \"4900\" on line 2"},
      {{dr("1000", 5), creditLine("4000", 500, "p-2")}, 400, "ledger_reference",
       "That buyer, supplier or account is not on this farm."},
  };
  for (const auto& c : cases) {
    auto [status, code, message] = refusal([&] { b.postOk(b.post(c.lines)); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  // The accepted post checks what is stored. "P-1" finds party p-1 and is stored in lower case, as
  // is the animal id. 12.34567 litres comes back as 12.346, and the line answers its account by
  // code.
  const auto id = b.postOk(b.post({dr("1100", 5), [] { auto l = creditLine("4000", 500, "P-1"); l.animalId = "ANIMAL"; l.quantity = 12.34567; l.unit = "L"; return l; }()}));
  b.write([&](Ledger& l, db::Sql&) {
    auto e = *l.entry(b.farmId, id);
    EXPECT_EQ(e["voucher_no"], 1);
    EXPECT_EQ(e["lines"][1]["party_id"], "p-1");
    EXPECT_EQ(e["lines"][1]["animal_id"], "animal");
    EXPECT_EQ(e["lines"][1]["quantity"], 12.346);
    EXPECT_EQ(e["lines"][1]["account"], "4000");
    EXPECT_TRUE(e["memo"].is_null()) << "an empty memo is stored as NULL";
  });
}

// After nine posts the counter is set back to 5, yet the tenth post still gets voucher 10 and the
// counter moves on to 11. The number therefore does not come from the counter alone.
TEST(Vouchers, LaggingCounterNeverRepeatsANumber) {
  Books b;
  for (int i = 0; i < 9; ++i) b.postOk(b.post({dr("1000", 1), cr("4900", 1)}));
  b.write([&](Ledger&, db::Sql& sql) { sql.run("UPDATE fin_voucher_counters SET next_no = 5"); });
  const auto id = b.postOk(b.post({dr("1000", 1), cr("4900", 1)}));
  b.write([&](Ledger& l, db::Sql& sql) {
    EXPECT_EQ((*l.entry(b.farmId, id))["voucher_no"], 10);
    EXPECT_EQ((*sql.one("SELECT next_no FROM fin_voucher_counters"))["next_no"], 11);
  });
}

// The replay answers the first id even though its date is now locked. The key is looked up before
// the lock is checked, and nothing more is written.
TEST(Idempotency, ReplayWritesNothingEvenAfterTheDayIsClosed) {
  Books b;
  auto in = b.post({dr("1000", 7), cr("4900", 7)});
  in.idempotencyKey = "ui:abc";
  const auto first = b.postOk(in);
  b.write([&](Ledger&, db::Sql& sql) { sql.run("UPDATE fin_settings SET locked_through = '2025-12-31'"); });
  EXPECT_EQ(b.postOk(in), first);
  EXPECT_EQ(b.count("fin_entries"), 1);
  EXPECT_EQ(b.count("fin_lines"), 2);
}

// The lock date itself is closed. The refused post leaves no entry, and next_no stays 1 because
// its transaction is rolled back. The following day posts normally.
TEST(PeriodLock, RefusesOnOrBeforeTheLockAndWritesNothing) {
  Books b;
  b.write([&](Ledger&, db::Sql& sql) { sql.run("UPDATE fin_settings SET locked_through = '2025-11-30'"); });
  auto [status, code, message] = refusal([&] { b.postOk(b.post({dr("1000", 1), cr("4900", 1)}, "2025-11-30")); });
  EXPECT_EQ(status, 400);
  EXPECT_EQ(code, "ledger_rule");
  EXPECT_EQ(message, "The books are closed up to 2025-11-30; this entry is dated 2025-11-30");
  EXPECT_EQ(b.count("fin_entries"), 0);
  b.write([&](Ledger&, db::Sql& sql) {
    EXPECT_EQ((*sql.one("SELECT next_no FROM fin_voucher_counters"))["next_no"], 1) << "rolled back";
  });
  b.postOk(b.post({dr("1000", 1), cr("4900", 1)}, "2025-12-01"));
}

TEST(Reverse, SwapsSidesOnceAndNeverReversesAReversal) {
  Books b;
  const auto id = b.postOk(b.post({dr("1000", 10), cr("4000", 6), cr("4010", 4)}, "2025-11-01"));
  // An entry dated inside a closed period can still be reversed after it.
  b.write([&](Ledger&, db::Sql& sql) { sql.run("UPDATE fin_settings SET locked_through = '2025-11-30'"); });
  std::string rev;
  b.write([&](Ledger& l, db::Sql&) { rev = l.reverseEntry(b.farmId, id, "2025-12-13", std::nullopt, "u"); });
  b.write([&](Ledger& l, db::Sql&) {
    auto e = *l.entry(b.farmId, rev);
    EXPECT_EQ(e["kind"], "reversal");
    EXPECT_EQ(e["memo"], "Reversal of voucher 1");
    EXPECT_EQ(e["reverses_entry_id"], id);
    ASSERT_EQ(e["lines"].size(), 3u);
    EXPECT_EQ(e["lines"][0]["credit"], 10.0);
    EXPECT_EQ(e["lines"][2]["debit"], 4.0);
    EXPECT_EQ((*l.entry(b.farmId, id))["reversedBy"], rev);
  });
  struct Case {
    std::string id;
    int status;
    const char* code;
    const char* message;
  } cases[] = {
      {id, 409, "already_reversed", "This entry is already reversed."},
      {rev, 400, "ledger_rule", "A reversal cannot itself be reversed; post the entry again instead"},
      {"00000000-0000-4000-8000-999999999999", 404, "not_found", "Entry not found"},
  };
  // A second reversal of the same entry, a reversal of a reversal and an unknown id are refused
  // with different statuses. The count of two entries afterwards shows that none of them wrote
  // anything.
  for (const auto& c : cases) {
    auto [status, code, message] = refusal(
        [&] { b.write([&](Ledger& l, db::Sql&) { l.reverseEntry(b.farmId, c.id, "2025-12-13", "x", "u"); }); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(b.count("fin_entries"), 2);
}

}  // namespace velmora::finance
