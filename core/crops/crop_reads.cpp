// What the Crops screens read: the plan with each crop's figures, and one
// crop's page. Without the money ability the shapes stay and the money goes.
#include <cmath>
#include <set>

#include "core/crops/catalogue.h"
#include "core/crops/crop_rows.h"
#include "core/crops/crop_service.h"
#include "core/finance/parties.h"
#include "core/util/ids.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

namespace {

// is_active becomes a bool, and without the money ability the rent becomes null while the key
// stays.
json fieldJson(const json& r, bool seesMoney) {
  return json{{"id", r["id"]},         {"name", r["name"]},   {"acres", r["acres"]},
              {"tenure", r["tenure"]}, {"water", r["water"]}, {"is_active", number(r["is_active"]) != 0},
              {"rent_per_acre_year", seesMoney ? r["rent_per_acre_year"] : json(nullptr)}};
}

// Shared by overview and sowingPage. The LEFT JOIN keeps a sowing whose field row is missing, with
// a null field_name.
constexpr const char* kSowingColumns =
    "s.id, s.field_id, f.name AS field_name, s.crop, s.acres, s.season_label, s.planned_sow_on, s.sown_on, "
    "s.planned_harvest_on, s.ended_on, s.expected_t_per_acre, s.status, s.notes";

// Whether a row is cancelled by an undo row of the same table.
std::string undoneExpr(const char* table, const char* link, const char* alias) {
  // For example, with crop_cuts, reverses_cut_id and c, the subquery finds a row u with
  // u.reverses_cut_id = c.id. The arguments are pasted into SQL, and each call below passes fixed
  // names.
  return std::string("EXISTS (SELECT 1 FROM ") + table + " u WHERE u.farm_id = " + alias + ".farm_id AND u." + link +
         " = " + alias + ".id)";
}

}  // namespace

// Returns active fields by name, every sowing newest first with its summed figures, steps of
// planned or active sowings, the distinct season labels and the catalogue.
json CropService::overview(const std::string& farmId, bool seesMoney) {
  json fields = json::array();
  for (const auto& r : sql_.all("SELECT * FROM crop_fields WHERE farm_id = ? AND is_active = 1 ORDER BY lower(name), id",
                                {farmId}))
    fields.push_back(fieldJson(r, seesMoney));

  // Each figure summed per sowing in one pass over its table.
  std::map<std::string, Cents> cost, heldIn, released, sales;
  std::map<std::string, double> kg;
  std::map<std::string, long long> cutsDone;
  // held sums only costs not booked as direct expense. Released cut totals are subtracted from it
  // below to give what still sits on the crop.
  for (const auto& r : sql_.all("SELECT sowing_id, " + paiseSum("amount") + " AS total, " +
                                    paiseSum("CASE WHEN COALESCE(direct_expense, 0) = 0 THEN amount ELSE 0 END") +
                                    " AS held FROM crop_costs WHERE farm_id = ? GROUP BY sowing_id",
                                {farmId})) {
    cost[text(r["sowing_id"])] = r["total"].get<Cents>();
    heldIn[text(r["sowing_id"])] = r["held"].get<Cents>();
  }
  // kg sums rows of kind cut. cuts_done counts those with kg above 0 that neither reverse a cut
  // nor are reversed by one.
  for (const auto& r : sql_.all("SELECT c.sowing_id, " + paiseSum("c.released_total") +
                                    " AS released, COALESCE(SUM(CASE WHEN c.kind = 'cut' THEN c.kg ELSE 0 END), 0) AS kg, "
                                    "SUM(CASE WHEN c.kind = 'cut' AND c.kg > 0 AND c.reverses_cut_id IS NULL AND NOT " +
                                    undoneExpr("crop_cuts", "reverses_cut_id", "c") +
                                    " THEN 1 ELSE 0 END) AS done FROM crop_cuts c WHERE c.farm_id = ? GROUP BY c.sowing_id",
                                {farmId})) {
    released[text(r["sowing_id"])] = r["released"].get<Cents>();
    kg[text(r["sowing_id"])] = number(r["kg"]);
    cutsDone[text(r["sowing_id"])] = r["done"].get<long long>();
  }
  for (const auto& r : sql_.all("SELECT sowing_id, " + paiseSum("amount") +
                                    " AS total FROM crop_sales WHERE farm_id = ? GROUP BY sowing_id",
                                {farmId}))
    sales[text(r["sowing_id"])] = r["total"].get<Cents>();

  // The maps' operator[] below inserts zero for a sowing with no rows, so its figures read 0.
  json sowings = json::array(), seasons = json::array();
  std::set<std::string> seen;
  for (auto r : sql_.all(std::string("SELECT ") + kSowingColumns +
                             " FROM crop_sowings s LEFT JOIN crop_fields f ON f.id = s.field_id WHERE s.farm_id = ? "
                             "ORDER BY s.planned_sow_on DESC, s.id",
                         {farmId})) {
    const std::string id = text(r["id"]);
    // Without money the figures are 0.0 rather than missing, so the shape stays.
    r["cost"] = seesMoney ? fromCents(cost[id]) : 0.0;
    r["held"] = seesMoney ? fromCents(heldIn[id] - released[id]) : 0.0;
    r["sales"] = seesMoney ? fromCents(sales[id]) : 0.0;
    // kg is rounded to three places: 12.3456 becomes 12.346.
    r["kg_cut"] = std::round(kg[id] * 1000) / 1000;
    r["cuts_done"] = cutsDone[id];
    // Each label is added once, in the order first met, and sowings come newest first.
    if (seen.insert(text(r["season_label"])).second) seasons.push_back(r["season_label"]);
    sowings.push_back(std::move(r));
  }
  // Steps of ended or abandoned sowings are left out of the plan.
  json steps = sql_.all(
      "SELECT t.id, t.sowing_id, t.step_no, t.kind, t.label, t.day_offset, t.status, t.done_on FROM crop_steps t "
      "JOIN crop_sowings s ON s.id = t.sowing_id AND s.farm_id = t.farm_id WHERE t.farm_id = ? "
      "AND s.status IN ('planned', 'active') ORDER BY t.sowing_id, t.day_offset, t.step_no",
      {farmId});
  return json{{"fields", fields},   {"sowings", sowings},        {"steps", steps},
              {"seasons", seasons}, {"catalogue", catalogueJson()}};
}

