/*
 * Turns a list of feed lines into one head's daily totals and scores them against the group's
 * requirement. totalsOf sums each known feed's nutrients on a dry matter basis. evaluate then
 * builds the requirement from the resulting NDF share and makes one Bar per need, each with a
 * state from barState. It also fills in shares of dry matter, milk supported, water and money.
 * toJson rounds every figure for output and writes empty optionals as null. evaluate needs
 * totalsOf to run first, since the requirement, shares and money all read the totals.
 */
#include "core/ration/evaluation.h"

#include <algorithm>
#include <cmath>

#include "core/util/record_fields.h"

namespace velmora::ration {

using feed::Feed;
using feed::Kind;

namespace {

// Fraction of magnesium absorbed, falling as dietary potassium (kPct, % of dry matter) and the
// mineral share of magnesium rise. kPct is floored at 0.5 so the log stays defined, and the result
// is held between 0.1 and 0.5. Example: kPct 1.5 with no mineral Mg gives (44.1 − 5.42 × ln 15) /
// 100 ≈ 0.294.
double magnesiumAbsorption(double kPct, double mineralMg, double totalMg) {
  // Zero total magnesium would divide by zero, so the mineral share falls to 0 then.
  const double fromMinerals = totalMg > 0 ? mineralMg / totalMg * 100 : 0;
  const double a = (44.1 - 5.42 * std::log(std::max(0.5, kPct) * 10) - 0.08 * fromMinerals) / 100;
  return std::clamp(a, 0.1, 0.5);
}

// Looked up by the Weather value's position, so the table must keep the enum's order and one entry
// per value.
double airTemperature(Weather w) {
  static constexpr double t[] = {25, 33, 40};
  return t[static_cast<int>(w)];
}

// Chooses one of three formulas: milking and not cattle, milking cattle, or any non-milking group.
// Each result is floored at 0 so a light ration never gives negative litres.
double water(const Group& g, const Totals& t, const Shares& s) {
  const double temp = airTemperature(g.heat), m = g.milkLitres();
  if (g.milking() && !g.cattle()) {
    // Water already in the feed, kg: as-fed weight (dm over the dry matter fraction) less dry
    // matter. evaluate only calls this when dm > 0, so dmPct is non-zero. Example: 10 kg DM at 40
    // % gives 25 − 10 = 15 kg.
    const double inFeed = t.dm / (t.dmPct / 100) - t.dm;
    return std::max(0.0, -43.15 - 0.22 * inFeed + 0.99 * m + 1.44 * t.dm + 0.56 * (temp + 7) + 0.8 * t.dmPct);
  }
  if (g.milking()) {
    // Sodium and potassium shares are scaled by the same divisors used for dcad in evaluate.
    const double salts = (s.na / 0.023 + s.k / 0.039) * 10;
    return std::max(0.0, -91.1 + 2.93 * t.dm + 0.61 * t.dmPct + 0.062 * salts + 2.49 * s.cp + 0.76 * temp);
  }
  return std::max(0.0, 1.16 * t.dm + 0.23 * t.dmPct + 0.44 * temp + 0.061 * (temp - 16.4) * (temp - 16.4));
}

// pct is supplied over need; a need of zero or less gives pct 0, which barState reads as short for
// every key.
Bar makeBar(const char* key, const char* label, const char* unit, double supplied, double need, const Group& g,
            bool detail = false) {
  Bar b{key, label, unit, supplied, need, need > 0 ? supplied / need * 100 : 0, State::Ok, detail};
  b.state = barState(key, b.pct, g);
  return b;
}

double round1(double v) { return fields::roundPlaces(v, 1); }
// An empty optional is written as null rather than 0.
json orNull(const std::optional<double>& v, int places = 1) {
  return v ? json(fields::roundPlaces(*v, places)) : json(nullptr);
}

}  // namespace

// Linear search by key. Returns nullptr for an unknown key, and the pointer is valid only while
// this Evaluation's bars vector is unchanged.
const Bar* Evaluation::bar(const std::string& key) const {
  for (const auto& b : bars)
    if (b.key == key) return &b;
  return nullptr;
}

// Intake is banded on both sides: below 85 short, below 92 low, above 105 high, above 115 over,
// with both edges of the ok band inclusive.
State barState(const std::string& key, double pct, const Group& g) {
  if (key == "intake") {
    if (pct > 115) return State::Over;
    if (pct > 105) return State::High;
    if (pct < 85) return State::Short;
    if (pct < 92) return State::Low;
    return State::Ok;
  }
  // Energy and protein are short below 90 and low below 95. Up to 110 inclusive they are ok, up to
  // 125 high, and over beyond that.
  if (key == "energy" || key == "protein") {
    if (pct < 90) return State::Short;
    if (pct < 95) return State::Low;
    // Checked before the ok band, so a non-milking group's energy at 121 % is over while its
    // protein at 121 % is only high.
    if (key == "energy" && !g.milking() && pct > 120) return State::Over;
    if (pct <= 110) return State::Ok;
    if (pct <= 125) return State::High;
    return State::Over;
  }
  // Every other key can only be short or low, so a mineral supplied far above need stays ok.
  if (pct < 90) return State::Short;
  if (pct < 95) return State::Low;
  return State::Ok;
}

// The array follows the enum's order Short, Low, Ok, High, Over.
std::string_view stateName(State s) {
  static constexpr const char* names[] = {"short", "low", "ok", "high", "over"};
  return names[static_cast<int>(s)];
}

// A line whose feed is not in the list, or whose kg is zero, negative or NaN, is skipped entirely.
// It adds to neither weight nor cost and is not listed as unpriced.
Totals totalsOf(const std::vector<Line>& lines, const feed::FeedList& feeds) {
  Totals t;
  double mineralMg = 0;
  for (const Line& l : lines) {
    const Feed* f = feeds.find(l.feed);
    if (!f || !(l.kg > 0)) continue;
    // Dry matter of the line in kg: as-fed kg times the feed's dry matter %. Example: 28 kg silage
    // at 30 % gives 8.4 kg.
    const double x = l.kg * f->dm / 100;
    t.asFed += l.kg;
    t.dm += x;
    if (f->forage) {
      t.forageDm += x;
      t.forageNdf += x * f->ndf / 100;
    }
    t.ndf += x * f->ndf / 100;
    t.starch += x * f->starch / 100;
    t.fat += x * f->fat / 100;
    // Feed percentages of dry matter times 10 give grams per kg. So x kg DM at 16 % crude protein
    // adds 160x g.
    t.cp += x * f->cp * 10;
    // The degradable part is what remains of crude protein after the feed's rup %.
    t.rdp += x * f->cp * 10 * (1 - f->rup / 100);
    t.de += x * f->de;
    t.s += x * f->s * 10;
    t.ca.total += x * f->ca * 10;
    t.p.total += x * f->p * 10;
    t.mg.total += x * f->mg * 10;
    t.k.total += x * f->k * 10;
    t.na.total += x * f->na * 10;
    t.cl.total += x * f->cl * 10;
    t.ca.absorbed += x * f->ca * 10 * f->caAbs;
    // Calcium uses the feed's own caAbs fraction. Phosphorus uses one of two fixed fractions,
    // chosen by inorganicP.
    t.p.absorbed += x * f->p * 10 * (f->inorganicP ? 0.84 : 0.68);
    // Magnesium from mineral-kind feeds is tallied apart to feed the absorption formula after the
    // loop.
    if (f->kind == Kind::Mineral) mineralMg += x * f->mg * 10;
    // Price is per as-fed kg grossed up by the feed's shrink %: 28 kg at 22 with 12 % shrink costs
    // 28 × 22 / 0.88 = 700. A feed without a price adds no cost and its key is listed in unpriced.
    if (f->price) t.cost += l.kg * *f->price / (1 - f->shrink / 100);
    else t.unpriced.push_back(f->key);
  }
  t.dmPct = t.asFed > 0 ? t.dm / t.asFed * 100 : 0;
  // Potassium as % of dry matter (g / kg DM / 10), or 0 without dry matter.
  const double kPct = t.dm > 0 ? t.k.total / t.dm / 10 : 0;
  // Magnesium absorption depends on the whole ration's potassium and mineral share, so it is set
  // after the loop rather than per feed.
  t.mg.absorbed = t.mg.total > 0 ? t.mg.total * magnesiumAbsorption(kPct, mineralMg, t.mg.total) : 0;
  // Sodium and potassium count as fully absorbed and chloride as 92 %.
  t.na.absorbed = t.na.total;
  t.k.absorbed = t.k.total;
  t.cl.absorbed = t.cl.total * 0.92;
  return t;
}

Evaluation evaluate(const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds) {
  Evaluation e;
  e.totals = totalsOf(lines, feeds);
  const Totals& t = e.totals;
  // With no dry matter, 35 % NDF is assumed so requirement still gets a value.
  const double ndfPct = t.dm > 0 ? t.ndf / t.dm * 100 : 35;
  e.req = requirement(g, ndfPct);
  const Requirement& r = e.req;
  // Supplied energy uses one of two conversion factors on de, chosen by whether the requirement is
  // on an NEL basis.
  e.energy = t.de * (r.nel ? kNelPerDe : kMePerDe);

  // A mineral bar compares absorbed grams when its need is set on an absorbed basis, otherwise
  // total grams.
  auto onBasis = [](const MineralTotal& m, const MineralNeed& n) { return n.absorbed ? m.absorbed : m.total; };
  // Bar order is fixed, with intake first. The last four minerals are marked detail.
  e.bars = {makeBar("intake", "Dry matter", "kg", t.dm, r.dmi, g),
            makeBar("energy", "Energy", "Mcal", e.energy, r.energy, g),
            makeBar("protein", "Protein", "g", t.cp, r.cp, g),
            makeBar("ca", "Calcium", "g", onBasis(t.ca, r.ca), r.ca.need, g),
            makeBar("p", "Phosphorus", "g", onBasis(t.p, r.p), r.p.need, g),
            makeBar("mg", "Magnesium", "g", onBasis(t.mg, r.mg), r.mg.need, g, true),
            makeBar("na", "Sodium", "g", onBasis(t.na, r.na), r.na.need, g, true),
            makeBar("cl", "Chloride", "g", onBasis(t.cl, r.cl), r.cl.need, g, true),
            makeBar("k", "Potassium", "g", onBasis(t.k, r.k), r.k.need, g, true)};

  if (g.milking()) {
    // Milk the energy supports: supply left after the non-milk needs (r.energy − r.milk), divided
    // by energy per litre and floored at 0. Example: 30 Mcal supplied, 14 of 28 needed for milk,
    // 0.7 per litre: (30 − 14) / 0.7 ≈ 22.9 L.
    if (r.energyPerLitre > 0) e.milkByEnergy = std::max(0.0, (e.energy - (r.energy - r.milk)) / r.energyPerLitre);
    if (r.cpPerLitre > 0) e.milkByProtein = std::max(0.0, (t.cp - r.cpNotMilk) / r.cpPerLitre);
  }
  // Shares, DCAD, feed efficiency and water are all per kg of dry matter, so they stay zero or
  // unset when there is none.
  if (t.dm > 0) {
    Shares& s = e.pct;
    // g10 turns grams into % of dry matter (g / kg DM / 10); kg100 turns kg into %.
    auto g10 = [&](double grams) { return grams / t.dm / 10; };
    auto kg100 = [&](double kg) { return kg / t.dm * 100; };
    s.cp = g10(t.cp);
    s.rdp = g10(t.rdp);
    s.s = g10(t.s);
    s.ca = g10(t.ca.total);
    s.p = g10(t.p.total);
    s.mg = g10(t.mg.total);
    s.k = g10(t.k.total);
    s.na = g10(t.na.total);
    s.cl = g10(t.cl.total);
    s.ndf = kg100(t.ndf);
    s.forageNdf = kg100(t.forageNdf);
    s.starch = kg100(t.starch);
    s.fat = kg100(t.fat);
    s.forage = kg100(t.forageDm);
    // Each share is divided by a fixed per-element factor, chloride and sulphur are subtracted,
    // and the ×10 applies to the whole sum.
    e.dcad = (s.k / 0.039 + s.na / 0.023 - s.cl / 0.0355 - s.s / 0.016) * 10;
    if (g.milking()) e.feedEfficiency = r.fcm / t.dm;
    e.waterLitres = water(g, t, s);
  }
  // Left unset when the ration has no phosphorus, avoiding a division by zero.
  if (t.p.total > 0) e.caToP = t.ca.total / t.p.total;

  // Each ratio below is set only when its divisor is positive, otherwise its optional stays empty.
  // complete is false once any counted feed lacks a price, since such feeds add nothing to cost.
  Money& m = e.money;
  const double milk = g.milkLitres();
  m.cost = t.cost;
  m.income = milk * g.milkPrice;
  m.iofc = m.income - m.cost;
  if (m.income > 0) m.feedShare = m.cost / m.income * 100;
  if (milk > 0) m.perLitre = m.cost / milk;
  if (t.dm > 0) m.perKgDm = m.cost / t.dm;
  if (g.milkPrice > 0) m.breakEven = m.cost / g.milkPrice;
  m.complete = t.unpriced.empty();
  return e;
}

// Masses in kg are rounded to two places, protein grams and dcad to whole numbers, and most other
// figures to one place.
json toJson(const Evaluation& e) {
  const Totals& t = e.totals;
  auto mineral = [](const MineralTotal& m) { return json{{"total", round1(m.total)}, {"absorbed", round1(m.absorbed)}}; };
  json totals = {{"asFed", fields::roundPlaces(t.asFed, 2)}, {"dm", fields::roundPlaces(t.dm, 2)},
                 {"dmPct", round1(t.dmPct)},       {"forageDm", fields::roundPlaces(t.forageDm, 2)},
                 {"ndf", fields::roundPlaces(t.ndf, 2)}, {"forageNdf", fields::roundPlaces(t.forageNdf, 2)},
                 {"starch", fields::roundPlaces(t.starch, 2)}, {"fat", fields::roundPlaces(t.fat, 2)},
                 {"cp", std::round(t.cp)},         {"rdp", std::round(t.rdp)},
                 {"de", fields::roundPlaces(t.de, 2)}, {"s", round1(t.s)},
                 {"cost", fields::roundPlaces(t.cost, 2)}, {"unpriced", t.unpriced},
                 {"ca", mineral(t.ca)}, {"p", mineral(t.p)}, {"mg", mineral(t.mg)},
                 {"na", mineral(t.na)}, {"cl", mineral(t.cl)}, {"k", mineral(t.k)}};
  json bars = json::array();
  for (const Bar& b : e.bars)
    bars.push_back(json{{"key", b.key}, {"label", b.label}, {"supplied", round1(b.supplied)}, {"need", round1(b.need)},
                        {"unit", b.unit}, {"pct", round1(b.pct)}, {"state", std::string(stateName(b.state))},
                        {"detail", b.detail}});
  const Shares& s = e.pct;
  json pct = {{"cp", round1(s.cp)},         {"rdp", round1(s.rdp)},     {"s", fields::roundPlaces(s.s, 2)},
              {"ca", fields::roundPlaces(s.ca, 2)}, {"p", fields::roundPlaces(s.p, 2)},
              {"mg", fields::roundPlaces(s.mg, 2)}, {"k", fields::roundPlaces(s.k, 2)},
              {"na", fields::roundPlaces(s.na, 2)}, {"cl", fields::roundPlaces(s.cl, 2)},
              {"ndf", round1(s.ndf)},       {"forageNdf", round1(s.forageNdf)}, {"starch", round1(s.starch)},
              {"fat", round1(s.fat)},       {"forage", round1(s.forage)}};
  const Money& m = e.money;
  json money = {{"cost", fields::roundPlaces(m.cost, 2)}, {"income", fields::roundPlaces(m.income, 2)},
                {"iofc", fields::roundPlaces(m.iofc, 2)}, {"feedShare", orNull(m.feedShare)},
                {"perLitre", orNull(m.perLitre, 2)},       {"perKgDm", orNull(m.perKgDm, 2)},
                {"breakEven", orNull(m.breakEven)},        {"complete", m.complete}};
  return json{{"req", toJson(e.req)},
              {"totals", totals},
              {"bars", bars},
              {"milkByEnergy", orNull(e.milkByEnergy)},
              {"milkByProtein", orNull(e.milkByProtein)},
              {"energy", round1(e.energy)},
              {"pct", pct},
              {"caToP", orNull(e.caToP, 2)},
              {"dcad", std::round(e.dcad)},
              {"feedEfficiency", orNull(e.feedEfficiency, 2)},
              {"waterLitres", orNull(e.waterLitres)},
              {"money", money}};
}

}  // namespace velmora::ration
