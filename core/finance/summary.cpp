/*
 * Builds the money summary from a few SQL reads. These give the balances of the cash, bank and
 * wallet account types, income and expense for the from–to period without closing entries, and the
 * 30 latest entries with their amount, direction and reversal flags. What the farm is owed and
 * owes comes from the parties the caller passes in, not from SQL. Sums stay in cents and become
 * rupees on output.
 */
#include "core/finance/summary.h"

#include "core/finance/money.h"
#include "core/finance/paise_sql.h"

namespace velmora::finance {

namespace {

// The shared SQL fragments, held as std::string so they join into the query text.
const std::string kDr = paise::kDr, kNet = paise::kNet, kDayNet = paise::kDayNet;

}  // namespace

json moneySummary(db::Sql& sql, const std::string& farmId, const std::string& from, const std::string& to,
                  const json& parties) {
  // Types with no rows stay 0.0, since GROUP BY gives no row for them.
  json money{{"cash", 0.0}, {"bank", 0.0}, {"wallet", 0.0}};
  // The money balances cover every day on record; from and to do not limit them.
  for (const auto& row : sql.all("SELECT a.account_type AS t, SUM(" + kDayNet +
                                     ") AS v FROM fin_accounts a CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id "
                                     "AND d.account_id = a.id WHERE a.farm_id = ? "
                                     "AND a.account_type IN ('cash', 'bank', 'wallet') GROUP BY a.account_type",
                                 {farmId}))
    money[row["t"].get<std::string>()] = fromCents(row["v"].get<Cents>());

  Cents owed = 0, owing = 0;
  for (const auto& p : parties) {
    // Party balances arrive in rupees and go back to cents. Positive sums count as owed to the
    // farm, negative ones as owed by it.
    const Cents b = toCents(p["balance"].get<double>());
    if (b > 0) owed += b;
    if (b < 0) owing -= b;
  }

  // COALESCE turns a period with no rows into 0 instead of null. Income takes the opposite sign of
  // the day net; expense takes it as it is.
  auto month = sql.one("SELECT COALESCE(SUM(CASE WHEN a.root_type = 'income' THEN -" + kDayNet +
                           " ELSE 0 END), 0) AS income, COALESCE(SUM(CASE WHEN a.root_type = 'expense' THEN " + kDayNet +
                           " ELSE 0 END), 0) AS expense FROM fin_accounts a CROSS JOIN fin_account_days d "
                           "ON d.farm_id = a.farm_id AND d.account_id = a.id AND d.day >= ? "
                           "AND d.day <= ? AND " + paise::kDayNotClosing +
                           " WHERE a.farm_id = ? AND a.root_type IN ('income', 'expense')",
                       {from, to, farmId});
  const Cents income = (*month)["income"].get<Cents>(), expense = (*month)["expense"].get<Cents>();

  json recent = json::array();
  for (const auto& r : sql.all(
           "SELECT e.id, e.voucher_no, e.entry_date AS date, e.kind, e.memo, "
               "(SELECT SUM(" + kDr + ") FROM fin_lines l WHERE l.entry_id = e.id) AS amount, "
               "(SELECT SUM(CASE WHEN a.account_type IN ('cash', 'bank', 'wallet') THEN " + kNet +
               " ELSE 0 END) FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE l.entry_id = e.id) "
               "AS moved, e.id IN (SELECT r.reverses_entry_id FROM fin_entries r WHERE r.farm_id = ? AND "
               "r.reverses_entry_id IS NOT NULL) AS reversed "
               // The 30 are chosen first, so the figures above are worked out
               // for them alone and not for every entry of the farm.
               "FROM (SELECT * FROM fin_entries WHERE farm_id = ? ORDER BY entry_date DESC, voucher_no DESC "
               "LIMIT 30) e ORDER BY e.entry_date DESC, e.voucher_no DESC",
           {farmId, farmId})) {
    // moved is the net over money accounts: positive is "in", negative is "out", and 0 or null (no
    // money account touched) is "none". An entry counts as reversed when another entry names it in
    // reverses_entry_id.
    const Cents moved = r["moved"].is_number() ? r["moved"].get<Cents>() : 0;
    recent.push_back({{"id", r["id"]},
                      {"voucher_no", r["voucher_no"]},
                      {"date", r["date"]},
                      {"kind", r["kind"]},
                      {"memo", r["memo"]},
                      {"amount", fromCents(r["amount"].is_number() ? r["amount"].get<Cents>() : 0)},
                      {"direction", moved > 0 ? "in" : moved < 0 ? "out" : "none"},
                      {"reversed", r["reversed"].get<int>() != 0},
                      {"is_reversal", r["kind"] == "reversal"}});
  }
  return json{{"money", money},
              {"theyOweMe", fromCents(owed)},
              {"iOwe", fromCents(owing)},
              {"month", {{"income", fromCents(income)}, {"expense", fromCents(expense)}, {"profit", fromCents(income - expense)}}},
              {"parties", parties},
              {"recent", recent}};
}

}  // namespace velmora::finance
