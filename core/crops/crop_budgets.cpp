/*
 * Keeps per-farm crop budgets and their lines and reads them back beside what a season actually
 * cost. `list` joins each stored budget with totals from `budgetTotals` and actual figures from
 * `seasonFigures`. `draft` turns an earlier season's recorded costs into suggested lines. `save`
 * checks the crop and the crop-and-season pair are free, writes the header, then deletes and
 * rewrites every line, and `remove` deletes lines before the header.
 */
#include "core/crops/crop_budgets.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/crops/crop_reports.h"
#include "core/crops/crop_rows.h"
#include "core/crops/seasons.h"
#include "core/util/dates.h"
#include "core/util/ids.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

// Each line costs quantity per acre times rate per acre. Category amounts are scaled by acres and
// left unrounded. Month totals are formed only when `plannedSowOn` is a calendar date, each line
// landing in the YYYY-MM of the sowing date plus its day offset.
json budgetTotals(const std::vector<BudgetLine>& lines, double acres, double target, const std::string& plannedSowOn) {
  double perAcreExact = 0;
  std::map<std::string, double> byCategory;
  std::map<std::string, double> byMonth;
  for (const auto& l : lines) {
    const double line = l.qtyPerAcre * l.rate;
    perAcreExact += line;
    byCategory[l.category] += line * acres;
    if (isCalendarDate(plannedSowOn)) byMonth[addDays(plannedSowOn, l.dayOffset).substr(0, 7)] += line * acres;
  }
  const long long perAcre = wholeRupees(perAcreExact);
  json months = json::array();
  for (const auto& [month, amount] : byMonth) months.push_back({{"month", month}, {"amount", wholeRupees(amount)}});
  json cats = json::object();
  for (const auto& [category, amount] : byCategory) cats[category] = amount;
  // `total` is the rounded per-acre figure times acres, not the sum of unrounded lines. For
  // example, per acre 2,150 on 2.5 acres gives 5,375.
  return json{{"perAcre", perAcre},
              {"total", wholeRupees(static_cast<double>(perAcre) * acres)},
              {"perTonne", target > 0 ? json(wholeRupees(static_cast<double>(perAcre) / target)) : json(nullptr)},
              {"byCategory", cats},
              {"byMonth", months}};
}

json CropBudgets::list(const std::string& farmId) {
  json out = json::array();
  for (const auto& b : sql_.all("SELECT id, crop, season_label, planned_sow_on, acres, target_t_per_acre, notes "
                                "FROM crop_budgets WHERE farm_id = ? ORDER BY planned_sow_on DESC, id",
                                {farmId})) {
    json lines = sql_.all("SELECT category, item, qty_per_acre, unit, rate, day_offset FROM crop_budget_lines "
                          "WHERE farm_id = ? AND budget_id = ? ORDER BY line_no",
                          {farmId, text(b["id"])});
    std::vector<BudgetLine> typed;
    for (const auto& l : lines)
      typed.push_back({text(l["category"]), text(l["item"]), text(l["unit"]), number(l["qty_per_acre"]),
                       number(l["rate"]), l["day_offset"].is_number() ? l["day_offset"].get<int>() : 0});
    json budget = b;
    budget["lines"] = lines;
    budget["totals"] = budgetTotals(typed, number(b["acres"]), number(b["target_t_per_acre"]), text(b["planned_sow_on"]));
    // Actuals are matched on crop and season label only, so they exist even when nothing was
    // budgeted for them.
    const SeasonFigures f = seasonFigures(sql_, farmId, text(b["crop"]), text(b["season_label"]));
    std::map<std::string, Cents> cats;
    Cents total = 0;
    for (const auto& l : f.lines) {
      cats[l.category] += l.amount;
      total += l.amount;
    }
    json perCat = json::object();
    for (const auto& [category, cents] : cats)
      perCat[category] = f.acres > 0 ? wholeRupees(fromCents(cents) / f.acres) : 0;
    budget["actual"] = {{"acres", f.acres},
                        {"tonnes", roundTo(static_cast<double>(f.grams) / 1e6, 1)},
                        {"perAcreByCategory", perCat},
                        {"perAcre", f.acres > 0 ? wholeRupees(fromCents(total) / f.acres) : 0}};
    out.push_back(std::move(budget));
  }
  return out;
}

