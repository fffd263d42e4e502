// GET /api/crops/reports, and the costing of each sowing.
#include "core/crops/crop_reports.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/crops/crop_budgets.h"
#include "core/crops/crop_rows.h"
#include "core/util/dates.h"
#include "core/util/ids.h"
#include "core/util/json_out.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

namespace {

// Returns the named value with surrounding blanks trimmed. An absent name and a value of only
// blanks both give nothing, so "report=" acts like no report at all.
std::optional<std::string> param(const ReportQuery& q, const char* name) {
  auto it = q.find(name);
  if (it == q.end() || trim(it->second).empty()) return std::nullopt;
  return trim(it->second);
}

}  // namespace

namespace {

// What the costing reads of every sowing before writing them: costs by
// category, sales and harvested grams, all summed in whole units in SQL.
struct SowingSums {
  // Maps sowing id, then category, to summed cost in cents. A null sowing id or category is filed
  // under the empty string.
  std::map<std::string, std::map<std::string, Cents>> byCategory;
  std::map<std::string, Cents> sales;
  // Harvested grams per sowing. Each cut row's kilograms are turned into grams and rounded before
  // summing, and only rows of kind 'cut' count.
  std::map<std::string, long long> grams;
};

// Three grouped queries over the whole farm, not just the sowings the costing lists. A season or
// crop filter therefore narrows only the rows written, not these sums.
SowingSums sowingSums(db::Sql& sql, const std::string& farmId) {
  SowingSums sums;
  sql.each("SELECT sowing_id, category, " + paiseSum("amount") +
               " AS p FROM crop_costs WHERE farm_id = ? GROUP BY sowing_id, category",
           {farmId}, [&](const db::Row& r) {
             sums.byCategory[r.optText(0).value_or("")][r.optText(1).value_or("")] = r.integer(2);
           });
  sql.each("SELECT sowing_id, " + paiseSum("amount") + " AS p FROM crop_sales WHERE farm_id = ? GROUP BY sowing_id",
           {farmId}, [&](const db::Row& r) { sums.sales[r.optText(0).value_or("")] = r.integer(1); });
  sql.each("SELECT sowing_id, COALESCE(SUM(CAST(ROUND(kg * 1000) AS INTEGER)), 0) AS g "
           "FROM crop_cuts WHERE farm_id = ? AND kind = 'cut' GROUP BY sowing_id",
           {farmId}, [&](const db::Row& r) { sums.grams[r.optText(0).value_or("")] = r.integer(1); });
  return sums;
}

// A figure divided by a harvest that may be none: null then.
void perHarvest(JsonOut& out, const char* name, bool harvested, double rupees) {
  out.key(name);
  // wholeRupees rounds halves up, so 2074.5 gives 2075.
  if (harvested) out.integer(wholeRupees(rupees));
  else out.null();
}

// One sowing's costing: its costs by category in the order of the cost
// sheets (a category from elsewhere comes last), the land rent of an owned
// field for the days it stood, and the costs per acre, tonne and maund.
void writeSowingCost(JsonOut& out, const db::Row& r, SowingSums& sums, const std::string& today) {
  const std::string id = r.optText(0).value_or("");
  // operator[] inserts an empty map for a sowing with no costs, which is why sums is passed by
  // non-const reference. The grams lookup below does the same.
  const auto& mine = sums.byCategory[id];
  Cents cost = 0;
  for (const auto& [category, cents] : mine) cost += cents;
  const double acres = r.optNumber(4).value_or(0);
  const long long grams = sums.grams[id];
  // Tonnes are rounded to one place, so 9,000,000 g gives 9.0 but 40,000 g gives 0.0. In that case
  // perTonne stays null while perMaund below is set.
  const double tonnes = roundTo(static_cast<double>(grams) / 1e6, 1);
  const std::string start = r.optText(5).value_or("");
  // A sowing that is still standing has no ended_on, so it is costed up to today.
  const std::string end = r.optText(6).value_or(today);
  // At least one day, so a sowing that starts and ends on the same day still bears one day of
  // rent.
  const int days = std::max(1, daysBetween(start, end));
  long long rent = 0;
  // Rent applies only to an owned field with a rent figure: the yearly rent per acre × acres,
  // prorated by days over 365. For example, 12000 × 2 acres × 182 days / 365 = 11967.1, which
  // gives 11967.
  if (r.optText(8).value_or("") == "owned" && r.optNumber(9))
    rent = wholeRupees(*r.optNumber(9) * acres * days / 365.0);
  const double costRs = fromCents(cost);
  const double full = costRs + static_cast<double>(rent);

  out.startObject();
  out.field("sowing_id", id);
  // These indexes follow the column order of writeCosting's SELECT: 1 is crop, 7 is field_name, 2
  // is season_label and 3 is status.
  for (const auto& [name, at] : {std::pair{"crop", 1}, {"field_name", 7}, {"season_label", 2}, {"status", 3}}) {
    out.key(name);
    r.write(out, at);
  }
  out.field("acres", acres);
  out.field("start", start);
  out.key("end");
  // Writes the stored ended_on, not the today fallback used for the day count.
  r.write(out, 6);
  out.field("cost", costRs);
  out.key("byCategory");
  out.startObject();
  // Known categories come first, in costCategories order. Any other category follows in the map's
  // alphabetical order.
  for (const auto& c : costCategories())
    if (auto it = mine.find(c.key); it != mine.end()) out.field(c.key, fromCents(it->second));
  for (const auto& [category, cents] : mine)
    if (!isCategory(category)) out.field(category, fromCents(cents));
  out.endObject();
  out.field("sales", fromCents(sums.sales[id]));
  out.field("tonnes", tonnes);
  out.key("perAcre");
  // No acres gives 0 here, not null as the per-harvest figures do.
  if (acres > 0) out.integer(wholeRupees(costRs / acres));
  else out.integer(0);
  perHarvest(out, "perTonne", tonnes > 0, tonnes > 0 ? costRs / tonnes : 0);
  // Maunds are grams over 40000, so 9,000,000 g is 225 maunds.
  perHarvest(out, "perMaund", grams > 0, grams > 0 ? costRs / (static_cast<double>(grams) / 40000.0) : 0);
  // fullCost is cost plus rent. For the owned field above it is 1000 + 11967 = 12967; a leased
  // field adds nothing.
  out.field("fullCost", roundTo(full, 2));
  perHarvest(out, "fullPerTonne", tonnes > 0, tonnes > 0 ? full / tonnes : 0);
  out.endObject();
}

}  // namespace

