// GET /api/crops/reports, and the costing of each sowing.
#include "core/crops/crop_reports.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/crops/crop_budgets.h"
#include "core/crops/crop_rows.h"
#include "core/util/dates.h"
#include "core/util/ids.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

namespace {

std::optional<std::string> param(const ReportQuery& q, const char* name) {
  auto it = q.find(name);
  if (it == q.end() || trim(it->second).empty()) return std::nullopt;
  return trim(it->second);
}

}  // namespace

json costingReport(db::Sql& sql, const std::string& farmId, const std::string& today,
                   const std::optional<std::string>& season, const std::optional<std::string>& crop) {
  std::map<std::string, std::map<std::string, Cents>> byCategory;
  for (const auto& r : sql.all("SELECT sowing_id, category, " + paiseSum("amount") +
                                   " AS p FROM crop_costs WHERE farm_id = ? GROUP BY sowing_id, category",
                               {farmId}))
    byCategory[text(r["sowing_id"])][text(r["category"])] = r["p"].get<Cents>();
  std::map<std::string, Cents> sales;
  for (const auto& r : sql.all("SELECT sowing_id, " + paiseSum("amount") +
                                   " AS p FROM crop_sales WHERE farm_id = ? GROUP BY sowing_id",
                               {farmId}))
    sales[text(r["sowing_id"])] = r["p"].get<Cents>();
  std::map<std::string, long long> grams;
  for (const auto& r : sql.all("SELECT sowing_id, COALESCE(SUM(CAST(ROUND(kg * 1000) AS INTEGER)), 0) AS g "
                               "FROM crop_cuts WHERE farm_id = ? AND kind = 'cut' GROUP BY sowing_id",
                               {farmId}))
    grams[text(r["sowing_id"])] = r["g"].get<long long>();

  std::string sql0 =
      "SELECT s.id, s.crop, s.season_label, s.status, s.acres, COALESCE(s.sown_on, s.planned_sow_on) AS start, "
      "s.ended_on, f.name AS field_name, f.tenure, f.rent_per_acre_year FROM crop_sowings s "
      "LEFT JOIN crop_fields f ON f.id = s.field_id WHERE s.farm_id = ? AND s.status <> 'planned'";
  db::Params p{farmId};
  if (season) {
    sql0 += " AND s.season_label = ?";
    p.push_back(*season);
  }
  if (crop) {
    sql0 += " AND s.crop = ?";
    p.push_back(*crop);
  }
  json sowings = json::array();
  for (const auto& r : sql.all(sql0 + " ORDER BY start DESC, s.id", p)) {
    const std::string id = text(r["id"]);
    Cents cost = 0;
    json cats = json::object();
    // In the order of the cost sheets; a category from elsewhere comes last.
    const auto& mine = byCategory[id];
    for (const auto& c : costCategories())
      if (auto it = mine.find(c.key); it != mine.end()) cats[c.key] = fromCents(it->second);
    for (const auto& [category, cents] : mine) {
      if (!isCategory(category)) cats[category] = fromCents(cents);
      cost += cents;
    }
    const double acres = number(r["acres"]);
    const double tonnes = roundTo(static_cast<double>(grams[id]) / 1e6, 1);
    const std::string start = text(r["start"]);
    const std::string end = optText(r["ended_on"]).value_or(today);
    const int days = std::max(1, daysBetween(start, end));
    long long rent = 0;
    if (text(r["tenure"]) == "owned" && r["rent_per_acre_year"].is_number())
      rent = wholeRupees(r["rent_per_acre_year"].get<double>() * acres * days / 365.0);
    const double costRs = fromCents(cost);
    const double full = costRs + static_cast<double>(rent);
    sowings.push_back({{"sowing_id", id},
                       {"crop", r["crop"]},
                       {"field_name", r["field_name"]},
                       {"season_label", r["season_label"]},
                       {"status", r["status"]},
                       {"acres", acres},
                       {"start", start},
                       {"end", r["ended_on"]},
                       {"cost", costRs},
                       {"byCategory", cats},
                       {"sales", fromCents(sales[id])},
                       {"tonnes", tonnes},
                       {"perAcre", acres > 0 ? wholeRupees(costRs / acres) : 0},
                       {"perTonne", tonnes > 0 ? json(wholeRupees(costRs / tonnes)) : json(nullptr)},
                       {"perMaund", grams[id] > 0 ? json(wholeRupees(costRs / (static_cast<double>(grams[id]) / 40000.0)))
                                                  : json(nullptr)},
                       {"fullCost", roundTo(full, 2)},
                       {"fullPerTonne", tonnes > 0 ? json(wholeRupees(full / tonnes)) : json(nullptr)}});
  }
  return json{{"sowings", sowings}, {"seasons", farmSeasons(sql, farmId)}};
}

json cropReport(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId, const std::string& today,
                const ReportQuery& q) {
  const auto report = param(q, "report").value_or("");
  if (report == "accounts") {
    auto from = param(q, "from"), to = param(q, "to");
    if (!from || !to || !isCalendarDate(*from) || !isCalendarDate(*to) || *from > *to)
      throw api::invalidRequest("Choose a valid period.");
    return accountsReport(sql, clock, ids, farmId, *from, *to);
  }
  if (report == "costing") return costingReport(sql, farmId, today, param(q, "season"), param(q, "crop"));
  if (report == "compare") {
    auto crop = param(q, "crop");
    if (!crop) throw api::invalidRequest("Choose a crop.");
    return compareReport(sql, farmId, *crop, param(q, "a"), param(q, "b"));
  }
  CropBudgets budgets(sql, clock, ids);
  if (report == "budgets") return json{{"budgets", budgets.list(farmId)}, {"seasons", farmSeasons(sql, farmId)}};
  if (report == "draft") {
    auto crop = param(q, "crop"), season = param(q, "season");
    if (!crop || !season) throw api::invalidRequest("Choose a crop and season.");
    return budgets.draft(farmId, *crop, *season);
  }
  throw api::invalidRequest("Unknown report.");
}

}  // namespace velmora::crops