json CropBudgets::draft(const std::string& farmId, const std::string& crop, const std::string& season) {
  std::vector<std::string> others;
  for (const auto& s : farmSeasons(sql_, farmId))
    if (s["crop"] == crop && s["season_label"] != season) others.push_back(s["season_label"].get<std::string>());
  if (others.empty()) return json{{"from", nullptr}, {"lines", json::array()}};
  const std::string before = seasonBefore(season);
  // The season immediately before is preferred when it was recorded; otherwise the first season
  // `farmSeasons` returns is used.
  const std::string from = std::find(others.begin(), others.end(), before) != others.end() ? before : others.front();
  const SeasonFigures f = seasonFigures(sql_, farmId, crop, from);

  struct Group {
    std::string category, item, unit;
    double quantity = 0;
    Cents amount = 0;
    long long daySum = 0;
    int days = 0;
  };
  std::vector<Group> groups;  // in the order first met
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t> at;
  for (const auto& l : f.lines) {
    // A line with no quantity or no unit becomes a lump sum, and each such line counts as a
    // quantity of 1.
    const bool lump = !l.quantity || l.unit.empty();
    const std::string unit = lump ? "lump sum" : l.unit;
    // Items merge across case and surrounding spaces, while category and unit must match exactly.
    // The shown name is the first spelling met, trimmed.
    const auto key = std::make_tuple(l.category, toLower(trim(l.item)), unit);
    auto it = at.find(key);
    if (it == at.end()) {
      it = at.emplace(key, groups.size()).first;
      groups.push_back({l.category, trim(l.item), unit});
    }
    Group& g = groups[it->second];
    g.quantity += lump ? 1 : *l.quantity;
    g.amount += l.amount;
    // Only lines that carry a day offset feed the average, so lines without one do not drag it
    // toward zero.
    if (l.dayOffset) {
      g.daySum += *l.dayOffset;
      ++g.days;
    }
  }
  std::map<std::pair<std::string, std::string>, double> lastRate;
  // `emplace` keeps the first rate seen for an item and unit, so which rate wins follows the order
  // `lastRates` returns.
  for (const auto& r : lastRates(sql_, farmId)) lastRate.emplace(std::pair{toLower(text(r["item"])), text(r["unit"])}, number(r["rate"]));

  json lines = json::array();
  for (const auto& g : groups) {
    // Groups whose amounts cancel to zero are not suggested.
    if (g.amount == 0) continue;
    const bool lump = g.unit == "lump sum";
    double rate = 0;
    // Rate is chosen in order: for a lump sum, money per acre; else the last nonzero recorded
    // rate; else average paid per unit. For example, 100 kg costing 2,700 over 2 acres with no
    // last rate gives rate 27 and 50 kg per acre.
    if (lump) {
      rate = f.acres > 0 ? static_cast<double>(wholeRupees(fromCents(g.amount) / f.acres)) : 0;
    } else if (auto it = lastRate.find({toLower(g.item), g.unit}); it != lastRate.end() && it->second != 0) {
      rate = it->second;
    } else if (g.quantity != 0) {
      rate = static_cast<double>(wholeRupees(fromCents(g.amount) / g.quantity));
    }
    lines.push_back({{"category", g.category},
                     {"item", g.item},
                     {"unit", g.unit},
                     {"qty_per_acre", lump ? 1.0 : (f.acres > 0 ? roundTo(g.quantity / f.acres, 2) : 0.0)},
                     {"rate", rate},
                     {"day_offset", g.days ? wholeRupees(static_cast<double>(g.daySum) / g.days) : 0}});
  }
  return json{{"from", from}, {"lines", lines}};
}

std::string CropBudgets::save(const std::string& farmId, const BudgetIn& in) {
  if (!findCrop(in.crop)) throw api::invalidRequest("Choose a crop from the list.");
  // Another budget of this farm for the same crop and season is a conflict; the `id <>` test lets
  // an edited budget match itself.
  if (sql_.one("SELECT id FROM crop_budgets WHERE farm_id = ? AND crop = ? AND season_label = ? AND id <> ?",
               {farmId, in.crop, in.seasonLabel, in.id.value_or("")}))
    throw api::apiError(409, "duplicate",
                        "There is already a budget for " + cropName(in.crop) + ", " + in.seasonLabel + ".");
  const std::string now = isoMoment(clock_.nowMillis());
  std::string id;
  if (in.id) {
    // The farm check comes before the UPDATE because the UPDATE filters on id alone.
    if (!sql_.one("SELECT id FROM crop_budgets WHERE farm_id = ? AND id = ?", {farmId, *in.id}))
      throw api::invalidRequest("That budget is not on this farm.");
    id = *in.id;
    sql_.run("UPDATE crop_budgets SET crop = ?, season_label = ?, planned_sow_on = ?, acres = ?, target_t_per_acre = ?, "
             "notes = ?, updated_at = ? WHERE id = ?",
             {in.crop, in.seasonLabel, in.plannedSowOn, in.acres, in.targetTPerAcre, in.notes, now, id});
  } else {
    id = ids_.newId();
    sql_.run("INSERT INTO crop_budgets (id, farm_id, crop, season_label, planned_sow_on, acres, target_t_per_acre, notes, "
             "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, farmId, in.crop, in.seasonLabel, in.plannedSowOn, in.acres, in.targetTPerAcre, in.notes, now, now});
  }
  // Lines are replaced, not merged: they are renumbered from 1 in input order, with ids
  // `budgetId:n`, so saving again reuses the same line ids.
  sql_.run("DELETE FROM crop_budget_lines WHERE farm_id = ? AND budget_id = ?", {farmId, id});
  int n = 0;
  for (const auto& l : in.lines) {
    ++n;
    sql_.run("INSERT INTO crop_budget_lines (id, farm_id, budget_id, line_no, category, item, qty_per_acre, unit, rate, "
             "day_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id + ":" + std::to_string(n), farmId, id, n, l.category, l.item, l.qtyPerAcre, l.unit, l.rate, l.dayOffset});
  }
  return id;
}

void CropBudgets::remove(const std::string& farmId, const std::string& id) {
  if (!sql_.one("SELECT id FROM crop_budgets WHERE farm_id = ? AND id = ?", {farmId, id}))
    throw api::invalidRequest("That budget is not on this farm.");
  // Lines go first so no line is left pointing at a deleted budget.
  sql_.run("DELETE FROM crop_budget_lines WHERE farm_id = ? AND budget_id = ?", {farmId, id});
  sql_.run("DELETE FROM crop_budgets WHERE farm_id = ? AND id = ?", {farmId, id});
}

}  // namespace velmora::crops
