/*
 * Totals, for one farm and day, the litres of the milkings the withdrawal map marks as withheld,
 * and counts the distinct animals they came from. The caller supplies both the map and the SQL
 * condition that keeps one record per slot.
 */
#include "core/milk/withdrawal_milk.h"

#include <unordered_set>

#include "core/milk/milk_rules.h"

namespace velmora::milk {

WithdrawnMilk withdrawnMilk(db::Sql& sql, const std::string& farmId, const std::string& day, const char* slotWinner,
                            const std::map<std::string, health::WithheldMilkings>& withheld) {
  WithdrawnMilk out;
  // An empty map withholds nothing, so the query is skipped.
  if (withheld.empty()) return out;
  std::unordered_set<std::string> animals;
  // slotWinner is appended after "AND ", so it must be a complete condition over alias r.
  const json rows = sql.all(std::string("SELECT r.animal_id, r.session, r.volume_liters FROM milk_records r "
                                        "WHERE r.farm_id = ? AND r.date = ? AND ") +
                                slotWinner,
                            {farmId, day});
  for (const json& r : rows) {
    const std::string animal = r["animal_id"].is_string() ? r["animal_id"].get<std::string>() : "";
    const std::string session = r["session"].is_string() ? r["session"].get<std::string>() : "morning";
    const auto held = withheld.find(animal);
    if (held == withheld.end() || !held->second.sessions.count(session)) continue;
    // The total is kept as a long long count of hundredths of a litre.
    out.hundredths += hundredths(r["volume_liters"]);
    animals.insert(animal);
  }
  out.animals = static_cast<int>(animals.size());
  return out;
}

}  // namespace velmora::milk
