/*
 * Finds the cheapest ration as a linear program whose variables are kg of dry matter per head a
 * day, each costed per kg of dry matter. suggestModel gathers the candidate feeds, which are the
 * present lines plus the extra keys. It refuses in words when there are fewer than two or when a
 * variable feed has no price. Otherwise it adds one row per need from needRows, then one cap row
 * per feed. suggest evaluates the present lines and solves. On failure it re-solves without each
 * need row in turn to name the one that blocks. On success it rounds the solution to kg as fed,
 * evaluates it, and may still refuse when it saves too little.
 */
#include "core/ration/suggest.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/util/record_fields.h"

namespace velmora::ration {

using feed::Feed;
using feed::Kind;

namespace {

// Fixed feeds keep their present amount. They are every additive except urea, plus
// mineral_mixture. They need no price and are pinned by an equality cap.
bool isFixed(const Feed& f) { return (f.kind == Kind::Additive && f.key != "urea") || f.key == "mineral_mixture"; }
bool isMineral(const Feed& f) { return f.kind == Kind::Mineral; }

// Share of the ration's dry matter a feed may take when it sets none itself.
double shareLimit(const Feed& f) {
  // Values are percent of the ration's dry matter; a feed's own limit takes precedence over the
  // defaults by kind.
  if (f.limit.pctDm) return *f.limit.pctDm;
  if (f.key == "salt") return 0.8;
  if (f.kind == Kind::Mineral) return 1.2;
  if (f.kind == Kind::Fat) return 3;
  if (f.forage) return 70;
  return 35;
}

// One row of the needs table: its bounds, its words, and each feed's
// coefficient per kg of dry matter.
struct NeedRow {
  const char* name;
  // A row with only an upper bound is a ceiling, and one with only a lower bound is a floor.
  std::optional<double> lower, upper;
  const char* words;
  std::function<double(const Feed&)> coef;
  // A share row has coefficients of (feed value minus limit), so a bound of 0 holds the
  // dry-matter-weighted average of the mix at the limit. Minerals get no coefficient there, so
  // their weight does not count in the average.
  bool share = false;  // a share limit: minerals take no part
};

// Intake is held between 95% and 102% of the predicted dmi, and energy, protein and minerals get
// 2% headroom. The order of rows matters, because suggest names the first row in this order whose
// removal makes the model solvable.
std::vector<NeedRow> needRows(const Group& g, const Requirement& r, const std::vector<const Feed*>& feeds) {
  const double energyPerDe = r.nel ? kNelPerDe : kMePerDe;
  // The calcium and phosphorus rows appear only when some candidate is of mineral kind, and sodium
  // only when salt is also among them.
  const bool anyMineral = std::any_of(feeds.begin(), feeds.end(), [](auto* f) { return isMineral(*f); });
  const bool salt = std::any_of(feeds.begin(), feeds.end(), [](auto* f) { return f->key == "salt"; });
  std::vector<NeedRow> rows;
  rows.push_back({"intake", 0.95 * r.dmi, 1.02 * r.dmi, "the animals cannot eat enough of these feeds",
                  [](const Feed& f) { return isMineral(f) ? 0.0 : 1.0; }});
  rows.push_back({"energy", 1.02 * r.energy, std::nullopt,
                  "these feeds cannot supply enough energy at this intake; add a grain, a richer forage or bypass fat",
                  [=](const Feed& f) { return f.de * energyPerDe; }});
  rows.push_back({"protein", 1.02 * r.cp, std::nullopt,
                  "these feeds cannot supply enough protein; add a protein cake or meal",
                  [](const Feed& f) { return f.cp * 10; }});
  // The coefficient is fat less 5.5, so an upper bound of 0 keeps the mix's fat at or below 5.5%
  // of dry matter.
  rows.push_back({"fat", std::nullopt, 0.0, "fat goes over the limit", [](const Feed& f) { return f.fat - 5.5; }, true});
  // NDF in kg may not exceed 1.3% of body weight; e.g. a 500 kg animal gets at most 6.5 kg.
  rows.push_back({"fibre_intake", std::nullopt, 0.013 * g.bw, "the ration is too bulky for the animal",
                  [](const Feed& f) { return f.ndf / 100; }});
  if (!g.milking())
    rows.push_back({"energy_max", std::nullopt, 1.12 * r.energy,
                    "meeting protein gives dry animals too much energy; add straw or hay to dilute it, or a cake with "
                    "more protein",
                    [=](const Feed& f) { return f.de * energyPerDe; }});
  // 100 / dm turns kg of dry matter back into kg as fed, so green fodder as fed stays under 10% of
  // body weight. A green feed with no dm counts nothing.
  rows.push_back({"green", std::nullopt, 0.1 * g.bw, "more green fodder than an animal eats in a day",
                  [](const Feed& f) { return f.kind == Kind::Green && f.dm > 0 ? 100 / f.dm : 0.0; }});
  if (anyMineral) {
    // Calcium is counted through each feed's caAbs unless the need is on the total basis (milking
    // buffalo). Phosphorus is counted at 0.84 for inorganic sources and 0.68 otherwise.
    const bool caTotal = !r.ca.absorbed, pTotal = !r.p.absorbed;
    rows.push_back({"calcium", 1.02 * r.ca.need, std::nullopt, "calcium cannot be met; add limestone or DCP",
                    [=](const Feed& f) { return f.ca * 10 * (caTotal ? 1 : f.caAbs); }});
    rows.push_back({"phosphorus", 1.02 * r.p.need, std::nullopt, "phosphorus cannot be met; add DCP or mineral mixture",
                    [=](const Feed& f) { return f.p * 10 * (pTotal ? 1 : f.inorganicP ? 0.84 : 0.68); }});
    if (salt)
      rows.push_back({"sodium", 1.02 * r.na.need, std::nullopt, "sodium cannot be met; allow more salt",
                      [](const Feed& f) { return f.na * 10; }});
  }
  if (g.milking()) {
    // least is the NDF floor of the mix: 28% for cattle and 33% for buffalo. The share rows below
    // also set forage NDF at least 19, starch at most 26, forage at least 45% and straw at most
    // 20%.
    const double least = g.cattle() ? 28 : 33;
    rows.push_back({"forage_fibre", 0.0, std::nullopt,
                    "there is not enough forage fibre to keep the rumen safe; add fodder, silage or straw",
                    [](const Feed& f) { return (f.forage ? f.ndf : 0) - 19; }, true});
    rows.push_back({"fibre", 0.0, std::nullopt, "total fibre falls too low",
                    [=](const Feed& f) { return f.ndf - least; }, true});
    rows.push_back({"starch", std::nullopt, 0.0, "starch goes over the safe limit",
                    [](const Feed& f) { return f.starch - 26; }, true});
    rows.push_back({"forage", 0.0, std::nullopt, "forage falls under 45% of the ration",
                    [](const Feed& f) { return (f.forage ? 100 : 0) - 45.0; }, true});
    rows.push_back({"straw", std::nullopt, 0.0, "more straw than milking animals will eat",
                    [](const Feed& f) { return (f.kind == Kind::Straw ? 100 : 0) - 20.0; }, true});
    if (g.cattle())
      rows.push_back({"rumen_protein", 0.0, std::nullopt, "too little protein breaks down in the rumen",
                      [](const Feed& f) { return f.cp * (1 - f.rup / 100) - 8.5; }, true});
  } else {
    // Dry groups need forage to be at least 85% of dry matter when far off and 75% when close-up.
    const double least = g.cls == Stage::DryFar ? 85 : 75;
    rows.push_back({"forage", 0.0, std::nullopt, "forage falls too low for dry animals",
                    [=](const Feed& f) { return (f.forage ? 100 : 0) - least; }, true});
  }
  return rows;
}

// The refusal keeps the evaluation of the present lines, so the caller can still show it.
Suggestion refused(std::string reason, const Evaluation& before) {
  Suggestion s;
  s.reason = std::move(reason);
  s.before = before;
  return s;
}

std::string namesOf(const std::vector<const Feed*>& feeds) {
  std::string out;
  for (const Feed* f : feeds) out += (out.empty() ? "" : ", ") + f->name;
  return out;
}

// Short and Low fail; any other state passes. The evaluation must hold a bar for key.
bool meets(const Evaluation& e, const char* key) {
  const State s = e.bar(key)->state;
  return s != State::Short && s != State::Low;
}

}  // namespace

// E.g. maize silage at 12.26 kg: 12.26 / 0.5 = 24.52, which rounds to 25 and gives 12.5.
double roundToStep(const Feed& f, double kg) {
  const double step = f.forage                                         ? 0.5
                      : f.kind == Kind::Mineral || f.kind == Kind::Additive ? 0.01
                      : f.kind == Kind::Fat                                 ? 0.05
                                                                            : 0.1;
  return fields::roundPlaces(std::round(kg / step) * step, 2);
}

// Only keys the feed list knows become candidates, each once. Present lines with kg above zero
// come first and extra keys after, and that order fixes the order of the variables and the caps.
SuggestModel suggestModel(const Group& g, const std::vector<Line>& lines, const std::vector<std::string>& extra,
                          const feed::FeedList& feeds, const Evaluation& before) {
  SuggestModel m;
  std::vector<std::pair<const Feed*, double>> candidates;  // feed, present kg
  auto add = [&](const std::string& key, double kg) {
    const Feed* f = feeds.find(key);
    if (!f) return;
    for (auto& [c, present] : candidates)
      if (c->key == key) return;
    candidates.push_back({f, kg});
  };
  for (const Line& l : lines)
    if (l.kg > 0) add(l.feed, 0);
  // A second pass sums every positive line of the same feed, so duplicate lines add up into one
  // present amount.
  for (const Line& l : lines)
    for (auto& [c, present] : candidates)
      if (c->key == l.feed && l.kg > 0) present += l.kg;
  for (const std::string& key : extra) add(key, 0);
  if (candidates.size() < 2) {
    m.refusal = "Add at least two feeds first.";
    return m;
  }
  // Fixed feeds are left out of the price check because their amount is pinned.
  std::vector<const Feed*> unpriced;
  for (auto& [f, kg] : candidates)
    if (!isFixed(*f) && !f->price) unpriced.push_back(f);
  if (!unpriced.empty()) {
    m.refusal = "Enter a price for " + namesOf(unpriced) + " first.";
    return m;
  }
  for (auto& [f, kg] : candidates) m.feeds.push_back(f);

  // One variable per candidate: its kg of dry matter a head a day, costed
  // by what a kg of its dry matter costs at the manger.
  for (const Feed* f : m.feeds) m.lp.vars.push_back({f->key, feed::costPerKgDm(*f).value_or(0), {}});
  // The bounds come from the evaluation of the present lines, so its intake prediction sizes every
  // row.
  const Requirement& r = before.req;
  // words gets one entry per row, so index i in words names row i of the model, which is what the
  // scan in suggest relies on.
  for (const NeedRow& row : needRows(g, r, m.feeds)) {
    const int at = m.lp.addRow(row.name, row.lower, row.upper);
    m.words.push_back(row.words);
    for (std::size_t j = 0; j < m.feeds.size(); ++j)
      if (!(row.share && isMineral(*m.feeds[j]))) m.lp.vars[j].coef.push_back({at, row.coef(*m.feeds[j])});
  }
  // Caps come after every need row and get empty words, so suggest never names them. A fixed feed
  // is pinned to its present dry matter (e.g. 0.15 kg at 90% dm is 0.135 kg). Any other feed is
  // capped at its share of dmi, and also at its kg-a-day limit turned into dry matter when one is
  // set.
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    const auto& [f, present] = candidates[j];
    if (isFixed(*f)) {
      const double fixedDm = present * f->dm / 100;
      m.lp.vars[j].coef.push_back({m.lp.addRow("cap:" + f->key, fixedDm, fixedDm), 1});
    } else {
      double most = shareLimit(*f) / 100 * r.dmi;
      if (f->limit.kgDay) most = std::min(most, *f->limit.kgDay * f->dm / 100);
      m.lp.vars[j].coef.push_back({m.lp.addRow("cap:" + f->key, std::nullopt, most), 1});
    }
    m.words.push_back("");
  }
  return m;
}

