// The agriculture accounts of a period: what went into the fields, what
// left them as harvested or lost, what was sold, what still stands, and
// who is owed for crop bills.
#include <algorithm>

#include "core/crops/catalogue.h"
#include "core/crops/crop_reports.h"
#include "core/crops/crop_rows.h"
#include "core/finance/account_codes.h"
#include "core/finance/parties.h"
#include "core/finance/period_actions.h"
#include "core/util/dates.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

namespace {

// Builds a JSON object of category to amount, leaving out every category whose total is exactly
// zero, so `harvested` lists only categories that something was actually released from.
json categoryObject(const std::map<std::string, Cents>& m) {
  json out = json::object();
  for (const auto& [k, v] : m)
    if (v != 0) out[k] = fromCents(v);
  return out;
}
// Plain total of every value in the map; an empty map gives 0.
Cents sum(const std::map<std::string, Cents>& m) {
  Cents t = 0;
  for (const auto& [_, v] : m) t += v;
  return t;
}

// Per sowing, the money its field held at the end of `day`.
std::map<std::string, Cents> standingOn(db::Sql& sql, const std::string& farmId, const std::string& day) {
  // Adds up, per sowing, the non-direct costs dated on or before `day`. A NULL `direct_expense`
  // counts as 0, so such a cost is charged into the field.
  std::map<std::string, Cents> held;
  for (const auto& r : sql.all("SELECT sowing_id, " + paiseSum("amount") +
                                   " AS p FROM crop_costs WHERE farm_id = ? AND COALESCE(direct_expense, 0) = 0 "
                                   "AND cost_date <= ? GROUP BY sowing_id",
                               {farmId, day}))
    held[text(r["sowing_id"])] += r["p"].get<Cents>();
  // Takes away what each cut released up to the same day. A sowing with cuts but no matching costs
  // is left negative rather than dropped.
  for (const auto& r : sql.all("SELECT sowing_id, " + paiseSum("released_total") +
                                   " AS p FROM crop_cuts WHERE farm_id = ? AND cut_on <= ? GROUP BY sowing_id",
                               {farmId, day}))
    held[text(r["sowing_id"])] -= r["p"].get<Cents>();
  // Sowings that net to exactly zero are removed. A fully released field leaves the `standing`
  // list, and the opening and closing sums do not change.
  std::erase_if(held, [](const auto& kv) { return kv.second == 0; });
  return held;
}

}  // namespace

