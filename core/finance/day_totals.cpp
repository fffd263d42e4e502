// The books' day totals, per account and per party.
#include "core/finance/day_totals.h"

#include "core/finance/parties.h"

namespace velmora::finance {

using db::TotalsSet;
using db::TotalsTrigger;

namespace {

const std::string kPartyTypes = kPartyAccountTypes;

// `r` is NEW, OLD or a line alias: the line's local columns are filled.
std::string filled(const std::string& r) {
  return r + ".entry_date IS NOT NULL AND " + r + ".entry_kind IS NOT NULL AND " + r + ".debit_p IS NOT NULL AND " + r +
         ".credit_p IS NOT NULL";
}

// Adds (sign "+") or takes away (sign "-") line `r` from its account's day.
std::string accountDayChange(const std::string& r, const std::string& sign) {
  return "INSERT INTO fin_account_days (farm_id, account_id, day, closing, debit_p, credit_p) VALUES (" + r +
         ".farm_id, " + r + ".account_id, " + r + ".entry_date, " + r + ".entry_kind IS 'closing', " + sign + r +
         ".debit_p, " + sign + r + ".credit_p) ON CONFLICT (farm_id, account_id, day, closing) DO UPDATE SET "
         "debit_p = debit_p + excluded.debit_p, credit_p = credit_p + excluded.credit_p;";
}

// Adds or takes away line `r` from its party's day. What an entry moved for
// a party is the sum of its lines, so the change is worked out from the
// entry's other lines (`o`) and this one (`d`): the entry's share of up_p
// and down_p before and after.
std::string partyDayChange(const std::string& r, const std::string& sign) {
  const std::string after = sign == "+" ? "o + d" : "o", before = sign == "+" ? "o" : "o + d";
  return "INSERT INTO fin_party_days (farm_id, party_id, day, up_p, down_p) SELECT " + r + ".farm_id, " + r +
         ".party_id, " + r + ".entry_date, MAX(" + after + ", 0) - MAX(" + before + ", 0), MIN(" + after +
         ", 0) - MIN(" + before + ", 0) FROM (SELECT COALESCE(SUM(l.debit_p - l.credit_p), 0) AS o, " + r +
         ".debit_p - " + r + ".credit_p AS d FROM fin_lines l WHERE l.entry_id = " + r + ".entry_id AND l.party_id = " +
         r + ".party_id AND l.id <> " + r + ".id AND " + filled("l") +
         " AND (SELECT a.account_type FROM fin_accounts a WHERE a.id = l.account_id) IN " + kPartyTypes +
         ") WHERE 1 ON CONFLICT (farm_id, party_id, day) DO UPDATE SET up_p = up_p + excluded.up_p, "
         "down_p = down_p + excluded.down_p;";
}

// Which lines move a party's balance: they name one, on a party account.
std::string namesParty(const std::string& r) {
  return filled(r) + " AND " + r + ".party_id IS NOT NULL AND (SELECT a.account_type FROM fin_accounts a WHERE a.id = " +
         r + ".account_id) IN " + kPartyTypes;
}

// One trigger per total and row, each with its own condition, so a line
// that names nobody never works out a party's share. A changed line leaves
// its old day and comes to its new one; each step reads the entry's other
// lines only, so the order the triggers fire in does not matter.
std::vector<TotalsTrigger> triggers() {
  std::vector<TotalsTrigger> out;
  struct Event {
    const char* name;
    const char* on;
    std::vector<std::pair<const char*, const char*>> rows;  // row, sign
  };
  for (const Event& e : {Event{"insert", "AFTER INSERT", {{"NEW", "+"}}}, Event{"delete", "AFTER DELETE", {{"OLD", "-"}}},
                         Event{"update", "AFTER UPDATE", {{"OLD", "-"}, {"NEW", "+"}}}})
    for (const auto& [row, sign] : e.rows) {
      const std::string suffix = std::string(e.name) + (e.rows.size() > 1 ? std::string("_") + row : "");
      out.push_back({"totals__fin_account_days_" + suffix, std::string(e.on) + " ON fin_lines WHEN " + filled(row) +
                                                               " BEGIN " + accountDayChange(row, sign) + " END"});
      out.push_back({"totals__fin_party_days_" + suffix, std::string(e.on) + " ON fin_lines WHEN " + namesParty(row) +
                                                             " BEGIN " + partyDayChange(row, sign) + " END"});
    }
  return out;
}

}  // namespace

TotalsSet dayTotals() {
  return {
      "ledger2",
      {"fin_account_days", "fin_party_days"},
      {"CREATE TABLE IF NOT EXISTS fin_account_days (farm_id TEXT, account_id TEXT, day TEXT, "
       "closing INTEGER NOT NULL, debit_p INTEGER NOT NULL, credit_p INTEGER NOT NULL, "
       "PRIMARY KEY (farm_id, account_id, day, closing))",
       "CREATE TABLE IF NOT EXISTS fin_party_days (farm_id TEXT, party_id TEXT, day TEXT, "
       "up_p INTEGER NOT NULL, down_p INTEGER NOT NULL, PRIMARY KEY (farm_id, party_id, day))"},
      triggers(),
      {"INSERT INTO fin_account_days (farm_id, account_id, day, closing, debit_p, credit_p) "
       "SELECT l.farm_id, l.account_id, l.entry_date, l.entry_kind IS 'closing', SUM(l.debit_p), SUM(l.credit_p) "
       "FROM fin_lines l WHERE " + filled("l") + " GROUP BY 1, 2, 3, 4",
       "INSERT INTO fin_party_days (farm_id, party_id, day, up_p, down_p) "
       "SELECT farm_id, party_id, day, SUM(MAX(n, 0)), SUM(MIN(n, 0)) FROM ("
       "SELECT l.farm_id, l.party_id, l.entry_date AS day, SUM(l.debit_p - l.credit_p) AS n "
       "FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE " + filled("l") +
       " AND l.party_id IS NOT NULL AND a.account_type IN " + kPartyTypes +
       " GROUP BY l.farm_id, l.party_id, l.entry_id, l.entry_date) GROUP BY 1, 2, 3"},
  };
}

}  // namespace velmora::finance
