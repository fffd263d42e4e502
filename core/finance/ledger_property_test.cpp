// Double-entry invariants after random sequences of valid posts and
// reversals (seeded, so every run is the same).
#include <gtest/gtest.h>

#include <random>

#include "core/finance/chart.h"
#include "core/finance/ledger.h"
#include "core/finance/money.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// Paise of a stored amount column, summed in SQL as integers.
constexpr const char* kDr = "CAST(ROUND(l.debit * 100) AS INTEGER)";
constexpr const char* kCr = "CAST(ROUND(l.credit * 100) AS INTEGER)";

std::int64_t sqlInt(db::Sql& sql, const std::string& q, const db::Params& p = {}) {
  auto row = sql.one(q, p);
  return row && (*row)["v"].is_number() ? (*row)["v"].get<std::int64_t>() : 0;
}

}  // namespace

TEST(LedgerInvariants, HoldAfterRandomPostsAndReversals) {
  for (unsigned seed : {1u, 7u, 2024u}) {
    TestCore t;
    const std::string farmId = t.createFarm().body["farmId"].get<std::string>();
    std::mt19937 rng(seed);
    std::vector<std::string> live;
    const auto& chart = defaultChart();
    t.core().database()->write([&](db::Sql& sql) {
      Ledger ledger(sql, t.clock, t.ids);
      ledger.ensureChart(farmId);
      for (int step = 0; step < 120; ++step) {
        if (!live.empty() && rng() % 4 == 0) {
          const std::size_t at = rng() % live.size();
          ledger.reverseEntry(farmId, live[at], "2025-12-13", std::nullopt, "u");
          live.erase(live.begin() + static_cast<long>(at));
          continue;
        }
        // Random debits; credits split their total so the entry balances
        // in paise whatever the amounts' fractions.
        PostIn in = newPost(farmId, "2025-" + std::string(rng() % 2 ? "11" : "12") + "-0" + std::to_string(1 + rng() % 9),
                            "adjustment");
        in.createdBy = "u";
        Cents total = 0;
        const int debits = 1 + static_cast<int>(rng() % 3), credits = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < debits; ++i) {
          const Cents c = 1 + static_cast<Cents>(rng() % 5'000'000);
          total += c;
          in.lines.push_back(debitLine(chart[rng() % chart.size()].code, c));
        }
        Cents left = total;
        for (int i = 0; i < credits && left > 0; ++i) {
          // Each part leaves at least one paisa for the parts after it.
          const Cents c =
              i + 1 == credits || left < 2 ? left : 1 + static_cast<Cents>(rng() % static_cast<std::uint32_t>(left - 1));
          left -= c;
          in.lines.push_back(creditLine(chart[rng() % chart.size()].code, c));
        }
        live.push_back(ledger.postEntry(in));
      }

      // Every entry balances.
      EXPECT_EQ(sqlInt(sql,
                       std::string("SELECT COUNT(*) AS v FROM (SELECT l.entry_id FROM fin_lines l GROUP BY l.entry_id "
                                   "HAVING SUM(") + kDr + ") <> SUM(" + kCr + "))"),
                0)
          << seed;
      // The trial balance sums to zero.
      EXPECT_EQ(sqlInt(sql, std::string("SELECT SUM(") + kDr + " - " + kCr + ") AS v FROM fin_lines l"), 0);
      // Assets = liabilities + equity + (income - expenses), in debit paise.
      EXPECT_EQ(sqlInt(sql,
                       std::string("SELECT SUM(CASE WHEN a.root_type = 'asset' THEN ") + kDr + " - " + kCr +
                           " ELSE 0 END) - SUM(CASE WHEN a.root_type <> 'asset' THEN " + kCr + " - " + kDr +
                           " ELSE 0 END) AS v FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id"),
                0);
      // A reversed entry and its reversal net to zero on every account.
      EXPECT_EQ(sqlInt(sql,
                       std::string("SELECT COUNT(*) AS v FROM (SELECT r.id, l.account_id FROM fin_entries r "
                                   "JOIN fin_lines l ON l.entry_id IN (r.id, r.reverses_entry_id) "
                                   "WHERE r.reverses_entry_id IS NOT NULL GROUP BY r.id, l.account_id HAVING SUM(") +
                           kDr + " - " + kCr + ") <> 0)"),
                0);
      EXPECT_GT(sqlInt(sql, "SELECT COUNT(*) AS v FROM fin_entries WHERE kind = 'reversal'"), 0);
      // Every line carries its entry's day and kind and its amounts in
      // paise, exactly as the statements sum them.
      EXPECT_EQ(sqlInt(sql,
                       std::string("SELECT COUNT(*) AS v FROM fin_lines l JOIN fin_entries e ON e.id = l.entry_id "
                                   "WHERE l.entry_date IS NOT e.entry_date OR l.entry_kind IS NOT e.kind "
                                   "OR l.debit_p IS NOT ") + kDr + " OR l.credit_p IS NOT " + kCr),
                0);
      // Voucher numbers are unique and run 1..n.
      EXPECT_EQ(sqlInt(sql, "SELECT COUNT(DISTINCT voucher_no) - MAX(voucher_no) AS v FROM fin_entries"), 0);
    });
  }
}

}  // namespace velmora::finance
