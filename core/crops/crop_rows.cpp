/*
 * Read helpers shared by the crop code: lenient readers that coerce JSON values, loading one
 * sowing with its field, the costs a sowing still holds by category, the last rate paid per item
 * and unit, and the next sequence number for a sowing's records. Each query is scoped by farm id,
 * so an id from another farm reads as absent.
 */
#include "core/crops/crop_rows.h"

#include <set>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/util/ids.h"

namespace velmora::crops {

using finance::Cents;

// A value that is not a string reads as empty text.
std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : ""; }
// An empty string is treated as absent, the same as null.
std::optional<std::string> optText(const json& v) {
  if (!v.is_string() || v.get<std::string>().empty()) return std::nullopt;
  return v.get<std::string>();
}
// A value that is not a number, null included, reads as 0.
double number(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

// The LEFT JOIN keeps a sowing whose field row is missing. Its field name and tenure then read as
// empty and its field acres as 0.
std::optional<Sowing> findSowing(db::Sql& sql, const std::string& farmId, const std::string& sowingId) {
  auto r = sql.one(
      "SELECT s.id, s.field_id, s.crop, s.acres, s.season_label, s.planned_sow_on, s.sown_on, s.planned_harvest_on, "
      "s.ended_on, s.expected_t_per_acre, s.status, s.notes, f.name AS field_name, f.acres AS field_acres, "
      "f.tenure, f.rent_per_acre_year FROM crop_sowings s LEFT JOIN crop_fields f ON f.id = s.field_id "
      "WHERE s.farm_id = ? AND s.id = ?",
      {farmId, sowingId});
  if (!r) return std::nullopt;
  const json& x = *r;
  Sowing s;
  s.id = text(x["id"]);
  s.fieldId = text(x["field_id"]);
  s.fieldName = text(x["field_name"]);
  s.crop = text(x["crop"]);
  s.acres = number(x["acres"]);
  s.seasonLabel = text(x["season_label"]);
  s.plannedSowOn = text(x["planned_sow_on"]);
  s.sownOn = optText(x["sown_on"]);
  s.plannedHarvestOn = optText(x["planned_harvest_on"]);
  s.endedOn = optText(x["ended_on"]);
  s.expectedTPerAcre = number(x["expected_t_per_acre"]);
  s.status = text(x["status"]);
  s.notes = optText(x["notes"]);
  s.fieldAcres = number(x["field_acres"]);
  s.tenure = text(x["tenure"]);
  // rent is set only when the field has a numeric rent.
  if (x["rent_per_acre_year"].is_number()) s.rent = x["rent_per_acre_year"].get<double>();
  return s;
}

Sowing requireSowing(db::Sql& sql, const std::string& farmId, const std::string& sowingId) {
  auto s = findSowing(sql, farmId, sowingId);
  // A sowing from another farm is refused as an invalid request, not as not found.
  if (!s) throw api::invalidRequest("That crop is not on this farm.");
  return *s;
}

std::string sowingLabel(const Sowing& s) {
  return cropName(s.crop) + ", " + s.fieldName + " (" + s.seasonLabel + ")";
}

// Costs a sowing still holds, by category: its costs not marked as direct expenses, less what its
// cuts released. A cut's released column is a JSON object of category to amount. With through,
// both the cost day and the cut day are bounded; one parameter list serves both queries because
// their placeholders match.
std::map<std::string, Cents> heldCents(db::Sql& sql, const std::string& farmId, const std::string& sowingId,
                                       const std::optional<std::string>& through) {
  std::map<std::string, Cents> held;
  const std::string costDay = through ? " AND cost_date <= ?" : "";
  const std::string cutDay = through ? " AND c.cut_on <= ?" : "";
  db::Params p{farmId, sowingId};
  if (through) p.push_back(*through);
  for (const auto& r : sql.all("SELECT category, " + paiseSum("amount") +
                                   " AS p FROM crop_costs WHERE farm_id = ? AND sowing_id = ? "
                                   "AND COALESCE(direct_expense, 0) = 0" + costDay + " GROUP BY category",
                               p))
    held[text(r["category"])] += r["p"].get<Cents>();
  // Released text that is not valid JSON is read as an empty object, so that cut releases nothing.
  // A category can fall to zero or below once cuts have released its costs.
  for (const auto& r : sql.all("SELECT j.key AS category, " + paiseSum("j.value") +
                                   " AS p FROM crop_cuts c, json_each(CASE WHEN json_valid(c.released) THEN "
                                   "c.released ELSE '{}' END) j WHERE c.farm_id = ? AND c.sowing_id = ?" + cutDay +
                                   " GROUP BY j.key",
                               p))
    held[text(r["category"])] -= r["p"].get<Cents>();
  return held;
}

json heldJson(const std::map<std::string, Cents>& held) {
  // Only positive balances are shown. For example, 4000 of seed held and 4000 released gives 0, so
  // seed is left out.
  json out = json::object();
  for (const auto& [category, cents] : held)
    if (cents > 0) out[category] = finance::fromCents(cents);
  return out;
}

json lastRates(db::Sql& sql, const std::string& farmId) {
  json out = json::array();
  std::set<std::pair<std::string, std::string>> seen;
  // Rows come newest first by date, then seq, then creation time. Reversal rows, costs that have
  // been reversed, and rows without a unit or with no positive amount are skipped.
  for (const auto& r : sql.all(
           "SELECT c.item, c.unit, c.rate, c.cost_date FROM crop_costs c WHERE c.farm_id = ? AND c.rate IS NOT NULL "
           "AND c.unit IS NOT NULL AND c.unit <> '' AND c.amount > 0 AND c.reverses_cost_id IS NULL AND NOT EXISTS "
           "(SELECT 1 FROM crop_costs u WHERE u.farm_id = c.farm_id AND u.reverses_cost_id = c.id) "
           "ORDER BY c.cost_date DESC, c.seq DESC, c.created_at DESC",
           {farmId})) {
    // Keeps the first, newest row for each lowercased item and unit. For example, DAP per bag at
    // 15000 and a later dap per bag at 16500 give only the 16500 row.
    if (!seen.insert({toLower(text(r["item"])), text(r["unit"])}).second) continue;
    out.push_back({{"item", r["item"]}, {"unit", r["unit"]}, {"rate", r["rate"]}, {"date", r["cost_date"]}});
  }
  return out;
}

long long nextSeq(db::Sql& sql, const std::string& farmId, const std::string& sowingId) {
  // ?1 and ?2 reuse the two parameters in both subqueries. A sowing with no costs or cuts gets 1.
  auto r = sql.one(
      "SELECT MAX(COALESCE((SELECT MAX(seq) FROM crop_costs WHERE farm_id = ?1 AND sowing_id = ?2), 0), "
      "COALESCE((SELECT MAX(seq) FROM crop_cuts WHERE farm_id = ?1 AND sowing_id = ?2), 0)) AS n",
      {farmId, sowingId});
  return (r ? (*r)["n"].get<long long>() : 0) + 1;
}

}  // namespace velmora::crops
