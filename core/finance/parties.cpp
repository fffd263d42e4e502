/*
 * Reads and writes a farm's parties and reports what each owes or is owed, in whole paise. `list`
 * and `find` share one subquery that sums a party's day totals, and `partyJson` turns that sum
 * into rupees. `statement` finds the entries that name the party on a party account and builds a
 * running balance in integer paise. `update` first resolves the party through `find`, so an id in
 * any letter case works, then writes only the fields asked for and reads the row back.
 */
#include "core/finance/parties.h"

#include "core/finance/money.h"
#include "core/finance/paise_sql.h"

namespace velmora::finance {

namespace {

// Balance in paise per party: the sum of its day totals.
std::string balanceSql() {
  // A subquery tied to the outer alias `p`. COALESCE gives 0 for a party with no day rows, so
  // `partyJson` always reads an integer. Day rows are matched on `lower(p.id)`, so they are keyed
  // by the lowercase id.
  return std::string("COALESCE((SELECT SUM(") + paise::kPartyDayNet +
         ") FROM fin_party_days pd WHERE pd.farm_id = p.farm_id AND pd.party_id = lower(p.id)), 0)";
}

// Shapes a row from `list` or `find`. The `cents` column must be the alias those queries give to
// `balanceSql`.
json partyJson(const json& row) {
  return json{{"id", row["id"]},
              {"kind", row["kind"]},
              {"name", row["name"]},
              {"phone", row["phone"]},
              {"balance", fromCents(row["cents"].get<Cents>())}};
}

}  // namespace

json Parties::list(const std::string& farmId) {
  // Each party's balance is a sum over its days, not over its lines.
  json out = json::array();
  // The id breaks ties, so parties of the same kind and the same name, in any case, keep a stable
  // order.
  for (const auto& row : sql_.all("SELECT p.id, p.kind, p.name, p.phone, " + balanceSql() +
                                      " AS cents FROM fin_parties p WHERE p.farm_id = ? AND p.is_active = 1 "
                                      "ORDER BY p.kind, lower(p.name), p.id",
                                  {farmId}))
    out.push_back(partyJson(row));
  return out;
}

json Parties::create(const std::string& farmId, const std::string& user, const std::string& kind,
                     const std::string& name, const std::optional<std::string>& phone) {
  // New parties start active with no notes. The creation time comes from the injected clock, so
  // tests can fix it.
  const std::string id = ids_.newId();
  // A missing phone and an empty phone are both stored as NULL.
  const bool noPhone = !phone || phone->empty();
  sql_.run(
      "INSERT INTO fin_parties (id, farm_id, kind, name, phone, is_active, notes, created_by, created_at) "
      "VALUES (?, ?, ?, ?, ?, 1, NULL, ?, ?)",
      {id, farmId, kind, name, noPhone ? db::Value() : db::Value(*phone), user, isoMoment(clock_.nowMillis())});
  // The answer is built from the inputs, not read back. Its balance is 0 because a new party has
  // no lines.
  return json{{"id", id}, {"kind", kind}, {"name", name}, {"phone", noPhone ? json(nullptr) : json(*phone)},
              {"balance", 0}};
}

json Parties::activeOfKind(const std::string& farmId, const std::string& kind) {
  return sql_.all("SELECT id, name, phone FROM fin_parties WHERE farm_id = ? AND kind = ? AND is_active = 1 "
                  "ORDER BY lower(name), id",
                  {farmId, kind});
}

std::optional<json> Parties::find(const std::string& farmId, const std::string& partyId) {
  // Both ids are lowercased, so any letter case of the id matches. There is no `is_active` filter
  // here, unlike `list`.
  auto row = sql_.one("SELECT p.id, p.kind, p.name, p.phone, " + balanceSql() +
                          " AS cents FROM fin_parties p WHERE p.farm_id = ? AND lower(p.id) = lower(?)",
                      {farmId, partyId});
  if (!row) return std::nullopt;
  return partyJson(*row);
}

json Parties::statement(const std::string& farmId, const std::string& partyId) {
  // The party's entries are found through its own lines (the party index),
  // then one grouped query gives each entry's change; the running balance
  // is the only figure that walks the rows.
  static const std::string sql =
      std::string("WITH mine AS (SELECT DISTINCT l.entry_id FROM fin_accounts a CROSS JOIN fin_lines l "
                  "ON l.farm_id = a.farm_id AND l.party_id = lower(?1) AND l.account_id = a.id "
                  "WHERE a.farm_id = ?2 AND a.account_type IN ") +
      kPartyAccountTypes +
      ") SELECT e.id AS entry_id, e.voucher_no, e.entry_date AS date, e.memo, "
      "SUM(CASE WHEN l.party_id = lower(?1) AND a.account_type IN " +
      kPartyAccountTypes + " THEN " + paise::kNet +
      " ELSE 0 END) AS cents, SUM(l.quantity) AS quantity, MIN(l.unit) AS unit "
      "FROM mine JOIN fin_entries e ON e.id = mine.entry_id JOIN fin_lines l ON l.entry_id = e.id "
      "JOIN fin_accounts a ON a.id = l.account_id GROUP BY e.id ORDER BY e.entry_date, e.voucher_no";
  // `?1` is the party id, used both in the CTE and in the CASE. `?2` is the farm. The id is
  // lowercased in the SQL, so the path id can be passed unchanged.
  auto rows = sql_.all(sql, {partyId, farmId});
  json out = json::array();
  // The sum is kept in paise so it does not drift. For example, changes of 100010 and then -40000
  // paise give balances of 1000.1 and then 600.1.
  Cents running = 0;
  for (const auto& r : rows) {
    const Cents change = r["cents"].get<Cents>();
    running += change;
    // `quantity` is null when no line of the entry has one, because SUM over only nulls is null.
    out.push_back({{"entry_id", r["entry_id"]},
                   {"voucher_no", r["voucher_no"]},
                   {"date", r["date"]},
                   {"memo", r["memo"]},
                   {"change", fromCents(change)},
                   {"quantity", r["quantity"].is_number() ? json(roundQuantity(r["quantity"].get<double>())) : json(nullptr)},
                   {"unit", r["unit"]},
                   {"balance", fromCents(running)}});
  }
  return out;
}

std::optional<json> Parties::update(const std::string& farmId, const std::string& partyId,
                                    const std::optional<std::string>& name, bool setPhone,
                                    const std::optional<std::string>& phone) {
  // Finding the party first turns an unknown id into none before anything is written.
  auto found = find(farmId, partyId);
  if (!found) return std::nullopt;
  // Writes use the stored id, because `partyId` may differ from it in letter case.
  const std::string id = (*found)["id"];
  if (name) sql_.run("UPDATE fin_parties SET name = ? WHERE id = ?", {*name, id});
  if (setPhone)
    sql_.run("UPDATE fin_parties SET phone = ? WHERE id = ?",
             {!phone || phone->empty() ? db::Value() : db::Value(*phone), id});
  // Reads the row back so the answer shows the stored values. The balance is left out of the
  // answer.
  auto row = *find(farmId, id);
  return json{{"id", row["id"]}, {"kind", row["kind"]}, {"name", row["name"]}, {"phone", row["phone"]}};
}

}  // namespace velmora::finance
