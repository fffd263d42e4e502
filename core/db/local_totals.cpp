#include "core/db/local_totals.h"

#include "core/db/schema_local.h"
#include "core/finance/parties.h"

namespace velmora::db {

namespace {

// Bump when the totals or their triggers are worked out differently: every
// file rebuilds them once on its next open.
constexpr const char* kStampKey = "local_totals";
constexpr const char* kStamp = "1";

const std::string kPartyTypes = finance::kPartyAccountTypes;

// `r` is NEW or OLD: the line's amounts are known.
std::string filled(const std::string& r) {
  return r + ".entry_date IS NOT NULL AND " + r + ".entry_kind IS NOT NULL AND " + r + ".debit_p IS NOT NULL AND " + r +
         ".credit_p IS NOT NULL";
}

// Adds (sign "+") or takes away (sign "-") line `r` from its account's day.
std::string accountDayChange(const std::string& r, const std::string& sign) {
  return "INSERT INTO fin_account_days (farm_id, account_id, day, closing, debit_p, credit_p) SELECT " + r +
         ".farm_id, " + r + ".account_id, " + r + ".entry_date, " + r + ".entry_kind IS 'closing', " + sign + r +
         ".debit_p, " + sign + r + ".credit_p WHERE " + filled(r) +
         " ON CONFLICT (farm_id, account_id, day, closing) DO UPDATE SET debit_p = debit_p + excluded.debit_p, "
         "credit_p = credit_p + excluded.credit_p;";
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
         " AND (SELECT a.account_type FROM fin_accounts a WHERE a.id = l.account_id) IN " + kPartyTypes + ") WHERE " +
         filled(r) + " AND " + r + ".party_id IS NOT NULL AND (SELECT a.account_type FROM fin_accounts a WHERE a.id = " +
         r + ".account_id) IN " + kPartyTypes +
         " ON CONFLICT (farm_id, party_id, day) DO UPDATE SET up_p = up_p + excluded.up_p, "
         "down_p = down_p + excluded.down_p;";
}

struct Trigger {
  std::string name, body;
};

std::vector<Trigger> triggers() {
  return {
      {"fin_lines__totals_insert",
       "AFTER INSERT ON fin_lines BEGIN " + accountDayChange("NEW", "+") + partyDayChange("NEW", "+") + " END"},
      {"fin_lines__totals_delete",
       "AFTER DELETE ON fin_lines BEGIN " + accountDayChange("OLD", "-") + partyDayChange("OLD", "-") + " END"},
      // The old line leaves before the new one comes, so the entry's other
      // lines are the same for both steps.
      {"fin_lines__totals_update", "AFTER UPDATE ON fin_lines BEGIN " + accountDayChange("OLD", "-") +
                                       partyDayChange("OLD", "-") + accountDayChange("NEW", "+") +
                                       partyDayChange("NEW", "+") + " END"},
  };
}

void dropTriggers(Sql& sql) {
  for (const auto& t : triggers()) sql.run("DROP TRIGGER IF EXISTS \"" + t.name + "\"");
}

void makeTriggers(Sql& sql) {
  for (const auto& t : triggers()) {
    sql.run("DROP TRIGGER IF EXISTS \"" + t.name + "\"");
    sql.run("CREATE TRIGGER \"" + t.name + "\" " + t.body);
  }
}

void rebuild(Sql& sql) {
  sql.run("DELETE FROM fin_account_days");
  sql.run("DELETE FROM fin_party_days");
  sql.run("INSERT INTO fin_account_days (farm_id, account_id, day, closing, debit_p, credit_p) "
          "SELECT l.farm_id, l.account_id, l.entry_date, l.entry_kind IS 'closing', SUM(l.debit_p), SUM(l.credit_p) "
          "FROM fin_lines l WHERE " + filled("l") + " GROUP BY 1, 2, 3, 4");
  sql.run("INSERT INTO fin_party_days (farm_id, party_id, day, up_p, down_p) "
          "SELECT farm_id, party_id, day, SUM(MAX(n, 0)), SUM(MIN(n, 0)) FROM ("
          "SELECT l.farm_id, l.party_id, l.entry_date AS day, SUM(l.debit_p - l.credit_p) AS n "
          "FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE " + filled("l") +
          " AND l.party_id IS NOT NULL AND a.account_type IN " + kPartyTypes +
          " GROUP BY l.farm_id, l.party_id, l.entry_id, l.entry_date) GROUP BY 1, 2, 3");
}

}  // namespace

void applyLocalTotals(Sql& sql) {
  sql.run("CREATE TABLE IF NOT EXISTS fin_account_days (farm_id TEXT, account_id TEXT, day TEXT, "
          "closing INTEGER NOT NULL, debit_p INTEGER NOT NULL, credit_p INTEGER NOT NULL, "
          "PRIMARY KEY (farm_id, account_id, day, closing))");
  sql.run("CREATE TABLE IF NOT EXISTS fin_party_days (farm_id TEXT, party_id TEXT, day TEXT, "
          "up_p INTEGER NOT NULL, down_p INTEGER NOT NULL, PRIMARY KEY (farm_id, party_id, day))");
  auto stamp = sql.one("SELECT value FROM _velmora_meta WHERE key = ?", {kStampKey});
  if (!stamp || (*stamp)["value"] != kStamp) {
    dropTriggers(sql);
    rebuild(sql);
    sql.run("INSERT OR REPLACE INTO _velmora_meta (key, value) VALUES (?, ?)", {kStampKey, kStamp});
  }
  makeTriggers(sql);
}

const std::vector<std::string>& localTotalsTables() {
  static const std::vector<std::string> names = {"fin_account_days", "fin_party_days"};
  return names;
}

int fillLocalColumnsAndTotals(Sql& sql) {
  dropTriggers(sql);
  const int n = fillLocalColumns(sql);
  if (n > 0) rebuild(sql);
  makeTriggers(sql);
  return n;
}

}  // namespace velmora::db
