/*
 * Builds one day's milk balance from other owners' figures: produced hundredths from the milk
 * records, sold thousandths from the books, the day's saved use row, and the milk withheld by
 * treatments. shrinkOf then weighs produced against sold plus use. saveDayUse keeps a single
 * milk_day_use row per farm and day, updating it once it exists. farmToday supplies the day when a
 * caller names none.
 */
#include "core/milk/milk_balance.h"

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/farm/farm_service.h"
#include "core/finance/milk_sold.h"
#include "core/health/withdrawal.h"
#include "core/milk/milk_rules.h"
#include "core/milk/milk_service.h"
#include "core/milk/withdrawal_milk.h"
#include "core/util/record_fields.h"
#include "core/util/tz.h"

namespace velmora::milk {

namespace {

// Milliseconds in a day, used to move the future check on to tomorrow's UTC date.
constexpr Millis kDay = 86400000;

// Turns hundredths of a litre back into litres: 975 gives 9.75.
double litresOf(long long hundredths) { return static_cast<double>(hundredths) / 100; }

// The animals whose milk of the day is withheld, with the milkings and the
// first safe milking after them. Whoever enters milk is told, whether or
// not they see the health records: this is the food-safety part of them.
json milkWithdrawals(const std::map<std::string, health::WithheldMilkings>& withheld) {
  // An empty map gives an empty array, so `withdrawals` is a list even on a day with no
  // treatments.
  json out = json::array();
  for (const auto& [animalId, held] : withheld)
    out.push_back({{"animal_id", animalId},
                   {"sessions", held.sessions},
                   {"until", held.untilDate},
                   {"until_time", held.untilTime}});
  return out;
}

}  // namespace

// An empty zone name is passed when the farm's timezone field is not text.
std::string MilkBalance::farmToday(const std::string& farmId) {
  const json farm = farm::FarmService(sql_, clock_, ids_).details(farmId);
  return farmDate(farm["timezone"].is_string() ? farm["timezone"].get<std::string>() : "", clock_.nowMillis());
}

json MilkBalance::balance(const std::string& farmId, const std::string& day) {
  const long long produced = MilkService(sql_, clock_, ids_).producedHundredths(farmId, day);
  // Sold arrives in thousandths, unlike the other figures, which are in hundredths, so its litres
  // are divided by 1000 below.
  const long long sold = finance::milkSoldThousandths(sql_, farmId, day);
  // ORDER BY id LIMIT 1 picks one row if a day somehow holds several; saveDayUse's lookup uses the
  // same order and so updates this same row.
  const auto use = sql_.one(
      "SELECT calves_l, home_l, discarded_l, note FROM milk_day_use WHERE farm_id = ? AND day = ? ORDER BY id LIMIT 1",
      {farmId, day});
  // A day with no saved use counts 0 for calves, home and discarded, and answers saved false and
  // note null.
  const long long calves = use ? hundredths((*use)["calves_l"]) : 0;
  const long long home = use ? hundredths((*use)["home_l"]) : 0;
  const long long discarded = use ? hundredths((*use)["discarded_l"]) : 0;
  const auto withheld = health::WithdrawalService(sql_, farmId).milkWithheldOn(day);
  // The withheld milk only becomes suggestedDiscard and does not enter the shrink. In the tests, a
  // treated cow's 35 L of a 100 L day gives 35 L from 1 animal.
  const WithdrawnMilk withdrawn = withdrawnMilk(sql_, farmId, day, kSlotWinner, withheld);
  // In the tests, 100 produced, 80 sold and 5 + 3 + 10 used leaves 2 L, 2.0 %.
  const Shrink shrink = shrinkOf(produced, sold, calves + home + discarded);
  return json{{"day", day},
              {"ready", true},
              {"saved", use.has_value()},
              {"note", use ? (*use)["note"] : json(nullptr)},
              {"suggestedDiscard", {{"litres", litresOf(withdrawn.hundredths)}, {"animals", withdrawn.animals}}},
              {"produced", litresOf(produced)},
              {"sold", static_cast<double>(sold) / 1000},
              {"calves", litresOf(calves)},
              {"home", litresOf(home)},
              {"discarded", litresOf(discarded)},
              {"shrink", shrink.litres},
              {"shrinkPct", shrink.pct ? json(*shrink.pct) : json(nullptr)},
              {"band", shrink.band},
              {"withdrawals", milkWithdrawals(withheld)}};
}

void MilkBalance::saveDayUse(const api::Actor& actor, const DayUse& use) {
  // Access is checked here as well as by the route, so any caller of saveDayUse needs milk record
  // access.
  api::requireAccess(actor, api::Area::Milk, api::Level::Record, kCannotRecordMilk);
  // The day is compared as text with tomorrow's UTC date. With the test clock, 2025-12-14 passes
  // and 2025-12-15 is refused.
  if (use.day > utcDate(clock_.nowMillis() + kDay)) throw api::invalidRequest("The day cannot be in the future.");
  // An absent or empty note is stored as NULL.
  const db::Value note = use.note && !use.note->empty() ? db::Value(*use.note) : db::Value();
  const double calves = fields::storeRound(use.calves), home = fields::storeRound(use.home),
               discarded = fields::storeRound(use.discarded);
  const std::string now = isoMoment(clock_.nowMillis());
  // Update or insert on farm and day, so a second save overwrites the first row instead of adding
  // one.
  auto row = sql_.one("SELECT id FROM milk_day_use WHERE farm_id = ? AND day = ? ORDER BY id LIMIT 1",
                      {actor.farmId, use.day});
  if (row) {
    sql_.run("UPDATE milk_day_use SET calves_l = ?, home_l = ?, discarded_l = ?, note = ?, updated_by = ?, "
             "updated_at = ? WHERE id = ?",
             {calves, home, discarded, note, actor.userId, now, (*row)["id"].get<std::string>()});
    return;
  }
  // Reached only when the day has no row yet.
  sql_.run("INSERT INTO milk_day_use (id, farm_id, day, calves_l, home_l, discarded_l, note, updated_by, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {ids_.newId(), actor.farmId, use.day, calves, home, discarded, note, actor.userId, now});
}

}  // namespace velmora::milk
