/*
 * Reads for the financial statements from one Sql, with every query limited to `farm_`. Balances
 * and nets are summed from `fin_account_days`, which holds day totals per account. Line listings,
 * litres and animal figures come from `fin_lines`. The SQL fragments spliced in come from
 * paise_sql. Results are either rows as json or a single value, where `centsOf` turns a NULL sum
 * into 0.
 */
#include "core/finance/report_reads.h"

#include "core/finance/account_codes.h"
#include "core/finance/paise_sql.h"
#include "core/finance/parties.h"

namespace velmora::finance {

namespace {

// The fragments are fixed text, never input; values are always bound.
const std::string kDr = paise::kDr, kCr = paise::kCr, kNet = paise::kNet, kDayNet = paise::kDayNet;

// A SUM over no rows is NULL, so it reads as 0 here.
Cents centsOf(const json& v) { return v.is_number() ? v.get<Cents>() : 0; }

}  // namespace

json ReportReads::activeAccounts() {
  return sql_.all(
      "SELECT code, name, root_type, account_type FROM fin_accounts WHERE farm_id = ? AND is_active = 1 ORDER BY code",
      {farm_});
}

std::optional<json> ReportReads::accountByCode(const std::string& code) {
  return sql_.one("SELECT id, code, name, root_type FROM fin_accounts WHERE farm_id = ? AND code = ? LIMIT 1",
                  {farm_, code});
}

// Days strictly before `from` are counted, so a span starting at `from` gets this as its opening
// balance.
Cents ReportReads::accountNetBefore(const std::string& accountId, const std::string& from) {
  auto row = sql_.one("SELECT SUM(" + kDayNet + ") AS v FROM fin_account_days d "
                      "WHERE d.farm_id = ? AND d.account_id = ? AND d.day < ?",
                      {farm_, accountId, from});
  return row ? centsOf((*row)["v"]) : 0;
}

// Both ends of the span are inclusive. The LEFT JOIN keeps lines that have no party, with a null
// party name. The party's id is lowered before it is matched with the line's party_id.
void ReportReads::eachAccountLine(const std::string& accountId, const std::string& from, const std::string& to,
                                  const std::function<void(const db::Row&)>& line) {
  sql_.each(
      "SELECT l.entry_date AS date, e.voucher_no, e.memo, p.name AS party, " + kDr + " AS dr, " + kCr + " AS cr "
      "FROM fin_lines l JOIN fin_entries e ON e.id = l.entry_id "
      "LEFT JOIN fin_parties p ON p.farm_id = l.farm_id AND lower(p.id) = l.party_id "
      "WHERE l.farm_id = ? AND l.account_id = ? AND l.entry_date >= ? AND l.entry_date <= ? "
      "ORDER BY l.entry_date, e.voucher_no, l.line_no",
      {farm_, accountId, from, to}, line);
}

// Accounts with no day rows up to `to` give no row at all, because the join is inner.
json ReportReads::accountNets(const std::string& to) {
  // Accounts outside, so each account reads its own range of its days.
  return sql_.all(
      "SELECT a.code, a.name, a.root_type, SUM(" + kDayNet + ") AS net FROM fin_accounts a "
      "CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id AND d.day <= ? "
      "WHERE a.farm_id = ? GROUP BY a.id ORDER BY a.code",
      {to, farm_});
}

// Days flagged as closing are left out, so the year-end closing does not cancel the period's
// income and costs.
json ReportReads::incomeAndCostsByAccount(const std::string& from, const std::string& to) {
  return sql_.all(
      "SELECT a.code, a.name, a.root_type, SUM(" + kDayNet + ") AS net FROM fin_accounts a "
      "CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id "
      "AND d.day >= ? AND d.day <= ? AND " + paise::kDayNotClosing + " "
      "WHERE a.farm_id = ? AND a.root_type IN ('income', 'expense') GROUP BY a.id ORDER BY a.code",
      {from, to, farm_});
}

// Only lines on the milk sales account that carry a quantity count. Credits add and debits
// subtract, so a 48 L sale and a 48 L reversal in the span net to 0. No such lines gives 0.0.
double ReportReads::milkLitresSold(const std::string& from, const std::string& to) {
  auto row = sql_.one(
      "SELECT SUM(CASE WHEN " + kCr + " > 0 THEN l.quantity ELSE -l.quantity END) AS v FROM fin_accounts a "
      "CROSS JOIN fin_lines l ON l.farm_id = a.farm_id AND l.account_id = a.id "
      "WHERE a.farm_id = ? AND a.code = ? AND l.quantity IS NOT NULL AND l.entry_date >= ? AND l.entry_date <= ?",
      {farm_, code::kMilkSales, from, to});
  return row && (*row)["v"].is_number() ? roundQuantity((*row)["v"].get<double>()) : 0.0;
}

// Opening is the net of days before `from`, while added and removed are the raw debits and credits
// from `from` to `to`. The join stops at `to`.
json ReportReads::livestockMovements(const std::string& from, const std::string& to) {
  // Accounts without lines still give a row, of zeros.
  return sql_.all(
      "SELECT a.code, a.name, "
      "COALESCE(SUM(CASE WHEN d.day < ? THEN " + kDayNet + " END), 0) AS opening, "
      "COALESCE(SUM(CASE WHEN d.day >= ? THEN d.debit_p END), 0) AS added, "
      "COALESCE(SUM(CASE WHEN d.day >= ? THEN d.credit_p END), 0) AS removed "
      "FROM fin_accounts a LEFT JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id "
      "AND d.day <= ? WHERE a.farm_id = ? AND a.account_type = 'livestock' GROUP BY a.id ORDER BY a.code",
      {from, from, from, to, farm_});
}

// Ordering by lowered name and then id keeps two parties with the same name apart, each with its
// days in order.
void ReportReads::eachPartyDayAsOf(const std::string& to, const std::function<void(const db::Row&)>& day) {
  sql_.each(
      "SELECT p.id AS party_id, p.name, p.kind, pd.day AS date, pd.up_p, pd.down_p "
      "FROM fin_parties p JOIN fin_party_days pd ON pd.farm_id = p.farm_id AND pd.party_id = lower(p.id) "
      "AND pd.day <= ? WHERE p.farm_id = ? ORDER BY lower(p.name), p.id, pd.day",
      {to, farm_}, day);
}

// The amount sums the debits of every line of the entry, not only the animal's lines. `reversed`
// is true when any entry of the farm reverses it.
json ReportReads::animalEntries(const std::string& animalId) {
  return sql_.all(
      "SELECT e.id, e.entry_date AS date, e.kind, e.memo, "
      "(SELECT SUM(" + kDr + ") FROM fin_lines l WHERE l.entry_id = e.id) AS amount, "
      "e.id IN (SELECT r.reverses_entry_id FROM fin_entries r WHERE r.farm_id = ? AND r.reverses_entry_id IS NOT NULL) "
      "AS reversed FROM fin_entries e WHERE e.farm_id = ? AND e.id IN (SELECT l.entry_id FROM fin_lines l "
      "WHERE l.farm_id = ? AND l.animal_id = lower(?)) ORDER BY e.entry_date DESC, e.voucher_no DESC",
      {farm_, farm_, farm_, animalId});
}

// The inner query nets the animal's lines per livestock account, and the outer sum adds those nets
// together. No lines gives 0.
Cents ReportReads::animalCarryingValue(const std::string& animalId) {
  auto row = sql_.one(
      "SELECT SUM(v) AS v FROM (SELECT SUM(" + kNet + ") AS v FROM fin_lines l JOIN fin_accounts a ON "
      "a.id = l.account_id WHERE l.farm_id = ? AND l.animal_id = lower(?) AND a.account_type = 'livestock' "
      "GROUP BY a.id)",
      {farm_, animalId});
  return row ? centsOf((*row)["v"]) : 0;
}

}  // namespace velmora::finance
