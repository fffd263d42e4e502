/*
 * Builds the marks each monthly treatment review card is judged by, from fixed defaults, some of
 * which the farm's thresholds replace key by key. treatmentThresholds reads those thresholds from
 * `health_settings` as a JSON object, and treatmentMarks takes them. A key that is missing or
 * unusable keeps its default.
 */
#include "core/health/tasks/treatment_marks.h"

#include <cmath>

#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

// Falls back when `thresholds` is not an object, lacks the key, or holds a value that
// `fields::number` cannot turn into a finite number; so NaN, infinity or a non-number keep the
// default.
double valueOf(const json& thresholds, const char* key, double fallback) {
  if (!thresholds.is_object() || !thresholds.contains(key)) return fallback;
  const auto n = fields::number(thresholds[key]);
  return n && std::isfinite(*n) ? *n : fallback;
}

json marks(double ok, double alarm) { return json{{"ok", ok}, {"alarm", alarm}}; }

}  // namespace

// Only MASTITIS_REVIEW gets a great mark, fixed at 2. Its ok stays 5 while its alarm follows
// mastitisFirstMonthIntervene. The cure, treatment, withdrawal and cost reviews never read the
// farm's thresholds.
json treatmentMarks(const json& th) {
  json mastitis = marks(5, valueOf(th, "mastitisFirstMonthIntervene", 10));
  mastitis["great"] = 2;
  return json{
      {"MASTITIS_REVIEW", mastitis},
      {"MASTITIS_CURE_REVIEW", marks(80, 60)},
      {"TREATMENT_REVIEW", marks(5, 10)},
      {"WITHDRAWAL_REVIEW", marks(0, 2)},
      {"LAMENESS_REVIEW", marks(valueOf(th, "lamenessGoal", 2), valueOf(th, "lamenessIntervene", 4))},
      {"KETOSIS_REVIEW", marks(valueOf(th, "ketosisGoal", 1), valueOf(th, "ketosisIntervene", 2))},
      {"MILKFEVER_REVIEW", marks(valueOf(th, "milkFeverGoal", 1), valueOf(th, "milkFeverIntervene", 3))},
      {"METRITIS_REVIEW", marks(valueOf(th, "metritisGoal", 5), valueOf(th, "metritisIntervene", 10))},
      {"TREATMENT_COST_REVIEW", marks(0, 0)},
  };
}

json treatmentThresholds(db::Sql& sql, const std::string& farmId) {
  auto row = sql.one(
      "SELECT value_json FROM health_settings WHERE farm_id = ? AND key = 'thresholds_treatment' ORDER BY id LIMIT 1",
      {farmId});
  // With several matching rows the one with the lowest id is read; a missing row or a non-text
  // value_json gives an empty object.
  if (!row || !(*row)["value_json"].is_string()) return json::object();
  // Parsing with exceptions off yields a discarded value on bad text, which fails is_object below
  // and so also gives an empty object.
  json v = json::parse((*row)["value_json"].get<std::string>(), nullptr, false);
  return v.is_object() ? v : json::object();
}

}  // namespace velmora::health::tasks