// Returns nullopt when the sowing is not on this farm, which the routes answer with 404.
std::optional<json> CropService::sowingPage(const std::string& farmId, const std::string& sowingId, bool seesMoney) {
  auto s = sql_.one(std::string("SELECT ") + kSowingColumns +
                        ", f.acres AS field_acres, f.tenure, f.rent_per_acre_year FROM crop_sowings s "
                        "LEFT JOIN crop_fields f ON f.id = s.field_id WHERE s.farm_id = ? AND s.id = ?",
                    {farmId, sowingId});
  if (!s) return std::nullopt;
  json sowing = *s;
  if (!seesMoney) sowing["rent_per_acre_year"] = nullptr;
  const db::Params p{farmId, sowingId};
  json steps = sql_.all("SELECT id, step_no, kind, label, day_offset, status, done_on FROM crop_steps "
                        "WHERE farm_id = ? AND sowing_id = ? ORDER BY day_offset, step_no",
                        p);
  json cuts = json::array();
  for (auto r : sql_.all("SELECT c.id, c.seq, c.kind, c.cut_on, c.kg, c.qty_entered, c.unit_entered, c.final, c.note, "
                         "c.released, c.released_total, c.entry_id, c.reverses_cut_id, " +
                             undoneExpr("crop_cuts", "reverses_cut_id", "c") +
                             " AS undone FROM crop_cuts c WHERE c.farm_id = ? AND c.sowing_id = ? ORDER BY c.seq",
                         p)) {
    // released is stored as JSON text. Parsing without exceptions turns bad text into a value that
    // fails is_object, so it becomes an empty object.
    json released = r["released"].is_string() ? json::parse(r["released"].get<std::string>(), nullptr, false) : json();
    r["released"] = seesMoney && released.is_object() ? released : json::object();
    if (!seesMoney) r["released_total"] = nullptr;
    r["final"] = number(r["final"]) != 0;
    r["undone"] = number(r["undone"]) != 0;
    cuts.push_back(std::move(r));
  }
  // The money lists start empty, so a caller without money still gets every key.
  json out{{"sowing", sowing}, {"steps", steps}, {"cuts", cuts}, {"costs", json::array()}, {"sales", json::array()},
           {"held", json::object()}, {"lastRates", json::array()}, {"suppliers", json::array()},
           {"buyers", json::array()}};
  if (!seesMoney) return out;

  // Costs come newest first, by date and then by sequence within a day.
  for (auto r : sql_.all("SELECT c.id, c.seq, c.step_id, c.cost_date, c.category, c.item, c.quantity, c.unit, c.rate, "
                         "c.amount, c.paid, c.party_id, c.note, c.direct_expense, c.entry_id, c.reverses_cost_id, " +
                             undoneExpr("crop_costs", "reverses_cost_id", "c") +
                             " AS undone FROM crop_costs c WHERE c.farm_id = ? AND c.sowing_id = ? "
                             "ORDER BY c.cost_date DESC, c.seq DESC",
                         p)) {
    r["undone"] = number(r["undone"]) != 0;
    r["direct_expense"] = number(r["direct_expense"]) != 0;
    out["costs"].push_back(std::move(r));
  }
  for (auto r : sql_.all("SELECT c.id, c.sold_on, c.what, c.kg, c.amount, c.paid, c.party_id, c.note, c.entry_id, "
                         "c.reverses_sale_id, " + undoneExpr("crop_sales", "reverses_sale_id", "c") +
                             " AS undone FROM crop_sales c WHERE c.farm_id = ? AND c.sowing_id = ? "
                             "ORDER BY c.sold_on DESC, c.created_at DESC, c.id DESC",
                         p)) {
    r["undone"] = number(r["undone"]) != 0;
    out["sales"].push_back(std::move(r));
  }
  out["held"] = heldJson(heldCents(sql_, farmId, sowingId));
  out["lastRates"] = lastRates(sql_, farmId);
  // Parties are split by kind into brief supplier and buyer lists; parties of other kinds are
  // dropped.
  for (const auto& party : finance::Parties(sql_, clock_, ids_).list(farmId)) {
    const std::string kind = text(party["kind"]);
    const json brief{{"id", party["id"]}, {"name", party["name"]}};
    if (kind == "supplier") out["suppliers"].push_back(brief);
    if (kind == "buyer") out["buyers"].push_back(brief);
  }
  return out;
}

}  // namespace velmora::crops
