/*
 * Builds the plain SQL the finance benchmarks run, as queries whose parameters are named rather
 * than given. bind resolves each name against a PlainParams the caller has filled and binds it as
 * text at its place in the list, so the names must follow the order of the ? marks in the SQL. The
 * opening and lines helpers make the pair of queries for one account that both the cash book and
 * the ledger lists are built from.
 */
#include "bench/bench_finance_sql.h"

#include <stdexcept>

namespace velmora::bench {

namespace {

// The account's balance before from, summed from its day totals; with no earlier days SUM gives
// NULL.
PlainQuery opening(const std::string& code) {
  return {"SELECT SUM(debit_p - credit_p) FROM fin_account_days WHERE farm_id = ? AND account_id = ? AND day < ?",
          {"farm", "account:" + code, "from"}};
}

// Every line of the account in the period with its entry's voucher and memo; a party name joins
// only where the line's party_id equals the party id in lower case.
PlainQuery lines(const std::string& code) {
  return {"SELECT l.entry_date, e.voucher_no, e.memo, p.name, l.debit_p, l.credit_p FROM fin_lines l "
          "JOIN fin_entries e ON e.id = l.entry_id "
          "LEFT JOIN fin_parties p ON p.farm_id = l.farm_id AND lower(p.id) = l.party_id "
          "WHERE l.farm_id = ? AND l.account_id = ? AND l.entry_date >= ? AND l.entry_date <= ? "
          "ORDER BY l.entry_date, e.voucher_no, l.line_no",
          {"farm", "account:" + code, "from", "to"}};
}

}  // namespace

void bind(sqlite3_stmt* st, const PlainQuery& q, const PlainParams& p) {
  // SQLite numbers parameters from 1, so binds[i] goes to i + 1; a code missing from accounts
  // makes at() throw out_of_range.
  for (std::size_t i = 0; i < q.binds.size(); ++i) {
    const std::string& name = q.binds[i];
    std::string value;
    if (name == "farm") value = p.farmId;
    else if (name == "from") value = p.from;
    else if (name == "to") value = p.to;
    else if (name == "month") value = p.monthFrom;
    else if (name.rfind("account:", 0) == 0) value = p.accounts.at(name.substr(8));
    else throw std::logic_error("unknown parameter " + name);
    // SQLITE_TRANSIENT has SQLite copy value, which is destroyed at the end of each pass.
    sqlite3_bind_text(st, static_cast<int>(i + 1), value.c_str(), -1, SQLITE_TRANSIENT);
  }
}

// Four reads: cash, bank and wallet balances by type; active parties with their summed ups and
// downs; income and expense from the month's first day to to, closing days left out; and the
// newest 30 entries with their totals and whether another entry reverses them.
std::vector<PlainQuery> summarySql() {
  return {
      {"SELECT a.account_type, SUM(d.debit_p - d.credit_p) FROM fin_accounts a CROSS JOIN fin_account_days d "
       "ON d.farm_id = a.farm_id AND d.account_id = a.id WHERE a.farm_id = ? "
       "AND a.account_type IN ('cash', 'bank', 'wallet') GROUP BY a.account_type",
       {"farm"}},
      {"SELECT p.id, p.kind, p.name, p.phone, (SELECT SUM(pd.up_p + pd.down_p) FROM fin_party_days pd "
       "WHERE pd.farm_id = p.farm_id AND pd.party_id = lower(p.id)) FROM fin_parties p "
       "WHERE p.farm_id = ? AND p.is_active = 1 ORDER BY p.kind, lower(p.name), p.id",
       {"farm"}},
      {"SELECT SUM(CASE WHEN a.root_type = 'income' THEN d.credit_p - d.debit_p END), "
       "SUM(CASE WHEN a.root_type = 'expense' THEN d.debit_p - d.credit_p END) FROM fin_accounts a "
       "CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id AND d.day >= ? "
       "AND d.day <= ? AND d.closing = 0 WHERE a.farm_id = ? AND a.root_type IN ('income', 'expense')",
       {"month", "to", "farm"}},
      {"SELECT e.id, e.voucher_no, e.entry_date, e.kind, e.memo, "
       "(SELECT SUM(l.debit_p) FROM fin_lines l WHERE l.entry_id = e.id), "
       "(SELECT SUM(CASE WHEN a.account_type IN ('cash', 'bank', 'wallet') THEN l.debit_p - l.credit_p ELSE 0 END) "
       "FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE l.entry_id = e.id), "
       "e.id IN (SELECT r.reverses_entry_id FROM fin_entries r WHERE r.farm_id = ? AND r.reverses_entry_id IS NOT NULL) "
       "FROM (SELECT * FROM fin_entries WHERE farm_id = ? ORDER BY entry_date DESC, voucher_no DESC LIMIT 30) e "
       "ORDER BY e.entry_date DESC, e.voucher_no DESC",
       {"farm", "farm"}},
  };
}

std::vector<PlainQuery> cashBookSql() {
  std::vector<PlainQuery> out;
  // Opening and lines for each of accounts 1000, 1010 and 1020, six queries in that order.
  for (const char* code : {"1000", "1010", "1020"}) {
    out.push_back(opening(code));
    out.push_back(lines(code));
  }
  return out;
}

std::vector<PlainQuery> ledgerSql(const std::string& code) { return {opening(code), lines(code)}; }

// Every account's net from all its day totals up to to, closing days included.
std::vector<PlainQuery> accountNetsSql() {
  return {{"SELECT a.code, a.name, a.root_type, SUM(d.debit_p - d.credit_p) FROM fin_accounts a "
           "CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id AND d.day <= ? "
           "WHERE a.farm_id = ? GROUP BY a.id ORDER BY a.code",
           {"to", "farm"}}};
}

// Rounds each REAL amount to paise line by line before summing, so a debit of 12.5 becomes 1250.
std::vector<PlainQuery> accountNetsJoinedSql() {
  return {{"SELECT a.code, a.name, a.root_type, SUM(CAST(ROUND(l.debit * 100) AS INTEGER) - "
           "CAST(ROUND(l.credit * 100) AS INTEGER)) FROM fin_lines l JOIN fin_entries e ON e.id = l.entry_id "
           "JOIN fin_accounts a ON a.id = l.account_id WHERE l.farm_id = ? AND e.entry_date <= ? "
           "GROUP BY a.id ORDER BY a.code",
           {"farm", "to"}}};
}

// The second query nets quantity on account 4000's lines in the period: lines with a credit add
// it, all others take it away.
std::vector<PlainQuery> profitLossSql() {
  return {{"SELECT a.code, a.name, a.root_type, SUM(d.debit_p - d.credit_p) FROM fin_accounts a "
           "CROSS JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id AND d.day >= ? "
           "AND d.day <= ? AND d.closing = 0 WHERE a.farm_id = ? "
           "AND a.root_type IN ('income', 'expense') GROUP BY a.id ORDER BY a.code",
           {"from", "to", "farm"}},
          {"SELECT SUM(CASE WHEN l.credit_p > 0 THEN l.quantity ELSE -l.quantity END) FROM fin_accounts a "
           "CROSS JOIN fin_lines l ON l.farm_id = a.farm_id AND l.account_id = a.id WHERE a.farm_id = ? "
           "AND a.code = '4000' AND l.quantity IS NOT NULL AND l.entry_date >= ? AND l.entry_date <= ?",
           {"farm", "from", "to"}}};
}

// Every day row of each party up to to; the inner join drops parties with no day rows.
std::vector<PlainQuery> ageingSql() {
  return {{"SELECT p.id, p.name, p.kind, pd.day, pd.up_p, pd.down_p FROM fin_parties p JOIN fin_party_days pd "
           "ON pd.farm_id = p.farm_id AND pd.party_id = lower(p.id) AND pd.day <= ? WHERE p.farm_id = ? "
           "ORDER BY lower(p.name), p.id, pd.day",
           {"to", "farm"}}};
}

// from is named three times because each ? binds by position; the LEFT JOIN keeps livestock
// accounts with no day rows, whose sums come out NULL.
std::vector<PlainQuery> herdValueSql() {
  return {{"SELECT a.code, a.name, SUM(CASE WHEN d.day < ? THEN d.debit_p - d.credit_p END), "
           "SUM(CASE WHEN d.day >= ? THEN d.debit_p END), SUM(CASE WHEN d.day >= ? THEN d.credit_p END) "
           "FROM fin_accounts a LEFT JOIN fin_account_days d ON d.farm_id = a.farm_id AND d.account_id = a.id "
           "AND d.day <= ? WHERE a.farm_id = ? AND a.account_type = 'livestock' GROUP BY a.id ORDER BY a.code",
           {"from", "from", "from", "to", "farm"}}};
}

}  // namespace velmora::bench
