#pragma once
// The day's milk balance: milk recorded, sold, fed to calves, used at home
// and thrown away, and what is not accounted for. Owns `milk_day_use`.
#include <optional>
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

struct DayUse {
  std::string day;
  double calves = 0, home = 0, discarded = 0;  // litres, stored rounded
  std::optional<std::string> note;             // trimmed; empty is none
};

class MilkBalance {
 public:
  MilkBalance(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // The balance of one day (see the fields in the routes).
  json balance(const std::string& farmId, const std::string& day);
  // Saves the farm's use of the day: one row per day, made once, then updated.
  void saveDayUse(const api::Actor& actor, const DayUse& use);
  // Today in the farm's time zone.
  std::string farmToday(const std::string& farmId);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::milk
