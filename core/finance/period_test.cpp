/*
 * Tests the accounting-year arithmetic and the period rules that sit on the ledger: how far the
 * books may be locked, and how a year close moves profit into retained earnings. The Books fixture
 * creates a farm and its chart of accounts. It runs every step in its own database write through a
 * fresh Ledger and Period sharing that Sql, so each step sees what the earlier ones committed.
 */
#include "core/finance/period.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// Each call to write opens a separate write transaction, so entries posted by post() are visible
// to the later lock and close steps.
struct Books {
  TestCore t;
  std::string farmId;
  Books() {
    farmId = t.createFarm().body["farmId"].get<std::string>();
    write([&](Ledger& l, Period&, db::Sql&) { l.ensureChart(farmId); });
  }
  void write(const std::function<void(Ledger&, Period&, db::Sql&)>& fn) {
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      Period p(l, sql);
      fn(l, p, sql);
    });
  }
  // Posts a balanced two-line money_in entry, debiting one account code and crediting the other
  // with the same amount rounded once by toCents.
  std::string post(const char* date, const char* debit, const char* credit, double amount) {
    PostIn in = newPost(farmId, date, "money_in");
    in.lines = {debitLine(debit, toCents(amount)), creditLine(credit, toCents(amount))};
    std::string id;
    write([&](Ledger& l, Period&, db::Sql&) { id = l.postEntry(in); });
    return id;
  }
  // Answers the "error" text of the ApiError thrown inside the write, or an empty string when
  // nothing is refused; any other exception still propagates.
  std::string refusal(const std::function<void(Ledger&, Period&)>& fn) {
    try {
      write([&](Ledger& l, Period& p, db::Sql&) { fn(l, p); });
    } catch (const api::ApiError& e) {
      return e.body().value("error", "");
    }
    return "";
  }
};

}  // namespace

// With start month 7 the year runs July to June, so a date on 2026-06-30 still falls in the year
// begun 2025-07-01; the last case checks the year end lands on a leap-year 29 February.
TEST(AccountingYear, RunsFromTheStartMonth) {
  struct Case {
    const char* date;
    int start;
    const char* from;
    const char* to;
  } cases[] = {
      {"2025-12-13", 7, "2025-07-01", "2026-06-30"},
      {"2026-06-30", 7, "2025-07-01", "2026-06-30"},
      {"2026-07-01", 7, "2026-07-01", "2027-06-30"},
      {"2025-12-13", 1, "2025-01-01", "2025-12-31"},
      {"2023-05-01", 3, "2023-03-01", "2024-02-29"},
  };
  for (const auto& c : cases) {
    auto y = accountingYear(c.date, c.start);
    EXPECT_EQ(y.from, c.from) << c.date;
    EXPECT_EQ(y.to, c.to) << c.date;
  }
}

TEST(Lock, NeverPastTodayNorBelowTheLastClosedYear) {
  Books b;
  // A lock date later than the given today is refused outright.
  EXPECT_EQ(b.refusal([&](Ledger&, Period& p) { p.lock(b.farmId, "2025-12-14", "2025-12-13"); }),
            "The books cannot be closed past today.");
  b.write([&](Ledger& l, Period& p, db::Sql&) {
    EXPECT_EQ(p.lock(b.farmId, "2025-11-30", "2025-12-13"), "2025-11-30");
    EXPECT_EQ(l.lockedThrough(b.farmId), "2025-11-30");
    // Passing no date with no year closed clears the lock entirely and answers nullopt.
    EXPECT_EQ(p.lock(b.farmId, std::nullopt, "2025-12-13"), std::nullopt) << "no year closed: fully open";
  });
  // closeYear needs something in the year to close, so one entry is posted first.
  b.post("2025-03-01", "1000", "4000", 500);
  b.write([&](Ledger&, Period& p, db::Sql&) {
    p.closeYear(b.farmId, "2025-06-30", "2025-12-13", "u");
    // Once a year is closed through 2025-06-30, that date is the floor: no date, or an earlier
    // date, both lock at the closed year end, while a later date is kept.
    EXPECT_EQ(p.lock(b.farmId, std::nullopt, "2025-12-13"), "2025-06-30");
    EXPECT_EQ(p.lock(b.farmId, "2025-01-01", "2025-12-13"), "2025-06-30");
    EXPECT_EQ(p.lock(b.farmId, "2025-09-30", "2025-12-13"), "2025-09-30");
  });
}

// Trace: revenue 4000 holds 1000 and expense 5000 holds 300.25, so closing debits 4000 by 1000,
// credits 5000 by 300.25 and credits the 699.75 difference to 3900; the 70 dated after the year
// end is left out.
TEST(CloseYear, MovesProfitToRetainedEarningsOnce) {
  Books b;
  b.post("2025-03-01", "1000", "4000", 1000);
  b.post("2025-04-01", "5000", "1000", 300.25);
  b.post("2025-08-01", "1000", "4000", 70);  // after the year end: stays
  Period::Closed first;
  b.write([&](Ledger& l, Period& p, db::Sql&) {
    first = p.closeYear(b.farmId, "2025-06-30", "2025-12-13", "u");
    EXPECT_EQ(first.lockedThrough, "2025-06-30");
    auto e = *l.entry(b.farmId, first.id);
    EXPECT_EQ(e["kind"], "closing");
    EXPECT_EQ(e["memo"], "Year closed: to 2025-06-30");
    ASSERT_EQ(e["lines"].size(), 3u);
    EXPECT_EQ(e["lines"][0]["account"], "4000");
    EXPECT_EQ(e["lines"][0]["debit"], 1000.0);
    EXPECT_EQ(e["lines"][1]["account"], "5000");
    EXPECT_EQ(e["lines"][1]["credit"], 300.25);
    EXPECT_EQ(e["lines"][2]["account"], "3900");
    EXPECT_EQ(e["lines"][2]["credit"], 699.75);
    EXPECT_EQ(l.lockedThrough(b.farmId), "2025-06-30");
  });
  b.write([&](Ledger&, Period& p, db::Sql& sql) {
    // A second close of the same year returns the first closing entry, and the count stays at 4:
    // three posted entries plus one closing.
    EXPECT_EQ(p.closeYear(b.farmId, "2025-06-30", "2025-12-13", "u").id, first.id);
    EXPECT_EQ((*sql.one("SELECT COUNT(*) AS n FROM fin_entries"))["n"], 4);
  });
}

// Three refusals in turn: a year end after today, a year with no entries, and a year end that
// already lies before an existing lock date.
TEST(CloseYear, Refusals) {
  Books b;
  EXPECT_EQ(b.refusal([&](Ledger&, Period& p) { p.closeYear(b.farmId, "2025-12-14", "2025-12-13", "u"); }),
            "That year has not ended yet.");
  EXPECT_EQ(b.refusal([&](Ledger&, Period& p) { p.closeYear(b.farmId, "2025-06-30", "2025-12-13", "u"); }),
            "There is nothing to close for that year.");
  b.post("2025-03-01", "1000", "4000", 10);
  b.write([&](Ledger&, Period& p, db::Sql&) { p.lock(b.farmId, "2025-07-31", "2025-12-13"); });
  EXPECT_EQ(b.refusal([&](Ledger&, Period& p) { p.closeYear(b.farmId, "2025-06-30", "2025-12-13", "u"); }),
            "The books are closed up to 2025-07-31; this entry is dated 2025-06-30");
}

}  // namespace velmora::finance
