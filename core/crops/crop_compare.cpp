// One season of a crop against another: per acre by category, and item by
// item, so a change shows whether more was used or more was paid.
#include <algorithm>
#include <set>
#include <tuple>

#include "core/crops/catalogue.h"
#include "core/crops/crop_reports.h"
#include "core/crops/seasons.h"
#include "core/util/ids.h"

namespace velmora::crops {

using finance::Cents;
using finance::fromCents;

namespace {

// One item of a season summed across its lines. When any line lacked a quantity, `everyLineHadQty`
// turns false and that side shows no quantity or rate.
struct ItemGroup {
  std::string category, item, unit;
  double quantity = 0;
  bool everyLineHadQty = true;
  Cents amount = 0;
};

// Position in `costCategories()`, with unknown keys sorting after every known one.
int categoryOrder(const std::string& key) {
  const auto& all = costCategories();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (key == all[i].key) return static_cast<int>(i);
  return static_cast<int>(all.size());
}

using GroupKey = std::tuple<int, std::string, std::string>;  // category order, item in lower case, unit

// Keyed by category order, lower-cased trimmed item and unit, so items list in cost-sheet order.
// The unit is matched as written, and groups netting to zero are dropped.
std::map<GroupKey, ItemGroup> groups(const SeasonFigures& f) {
  std::map<GroupKey, ItemGroup> out;
  for (const auto& l : f.lines) {
    const std::string item = trim(l.item);
    auto& g = out[{categoryOrder(l.category), toLower(item), l.unit}];
    if (g.category.empty()) {
      g.category = l.category;
      g.item = item;
      g.unit = l.unit;
    }
    if (l.quantity) g.quantity += *l.quantity;
    else g.everyLineHadQty = false;
    g.amount += l.amount;
  }
  std::erase_if(out, [](const auto& kv) { return kv.second.amount == 0; });
  return out;
}

std::map<std::string, Cents> byCategory(const SeasonFigures& f) {
  std::map<std::string, Cents> out;
  for (const auto& l : f.lines) out[l.category] += l.amount;
  return out;
}

Cents total(const SeasonFigures& f) {
  Cents t = 0;
  for (const auto& l : f.lines) t += l.amount;
  return t;
}

// Zero, not a division error, when the season has no acres.
long long perAcre(Cents c, double acres) { return acres > 0 ? wholeRupees(fromCents(c) / acres) : 0; }
// Percent change from `a` to `b`: for example, 2,000 to 2,500 gives 25. The result is null when
// `a` is 0.
json change(long long a, long long b) {
  return a != 0 ? json(wholeRupees(static_cast<double>(b - a) / static_cast<double>(a) * 100.0)) : json(nullptr);
}
// Percent share to one decimal, 0 when the whole is 0.
double share(Cents part, Cents whole) { return whole != 0 ? roundTo(static_cast<double>(part) / whole * 100.0, 1) : 0.0; }

// Null when the item was not used that season.
json itemSide(const ItemGroup* g, double acres) {
  if (!g) return nullptr;
  const bool qty = g->everyLineHadQty;
  return json{{"qtyPerAcre", qty && acres > 0 ? json(roundTo(g->quantity / acres, 2)) : json(nullptr)},
              {"rate", qty && g->quantity != 0 ? json(wholeRupees(fromCents(g->amount) / g->quantity)) : json(nullptr)},
              {"perAcre", perAcre(g->amount, acres)}};
}

}  // namespace

json compareReport(db::Sql& sql, const std::string& farmId, const std::string& crop,
                   const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // Labels keep `farmSeasons` order. The later season defaults to the first label, and the earlier
  // one is `a`, else the season before when it was recorded, else the first other label.
  std::vector<std::string> labels;
  for (const auto& s : farmSeasons(sql, farmId))
    if (s["crop"] == crop) labels.push_back(s["season_label"].get<std::string>());
  if (labels.empty()) return json{{"seasons", json::array()}, {"a", nullptr}, {"b", nullptr}, {"result", nullptr}};
  auto has = [&](const std::string& l) { return std::find(labels.begin(), labels.end(), l) != labels.end(); };

  const std::string later = b.value_or(labels.front());
  std::optional<std::string> earlier = a;
  if (!earlier) {
    if (const std::string before = seasonBefore(later); before != later && has(before)) earlier = before;
    else
      for (const auto& l : labels)
        if (l != later) {
          earlier = l;
          break;
        }
  }
  const SeasonFigures fb = seasonFigures(sql, farmId, crop, later);
  // With only one season, `earlier` stays empty and side A is empty figures, so its per-acre
  // values are 0 and every change is null.
  const SeasonFigures fa = earlier ? seasonFigures(sql, farmId, crop, *earlier) : SeasonFigures{};
  const Cents ta = total(fa), tb = total(fb);

  json categories = json::array();
  const auto ca = byCategory(fa), cb = byCategory(fb);
  for (const auto& c : costCategories()) {
    // `at` after `count` because the maps are const; a category missing from a side counts as 0.
    const Cents va = ca.count(c.key) ? ca.at(c.key) : 0, vb = cb.count(c.key) ? cb.at(c.key) : 0;
    if (va == 0 && vb == 0) continue;
    const long long pa = perAcre(va, fa.acres), pb = perAcre(vb, fb.acres);
    categories.push_back({{"category", c.key}, {"a", pa}, {"b", pb}, {"aShare", share(va, ta)},
                          {"bShare", share(vb, tb)}, {"change", change(pa, pb)}});
  }

  json items = json::array();
  const auto ga = groups(fa), gb = groups(fb);
  std::set<GroupKey> keys;
  for (const auto& [k, _] : ga) keys.insert(k);
  for (const auto& [k, _] : gb) keys.insert(k);
  for (const auto& k : keys) {
    const ItemGroup* x = ga.count(k) ? &ga.at(k) : nullptr;
    const ItemGroup* y = gb.count(k) ? &gb.at(k) : nullptr;
    // The later season's spelling names the row when it has the item.
    const ItemGroup& named = y ? *y : *x;
    json sa = itemSide(x, fa.acres), sb = itemSide(y, fb.acres);
    json oldAtNew = nullptr;
    // Earlier quantity per acre priced at the later rate, which separates use from price. For
    // example, 50 kg/acre at 30 gives 1,500 against the later per-acre cost.
    if (sa.is_object() && sb.is_object() && sa["qtyPerAcre"].is_number() && sb["rate"].is_number())
      oldAtNew = wholeRupees(sa["qtyPerAcre"].get<double>() * sb["rate"].get<double>());
    items.push_back({{"category", named.category}, {"item", named.item}, {"unit", named.unit}, {"a", sa}, {"b", sb},
                     {"aQtyAtBRate", oldAtNew}});
  }

  auto yield = [](const SeasonFigures& f) {
    // Tonnes per acre at one decimal, null without acres.
    return f.acres > 0 ? json(roundTo(static_cast<double>(f.grams) / 1e6 / f.acres, 1)) : json(nullptr);
  };
  auto perTonne = [](const SeasonFigures& f, Cents t) {
    // Cost per tonne harvested, null when nothing was weighed.
    return f.grams > 0 ? json(wholeRupees(fromCents(t) / (static_cast<double>(f.grams) / 1e6))) : json(nullptr);
  };
  const long long pa = perAcre(ta, fa.acres), pb = perAcre(tb, fb.acres);
  json totals{{"a", pa},           {"b", pb},           {"change", change(pa, pb)},         {"yieldA", yield(fa)},
              {"yieldB", yield(fb)}, {"perTonneA", perTonne(fa, ta)}, {"perTonneB", perTonne(fb, tb)}};
  return json{{"seasons", labels},
              {"a", earlier ? json(*earlier) : json(nullptr)},
              {"b", later},
              {"result", {{"categories", categories}, {"items", items}, {"totals", totals}}}};
}

}  // namespace velmora::crops
