/*
 * Manages the finance and milk totals sets together. It creates their tables, swaps every totals__
 * trigger for the current ones, and rebuilds the totals from the rows. Under the local_totals key
 * of _velmora_meta it records the stamp of the rebuild.
 */
#include "core/db/local_totals.h"

#include "core/db/schema_local.h"
#include "core/finance/day_totals.h"
#include "core/milk/day_totals.h"

namespace velmora::db {

namespace {

constexpr const char* kStampKey = "local_totals";

const std::vector<TotalsSet>& sets() {
  static const std::vector<TotalsSet> all = {finance::dayTotals(), milk::dayTotals()};
  return all;
}

std::string stamp() {
  std::string s;
  // The set stamps are joined with commas, so a change to either set's stamp changes the whole
  // stamp.
  for (const auto& set : sets()) s += (s.empty() ? "" : ",") + set.stamp;
  return s;
}

// Drops the totals triggers a file has, this build's or an earlier one's.
void dropTriggers(Sql& sql) {
  std::vector<std::string> names;
  // GLOB catches every totals__ trigger, including ones an earlier build made that no current set
  // declares.
  for (const auto& r : sql.all("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'totals__*'"))
    names.push_back(r["name"].get<std::string>());
  for (const auto& n : names) sql.run("DROP TRIGGER IF EXISTS \"" + n + "\"");
}

void makeTriggers(Sql& sql) {
  dropTriggers(sql);
  for (const auto& set : sets())
    for (const auto& t : set.triggers) sql.run("CREATE TRIGGER \"" + t.name + "\" " + t.body);
}

void rebuild(Sql& sql) {
  for (const auto& set : sets()) {
    // Each table is emptied before its rebuild statements, which expect empty tables.
    for (const auto& t : set.tables) sql.run("DELETE FROM \"" + t + "\"");
    for (const auto& s : set.rebuild) sql.run(s);
  }
  sql.run("INSERT OR REPLACE INTO _velmora_meta (key, value) VALUES (?, ?)", {kStampKey, stamp()});
}

}  // namespace

void applyLocalTotals(Sql& sql) {
  for (const auto& set : sets())
    for (const auto& c : set.creates) sql.run(c);
  auto have = sql.one("SELECT value FROM _velmora_meta WHERE key = ?", {kStampKey});
  // Lines still to be filled count nowhere yet: filling them changes the totals.
  dropTriggers(sql);
  const int filled = fillLocalColumns(sql);
  // The totals are rebuilt when any line was just filled, or when the stamp is absent or differs
  // from this build's.
  if (filled > 0 || !have || (*have)["value"] != stamp()) rebuild(sql);
  makeTriggers(sql);
}

void pauseLocalTotals(Sql& sql) { dropTriggers(sql); }

// Unlike applyLocalTotals, this rebuilds whatever the stamp says.
void rebuildLocalTotals(Sql& sql) {
  dropTriggers(sql);
  fillLocalColumns(sql);
  rebuild(sql);
  makeTriggers(sql);
}

std::vector<std::string> localTotalsTables() {
  std::vector<std::string> out;
  for (const auto& set : sets()) out.insert(out.end(), set.tables.begin(), set.tables.end());
  return out;
}

}  // namespace velmora::db
