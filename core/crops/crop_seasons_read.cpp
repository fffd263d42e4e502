// The seasons of the farm's crops and one season's figures, which the
// comparison, the budgets and the drafts read.
#include <cmath>

#include "core/crops/crop_reports.h"
#include "core/crops/crop_rows.h"

namespace velmora::crops {

long long wholeRupees(double rupees) { return static_cast<long long>(std::floor(rupees + 0.5)); }

double roundTo(double v, int places) {
  const double f = std::pow(10.0, places);
  return std::floor(v * f + 0.5) / f;
}

json farmSeasons(db::Sql& sql, const std::string& farmId) {
  json out = json::array();
  for (const auto& r : sql.all(
           "SELECT crop, season_label, SUM(acres) AS acres, MIN(COALESCE(sown_on, planned_sow_on)) AS start "
           "FROM crop_sowings WHERE farm_id = ? AND status <> 'planned' GROUP BY crop, season_label "
           "ORDER BY start DESC, crop, season_label",
           {farmId}))
    out.push_back({{"crop", r["crop"]},
                   {"season_label", r["season_label"]},
                   {"acres", roundTo(number(r["acres"]), 2)},
                   {"start", r["start"]}});
  return out;
}

SeasonFigures seasonFigures(db::Sql& sql, const std::string& farmId, const std::string& crop,
                            const std::string& season) {
  SeasonFigures f;
  const db::Params p{farmId, crop, season};
  constexpr const char* kSowings =
      "SELECT id FROM crop_sowings WHERE farm_id = ? AND crop = ? AND season_label = ? AND status <> 'planned'";
  for (const auto& r : sql.all(std::string("SELECT c.category, c.item, c.quantity, c.unit, "
                                           "CAST(ROUND(c.amount * 100) AS INTEGER) AS p, t.day_offset "
                                           "FROM crop_costs c LEFT JOIN crop_steps t ON t.id = c.step_id "
                                           "WHERE c.sowing_id IN (") +
                                   kSowings + ") ORDER BY c.seq, c.created_at",
                               p)) {
    CostLine l;
    l.category = text(r["category"]);
    l.item = text(r["item"]);
    l.unit = text(r["unit"]);
    if (r["quantity"].is_number()) l.quantity = r["quantity"].get<double>();
    l.amount = r["p"].get<finance::Cents>();
    if (r["day_offset"].is_number()) l.dayOffset = r["day_offset"].get<int>();
    f.lines.push_back(std::move(l));
  }
  auto a = sql.one("SELECT COALESCE(SUM(acres), 0) AS acres FROM crop_sowings WHERE farm_id = ? AND crop = ? "
                   "AND season_label = ? AND status <> 'planned'",
                   p);
  f.acres = roundTo(number((*a)["acres"]), 2);
  auto g = sql.one(std::string("SELECT COALESCE(SUM(CAST(ROUND(kg * 1000) AS INTEGER)), 0) AS g FROM crop_cuts "
                               "WHERE kind = 'cut' AND sowing_id IN (") +
                       kSowings + ")",
                   p);
  f.grams = (*g)["g"].get<long long>();
  return f;
}

}  // namespace velmora::crops