// Each section runs its own queries over the same farm and date range, and the sections share no
// state beyond the `from`/`to` window. Dates are compared as text by BETWEEN, so both ends are
// inclusive.
json accountsReport(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                    const std::string& from, const std::string& to) {
  // 1. Spent, this period and the same period a year before.
  std::map<std::string, Cents> into, direct, lastYear;
  // Splits the period's costs by the direct-expense flag. A nonzero flag goes to `direct`, and
  // anything else, including NULL, goes to `into`, the money charged into fields.
  for (const auto& r : sql.all("SELECT category, COALESCE(direct_expense, 0) AS d, " + paiseSum("amount") +
                                   " AS p FROM crop_costs WHERE farm_id = ? AND cost_date BETWEEN ? AND ? "
                                   "GROUP BY category, COALESCE(direct_expense, 0)",
                               {farmId, from, to}))
    (number(r["d"]) != 0 ? direct : into)[text(r["category"])] += r["p"].get<Cents>();
  // Same window moved back 365 days, with direct and into-field costs combined into one figure per
  // category.
  for (const auto& r : sql.all("SELECT category, " + paiseSum("amount") +
                                   " AS p FROM crop_costs WHERE farm_id = ? AND cost_date BETWEEN ? AND ? GROUP BY category",
                               {farmId, addDays(from, -365), addDays(to, -365)}))
    lastYear[text(r["category"])] += r["p"].get<Cents>();
  json spent = json::array();
  // Rows follow the order of `costCategories()`. A category key outside that list never appears in
  // `spent`, even if it has costs.
  for (const auto& c : costCategories()) {
    const Cents i = into[c.key], d = direct[c.key], l = lastYear[c.key];
    if (i == 0 && d == 0 && l == 0) continue;
    spent.push_back({{"category", c.key}, {"intoField", fromCents(i)}, {"direct", fromCents(d)}, {"lastYear", fromCents(l)}});
  }

  // 2. Harvested and lost, by what each cut or loss released.
  std::map<std::string, Cents> harvested;
  Cents lost = 0;
  // Expands each cut's `released` JSON into category and amount pairs. Text that is not valid JSON
  // is read as `{}` and adds nothing.
  for (const auto& r : sql.all("SELECT c.kind, j.key AS category, " + paiseSum("j.value") +
                                   " AS p FROM crop_cuts c, json_each(CASE WHEN json_valid(c.released) THEN c.released "
                                   "ELSE '{}' END) j WHERE c.farm_id = ? AND c.cut_on BETWEEN ? AND ? GROUP BY c.kind, j.key",
                               {farmId, from, to})) {
    // Every loss is summed into one figure whatever its category. Any other kind goes into
    // `harvested` by category.
    if (text(r["kind"]) == "loss") lost += r["p"].get<Cents>();
    else harvested[text(r["category"])] += r["p"].get<Cents>();
  }
  // Weighs only rows of kind 'cut', turning each kg into whole grams before summing so the total
  // stays an integer.
  auto g = sql.one("SELECT COALESCE(SUM(CAST(ROUND(kg * 1000) AS INTEGER)), 0) AS g FROM crop_cuts "
                   "WHERE farm_id = ? AND kind = 'cut' AND cut_on BETWEEN ? AND ?",
                   {farmId, from, to});
  // Grams to tonnes at one decimal: for example, 12,345,678 g divided by 1e6 gives 12.3 t.
  const double tonnes = roundTo(static_cast<double>((*g)["g"].get<long long>()) / 1e6, 1);

  // 3. Sales by kind.
  std::map<std::string, Cents> sales{{"fodder", 0}, {"grain", 0}, {"straw", 0}};
  // The map is seeded with the three kinds so each one is reported even when nothing was sold.
  // Rows of any other `what` are kept in the map but are neither output nor used. Net cost is
  // harvested plus lost plus direct minus the three sales; for example, 50,000 + 5,000 + 10,000 −
  // 30,000 = 35,000.
  for (const auto& r : sql.all("SELECT what, " + paiseSum("amount") +
                                   " AS p FROM crop_sales WHERE farm_id = ? AND sold_on BETWEEN ? AND ? GROUP BY what",
                               {farmId, from, to}))
    sales[text(r["what"])] += r["p"].get<Cents>();

  // 4-5. Net cost and the acres cropped.
  const Cents net = sum(harvested) + lost + sum(direct) - sales["fodder"] - sales["grain"] - sales["straw"];
  // Counts every sowing not still 'planned', dated by its sowing day or else its planned one.
  auto acres = sql.one("SELECT COALESCE(SUM(acres), 0) AS a FROM crop_sowings WHERE farm_id = ? AND status <> 'planned' "
                       "AND COALESCE(sown_on, planned_sow_on) BETWEEN ? AND ?",
                       {farmId, from, to});

  // 6. What stands in the fields before the period and at its end.
  const auto opening = standingOn(sql, farmId, addDays(from, -1));
  // Opening is taken at the end of the day before `from`, so costs and cuts on the first day of
  // the period count in it rather than before it.
  const auto closing = standingOn(sql, farmId, to);
  json standing = json::array();
  for (const auto& [sowingId, cents] : closing) {
    auto s = findSowing(sql, farmId, sowingId);
    // A sowing that `findSowing` cannot return is left out of the list but still counts in
    // `standingClosing`, which sums `closing` directly.
    if (!s) continue;
    standing.push_back({{"sowing_id", sowingId}, {"crop", s->crop}, {"field_name", s->fieldName},
                        {"season_label", s->seasonLabel}, {"acres", s->acres},
                        {"sown_on", s->sownOn ? json(*s->sownOn) : json(nullptr)},
                        {"planned_harvest_on", s->plannedHarvestOn ? json(*s->plannedHarvestOn) : json(nullptr)},
                        {"held", fromCents(cents)}});
  }
  // Largest held amount first. On a tie, the stable sort keeps the map's `sowing_id` order.
  std::stable_sort(standing.begin(), standing.end(),
                   [](const json& x, const json& y) { return x["held"].get<double>() > y["held"].get<double>(); });

  // 8. Everyone named on a crop bill, with what the books say they are owed.
  json payables = json::array();
  std::vector<std::pair<Cents, json>> owed;
  finance::Parties parties(sql, clock, ids);
  // The placeholders bind in text order, so `from` and `to` fill the CASE before `farmId` fills
  // the WHERE. Every party on any of the farm's crop bills is read, with only the period's amounts
  // summed.
  for (const auto& r : sql.all("SELECT party_id, " + paiseSum("CASE WHEN cost_date BETWEEN ? AND ? THEN amount ELSE 0 END") +
                                   " AS p FROM crop_costs WHERE farm_id = ? AND party_id IS NOT NULL GROUP BY party_id",
                               {from, to, farmId})) {
    auto party = parties.find(farmId, text(r["party_id"]));
    if (!party) continue;
    const Cents balance = finance::toCents(number((*party)["balance"]));
    const Cents spentIn = r["p"].get<Cents>();
    // Drops parties whose book balance is under 50 cents either way and who were billed nothing in
    // the period.
    if (std::llabs(balance) < 50 && spentIn == 0) continue;
    // `owed` is the negated balance: a balance of −1,200.00 shows as 1,200.00 owed.
    owed.push_back({balance, {{"id", (*party)["id"]}, {"name", (*party)["name"]}, {"owed", fromCents(-balance)},
                              {"spentInPeriod", fromCents(spentIn)}}});
  }
  // Most negative balance first, which is the largest amount owed, with the party id breaking ties
  // so the order is stable.
  std::sort(owed.begin(), owed.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second["id"].template get<std::string>() < y.second["id"].template get<std::string>();
  });
  for (auto& [_, p] : owed) payables.push_back(std::move(p));

  return json{{"from", from},
              {"to", to},
              {"spent", spent},
              {"harvested", categoryObject(harvested)},
              {"lost", fromCents(lost)},
              {"sales", {{"fodder", fromCents(sales["fodder"])}, {"grain", fromCents(sales["grain"])},
                         {"straw", fromCents(sales["straw"])}}},
              {"netCost", fromCents(net)},
              {"tonnes", tonnes},
              {"acresCropped", roundTo(number((*acres)["a"]), 2)},
              {"standingOpening", fromCents(sum(opening))},
              {"standingClosing", fromCents(sum(closing))},
              {"standing", standing},
              {"growingCropsInBooks", fromCents(finance::accountBalanceCents(sql, farmId, finance::code::kGrowingCrops))},
              {"payables", payables}};
}

}  // namespace velmora::crops
