#include "core/milk/withdrawal_milk.h"

#include <unordered_set>

#include "core/milk/milk_rules.h"

namespace velmora::milk {

WithdrawnMilk withdrawnMilk(db::Sql& sql, const std::string& farmId, const std::string& day, const char* slotWinner) {
  WithdrawnMilk out;
  std::unordered_set<std::string> animals;
  const json rows = sql.all(
      std::string("SELECT r.animal_id, r.volume_liters FROM milk_records r WHERE r.farm_id = ? AND r.date = ? AND ") +
          slotWinner +
          " AND EXISTS (SELECT 1 FROM health_events h WHERE h.animal_id = r.animal_id AND h.farm_id = r.farm_id "
          "AND h.withdrawal_end_date IS NOT NULL AND h.withdrawal_end_date <> '' AND h.date <= ? "
          "AND h.withdrawal_end_date >= ?)",
      {farmId, day, day, day});
  for (const json& r : rows) {
    out.hundredths += hundredths(r["volume_liters"]);
    animals.insert(r["animal_id"].get<std::string>());
  }
  out.animals = static_cast<int>(animals.size());
  return out;
}

}  // namespace velmora::milk
