/*
 * Builds a seeded demo ledger in a fresh test core, then checks it through the trial balance
 * report and a SQL fingerprint. The fingerprint covers entry and voucher counts, the voucher
 * counter, debit and credit totals in whole paise, balance per entry, single reversals and the
 * date span. Two builds from one seed must match; another seed must not.
 */
#include "tools/demo/demo_ledger.h"

#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::demo {
namespace {

using velmora::testing::TestCore;

// Sums and counts that say whether two ledgers are the same books.
json fingerprint(TestCore& t) {
  json out;
  t.core().database()->read([&](db::Sql& sql) {
    // Debits and credits are rounded to whole paise and summed as integers, so totals compare
    // exactly; reversal_lines counts joined lines, not reversal entries.
    out = *sql.one(
        "SELECT COUNT(DISTINCT e.id) AS entries, COUNT(DISTINCT e.voucher_no) AS vouchers, MAX(e.voucher_no) AS top, "
        "SUM(CAST(ROUND(l.debit * 100) AS INTEGER)) AS dr, SUM(CAST(ROUND(l.credit * 100) AS INTEGER)) AS cr, "
        "SUM(CASE WHEN e.kind = 'reversal' THEN 1 ELSE 0 END) AS reversal_lines, MIN(e.entry_date) AS first, "
        "MAX(e.entry_date) AS last FROM fin_entries e JOIN fin_lines l ON l.entry_id = e.id");
    out["counter"] = (*sql.one("SELECT next_no FROM fin_voucher_counters"))["next_no"];
    out["unbalanced"] = sql.all(
        "SELECT entry_id FROM fin_lines GROUP BY entry_id HAVING SUM(CAST(ROUND(debit * 100) AS INTEGER)) <> "
        "SUM(CAST(ROUND(credit * 100) AS INTEGER))").size();
    out["twice_reversed"] = sql.all(
        "SELECT reverses_entry_id FROM fin_entries WHERE reverses_entry_id IS NOT NULL GROUP BY reverses_entry_id "
        "HAVING COUNT(*) > 1").size();
  });
  return out;
}

json make(std::uint64_t seed) {
  TestCore t;
  const std::string farm = t.createFarm().body["farmId"];
  makeDemoLedger(*t.core().database(), t.clock, t.ids, LedgerPlan{farm, "2025-12-13", 1200, seed});
  auto tb = t.call("GET", "/api/finance/reports?report=trial_balance");
  EXPECT_EQ(tb.body["totalDebit"], tb.body["totalCredit"]);
  EXPECT_GT(tb.body["rows"].size(), 10u);
  return fingerprint(t);
}

TEST(DemoLedger, BalancedNumberedAndTheSameForASeed) {
  const json a = make(7);
  EXPECT_EQ(a["entries"], 1200);
  EXPECT_EQ(a["vouchers"], 1200);
  EXPECT_EQ(a["top"], 1200);
  // There are 1,200 distinct vouchers and the highest is 1,200, so with positive numbers they run
  // 1 to 1,200 with none skipped, and the counter sits one past the last.
  EXPECT_EQ(a["counter"], 1201);
  EXPECT_EQ(a["dr"], a["cr"]);
  EXPECT_EQ(a["unbalanced"], 0u);
  EXPECT_EQ(a["twice_reversed"], 0u);
  EXPECT_GT(a["reversal_lines"].get<int>(), 0);
  // The earliest entry falls on the day after the same date three years before today's 2025-12-13.
  EXPECT_EQ(a["first"], "2022-12-14");
  EXPECT_EQ(a["last"], "2025-12-13");
  // A second farm built from seed 7 must match field for field, and seed 8 must change the debit
  // total.
  EXPECT_EQ(make(7), a);
  EXPECT_NE(make(8)["dr"], a["dr"]);
}

}  // namespace
}  // namespace velmora::demo