Suggestion suggest(const Group& g, const std::vector<Line>& lines, const std::vector<std::string>& extra,
                   const feed::FeedList& feeds) {
  const Evaluation before = evaluate(g, lines, feeds);
  SuggestModel m = suggestModel(g, lines, extra, feeds, before);
  if (!m.refusal.empty()) return refused(m.refusal, before);

  LpResult best = solve(m.lp);
  if (best.status != LpStatus::Optimal) {
    // Need rows are tried in table order, and each costs one more solve. The first row whose
    // removal gives an optimum is named. When no single removal helps, the general message is
    // returned.
    for (std::size_t i = 0; i < m.words.size(); ++i) {
      if (m.words[i].empty()) continue;
      if (solve(m.lp.without(static_cast<int>(i))).status == LpStatus::Optimal)
        return refused("No ration from these feeds fits: " + m.words[i] + ".", before);
    }
    return refused(
        "No ration from these feeds meets every need. Add a feed that supplies what is short (see the warnings) and "
        "try again.",
        before);
  }

  Suggestion s;
  for (std::size_t j = 0; j < m.feeds.size(); ++j) {
    const Feed& f = *m.feeds[j];
    // The `!(x > 0)` form also skips NaN; feeds without dry matter are skipped too. Dry matter is
    // turned back into kg as fed, e.g. 3 kg at 30% dm is 10 kg, and lines that round to zero are
    // dropped.
    if (!(best.values[j] > 0) || !(f.dm > 0)) continue;
    const double kg = roundToStep(f, best.values[j] / (f.dm / 100));
    if (kg > 0) s.lines.push_back({f.key, kg});
  }
  s.before = before;
  s.after = evaluate(g, s.lines, feeds);
  // The refusal applies only when the present ration meets energy, protein, calcium and phosphorus
  // and its cost is complete. E.g. a before cost of 100 and an after cost of 99.6 is refused; 99.4
  // is returned.
  const bool presentMeets = meets(before, "energy") && meets(before, "protein") && meets(before, "ca") && meets(before, "p");
  if (presentMeets && before.money.complete && s.after->money.cost >= 0.995 * before.money.cost)
    return refused("This ration is already about as cheap as these feeds and prices allow.", before);
  s.ok = true;
  return s;
}

json toJson(const Suggestion& s) {
  if (!s.ok) return json{{"ok", false}, {"reason", s.reason}};
  return json{{"ok", true}, {"lines", toJson(s.lines)}, {"before", toJson(*s.before)}, {"after", toJson(*s.after)}};
}

}  // namespace velmora::ration
