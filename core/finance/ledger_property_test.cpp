// Double-entry invariants after random sequences of valid posts and
// reversals (seeded, so every run is the same).
#include <gtest/gtest.h>

#include <random>

#include "core/db/local_totals.h"
#include "core/finance/chart.h"
#include "core/finance/ledger.h"
#include "core/finance/money.h"
#include "core/finance/parties.h"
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

// Rows where the running totals and a fresh sum of the lines disagree, as
// text; empty when they agree.
std::string dayTotalsDrift(db::Sql& sql) {
  const std::string accounts =
      "SELECT farm_id, account_id, entry_date AS day, entry_kind IS 'closing' AS closing, SUM(debit_p) AS dr, "
      "SUM(credit_p) AS cr FROM fin_lines GROUP BY 1, 2, 3, 4";
  const std::string parties =
      "SELECT farm_id, party_id, day, SUM(MAX(n, 0)) AS up, SUM(MIN(n, 0)) AS down FROM (SELECT l.farm_id, "
      "l.party_id, l.entry_date AS day, SUM(l.debit_p - l.credit_p) AS n FROM fin_lines l JOIN fin_accounts a "
      "ON a.id = l.account_id WHERE l.party_id IS NOT NULL AND a.account_type IN " +
      std::string(kPartyAccountTypes) + " GROUP BY l.farm_id, l.party_id, l.entry_id) GROUP BY 1, 2, 3";
  std::string out;
  for (const auto& r : sql.all(
           "SELECT * FROM (SELECT farm_id, account_id, day, closing, debit_p AS dr, credit_p AS cr FROM "
           "fin_account_days WHERE debit_p <> 0 OR credit_p <> 0 EXCEPT " + accounts + ") UNION ALL SELECT * FROM (" +
           accounts + " EXCEPT SELECT farm_id, account_id, day, closing, debit_p, credit_p FROM fin_account_days)"))
    out += "account " + r.dump() + "\n";
  for (const auto& r : sql.all("SELECT * FROM (SELECT farm_id, party_id, day, up_p, down_p FROM fin_party_days "
                               "WHERE up_p <> 0 OR down_p <> 0 EXCEPT " + parties + ") UNION ALL SELECT * FROM (" +
                               parties + " EXCEPT SELECT farm_id, party_id, day, up_p, down_p FROM fin_party_days)"))
    out += "party " + r.dump() + "\n";
  return out;
}

}  // namespace

TEST(LedgerInvariants, HoldAfterRandomPostsAndReversals) {
  for (unsigned seed : {1u, 7u, 2024u}) {
    TestCore t;
    const std::string farmId = t.createFarm().body["farmId"].get<std::string>();
    std::mt19937 rng(seed);
    std::vector<std::string> live;
    const auto& chart = defaultChart();
    // A few people, named on some lines, so the parties' day totals see
    // entries that raise and lower one person's balance on the same day.
    std::vector<std::string> people;
    t.core().database()->write([&](db::Sql& sql) {
      Parties parties(sql, t.clock, t.ids);
      for (const char* name : {"Aslam", "Bashir"})
        people.push_back(parties.create(farmId, "u", "buyer", name, std::nullopt)["id"].get<std::string>());
    });
    auto someone = [&]() -> std::optional<std::string> {
      if (rng() % 2) return std::nullopt;
      return people[rng() % people.size()];
    };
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
          in.lines.push_back(debitLine(chart[rng() % chart.size()].code, c, someone()));
        }
        Cents left = total;
        for (int i = 0; i < credits && left > 0; ++i) {
          // Each part leaves at least one paisa for the parts after it.
          const Cents c =
              i + 1 == credits || left < 2 ? left : 1 + static_cast<Cents>(rng() % static_cast<std::uint32_t>(left - 1));
          left -= c;
          in.lines.push_back(creditLine(chart[rng() % chart.size()].code, c, someone()));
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
      // The day totals equal what the lines sum to, per account and day and
      // per person, entry and day.
      EXPECT_EQ(dayTotalsDrift(sql), "") << seed;
      EXPECT_GT(sqlInt(sql, "SELECT COUNT(*) AS v FROM fin_party_days WHERE up_p <> 0 AND down_p <> 0"), 0) << seed;
      // Lines that lose their local columns (a restore writes them without)
      // count nowhere until filled; filling works the totals out again.
      sql.run("UPDATE fin_lines SET debit_p = NULL WHERE rowid % 3 = 0");
      db::rebuildLocalTotals(sql);
      EXPECT_EQ(dayTotalsDrift(sql), "") << seed;
      // A line taken away leaves the totals of the lines that remain.
      sql.run("DELETE FROM fin_lines WHERE rowid % 5 = 0");
      EXPECT_EQ(dayTotalsDrift(sql), "") << seed;
      // Voucher numbers are unique and run 1..n.
      EXPECT_EQ(sqlInt(sql, "SELECT COUNT(DISTINCT voucher_no) - MAX(voucher_no) AS v FROM fin_entries"), 0);
    });
  }
}

}  // namespace velmora::finance