// Reads the farm's sums once, then streams one object for each sowing whose status is not planned.
// Rows come newest start first, with ties broken by id. The optional season and crop each add a
// condition, and their parameters are pushed in the same order as the placeholders. The seasons
// list ignores both filters.
void writeCosting(JsonOut& out, db::Sql& sql, const std::string& farmId, const std::string& today,
                  const std::optional<std::string>& season, const std::optional<std::string>& crop) {
  SowingSums sums = sowingSums(sql, farmId);
  std::string sowings =
      "SELECT s.id, s.crop, s.season_label, s.status, s.acres, COALESCE(s.sown_on, s.planned_sow_on) AS start, "
      "s.ended_on, f.name AS field_name, f.tenure, f.rent_per_acre_year FROM crop_sowings s "
      "LEFT JOIN crop_fields f ON f.id = s.field_id WHERE s.farm_id = ? AND s.status <> 'planned'";
  db::Params p{farmId};
  if (season) {
    sowings += " AND s.season_label = ?";
    p.push_back(*season);
  }
  if (crop) {
    sowings += " AND s.crop = ?";
    p.push_back(*crop);
  }
  out.startObject();
  out.key("sowings");
  out.startArray();
  sql.each(sowings + " ORDER BY start DESC, s.id", p, [&](const db::Row& r) { writeSowingCost(out, r, sums, today); });
  out.endArray();
  out.field("seasons", farmSeasons(sql, farmId));
  out.endObject();
}

void writeCropReport(JsonOut& out, db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                     const std::string& today, const ReportQuery& q) {
  // The costing is written straight into the stream. Every other report is built whole by
  // cropReport and written as one value. cropReport has no costing branch, so it would answer
  // "Unknown report." for that name.
  if (param(q, "report") == "costing") {
    writeCosting(out, sql, farmId, today, param(q, "season"), param(q, "crop"));
    return;
  }
  out.value(cropReport(sql, clock, ids, farmId, today, q));
}

// A missing report name becomes the empty string, which reaches the final refusal.
json cropReport(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId, const std::string& today,
                const ReportQuery& q) {
  const auto report = param(q, "report").value_or("");
  if (report == "accounts") {
    auto from = param(q, "from"), to = param(q, "to");
    // Both ends must be calendar dates, and from must not come after to when compared as text.
    // From 2025-07-01 to 2025-06-30 is therefore refused.
    if (!from || !to || !isCalendarDate(*from) || !isCalendarDate(*to) || *from > *to)
      throw api::invalidRequest("Choose a valid period.");
    return accountsReport(sql, clock, ids, farmId, *from, *to);
  }
  if (report == "compare") {
    auto crop = param(q, "crop");
    if (!crop) throw api::invalidRequest("Choose a crop.");
    return compareReport(sql, farmId, *crop, param(q, "a"), param(q, "b"));
  }
  // Built before the budgets and draft branches, which share it. It is also built for an unknown
  // name, which still ends in the refusal below.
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
