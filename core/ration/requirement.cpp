/*
 * Computes what one head of a group needs a day, choosing between two models by species: cattle,
 * with energy in NEL, and otherwise buffalo, with energy in ME. Both get intake from
 * dryMatterIntake, which applies the heat-stress intake fall, and both fill the six minerals
 * through minerals. When milking, buffalo then replace calcium and phosphorus with figures on the
 * total basis. requirement adds crude protein as a share of intake, and toJson rounds the figures
 * for the answer. daysPregnant and intakeFall are exported so the evaluation works from the same
 * figures.
 */
#include "core/ration/requirement.h"

#include <algorithm>
#include <cmath>

#include "core/util/record_fields.h"

namespace velmora::ration {

namespace {

constexpr double kMcalMePerKgTdn = 3.615;
constexpr double kLactose = 4.85;

// The heat level's enum value indexes the table, so it must be 0, 1 or 2; e.g. cattle at level 1
// get maintenance raised by 10%.
double maintenanceRise(const Group& g) {
  static constexpr double cattle[] = {0, 0.10, 0.20}, buffalo[] = {0, 0.07, 0.10};
  return (g.cattle() ? cattle : buffalo)[static_cast<int>(g.heat)];
}

// With a protein percentage entered (above zero), the three-term formula is used; otherwise the
// one on fat alone. E.g. fat 4 with no protein gives 0.36 + 0.0969 * 4 = 0.7476 per kg.
double milkNelPerKg(const Group& g) {
  if (g.proteinPct > 0) return 0.0929 * g.fatPct + 0.0585 * g.proteinPct + 0.0395 * kLactose;
  return 0.36 + 0.0969 * g.fatPct;
}

// Dry stages take a flat share of body weight. Milking buffalo take 2.5% of weight plus 0.1 kg a
// litre, capped at 3.2% of weight. Milking cattle use the formula below. Every branch is scaled by
// f. E.g. a 500 kg buffalo giving 10 litres: min(12.5 + 1, 16) = 13.5 kg before the fall.
double dryMatterIntake(const Group& g) {
  const double f = 1 - intakeFall(g), bw = g.bw, m = g.milkLitres();
  switch (g.cls) {
    case Stage::DryFar: return bw * (g.cattle() ? 0.0198 : 0.02) * f;
    case Stage::DryClose: return bw * 0.018 * f;
    case Stage::Milking: break;
  }
  if (!g.cattle()) return std::min(0.025 * bw + 0.1 * m, 0.032 * bw) * f;
  // n is clamped to 0..1 and weights two sets of coefficients; e is the milk's energy. lag lowers
  // intake early in lactation and fades with days in milk, which are floored at 1. The result is
  // capped at 4% of body weight.
  const double n = std::clamp(g.older, 0.0, 1.0), e = m * milkNelPerKg(g);
  const double base = 3.7 + 5.7 * n + 0.305 * e + 0.022 * bw + (-0.689 - 1.87 * n) * g.bcs;
  const double lag = 1 - (0.212 + 0.136 * n) * std::exp(-0.053 * std::max(1.0, g.dim));
  return std::min(base * lag, 0.04 * bw) * f;
}

// Growth of the gravid uterus, kg a day (cattle).
double uterusGrowth(const Group& g, double d) {
  // Zero before day 190; days past 280 are held at 280, so the exponent is zero from then on.
  if (d < 190) return 0;
  const double dd = std::min(d, 280.0), k = 0.0243 - 0.0000245 * dd, w = 0.063 * g.bw;
  return k * 1.816 * w * std::exp(-k * (280 - dd));
}

// Calcium to chloride on the absorbed basis, shared by cattle and buffalo
// (buffalo replace calcium and phosphorus with their own when milking).
void minerals(const Group& g, double dmi, double d, Requirement& r) {
  // Negative gain counts as none here, and protein falls back to 3.3% when not entered. Each fetal
  // term applies only past day 190 and is the difference of one curve at d and at d - 1, i.e. one
  // day's increase, scaled by body weight over 715.
  const double m = g.milkLitres(), gp = std::max(0.0, g.gain), a = g.bw / 715;
  const double pr = g.proteinPct > 0 ? g.proteinPct : 3.3;
  const bool late = d > 190;
  auto fetal = [&](double x, double y, double z) {
    if (!late) return 0.0;
    return a * (x * std::exp((y - z * d) * d) - x * std::exp((y - z * (d - 1)) * (d - 1)));
  };
  r.ca = {0.9 * dmi + m * (0.295 + 0.239 * pr) + 9.83 * gp + fetal(0.0245, 0.05581, 0.00007), true};
  r.p = {0.0006 * g.bw + 1.0 * dmi + m * (0.48 + 0.13 * pr) + 5.835 * gp + fetal(0.02743, 0.05527, 0.000075), true};
  r.mg = {0.0007 * g.bw + 0.3 * dmi + 0.11 * m + 0.45 * gp + (late ? 0.3 * a : 0), true};
  r.na = {1.45 * dmi + 0.4 * m + 1.4 * gp + (late ? 1.4 * a : 0), true};
  r.cl = {1.11 * dmi + 1.0 * m + 1.0 * gp + (late ? 1.0 * a : 0), true};
  r.k = {(g.milking() ? 0.2 : 0.07) * g.bw + 2.5 * dmi + 1.5 * m + 2.5 * gp + (late ? 1.03 * a : 0), true};
}

Requirement cattle(const Group& g, double t) {
  Requirement r;
  r.nel = true;
  // Energy is the sum of four parts. Gain is costed at 5.5 a kg when positive and 4.6 when
  // negative, so weight loss lowers the total.
  const double m = g.milkLitres(), d = daysPregnant(g), gu = uterusGrowth(g, d), nelKg = milkNelPerKg(g);
  r.dmi = dryMatterIntake(g);
  r.maintenance = g.maint * std::pow(g.bw, 0.75) * (1 + maintenanceRise(g));
  r.milk = m * nelKg;
  r.pregnancy = gu * 0.95 / 0.14 * 0.66;
  r.gain = g.gain >= 0 ? 5.5 * g.gain : 4.6 * g.gain;
  r.energy = r.maintenance + r.milk + r.pregnancy + r.gain;
  // mpo is the MP need apart from milk, and each litre adds p1; with protein 3.3, p1 = 1000 * 3.3
  // / 100 / 0.69 ≈ 47.8 g. CP is the larger of MP / 0.65 and a floor percentage of intake (13.5
  // close-up dry, else 12); the floor is multiplied by 10 to give grams from % of kg.
  const double pr = g.proteinPct > 0 ? g.proteinPct : 3.3;
  const double p1 = 1000 * pr / 100 / 0.69;
  const double mpo = 0.2 * std::pow(g.bw, 0.6) * 0.86 / 0.69 + 0.053 * g.bw * 6.25 +
                     (12 + 0.12 * t) * r.dmi * 0.73 / 0.69 + gu * 0.123 * 1000 * 0.86 / 0.33;
  r.mp = mpo + m * p1;
  const double minPct = g.cls == Stage::DryClose ? 13.5 : 12;
  r.cp = std::max(*r.mp / 0.65, minPct * r.dmi * 10);
  r.cpNotMilk = mpo / 0.65;
  r.cpPerLitre = p1 / 0.65;
  r.energyPerLitre = nelKg;
  minerals(g, r.dmi, d, r);
  r.fcm = 0.4 * m + g.fatPct / 100 * 15 * m;
  return r;
}

Requirement buffalo(const Group& g) {
  Requirement r;
  r.nel = false;
  const double m = g.milkLitres(), d = daysPregnant(g);
  r.dmi = dryMatterIntake(g);
  // Maintenance is scaled by kMcalMePerKgTdn / 1000, as are the milk and energy-per-litre terms
  // below.
  r.maintenance = 35.3 * std::pow(g.bw, 0.75) * (1 + maintenanceRise(g)) * kMcalMePerKgTdn / 1000;
  minerals(g, r.dmi, d, r);
  // For dry buffalo, energy is intake times a fixed density but never less than maintenance, and
  // everything above maintenance is booked as pregnancy. milk and gain stay zero.
  if (!g.milking()) {
    const double density = (g.cls == Stage::DryClose ? 0.606 : 0.55) * kMcalMePerKgTdn;
    r.energy = std::max(r.dmi * density, r.maintenance);
    r.pregnancy = r.energy - r.maintenance;
    r.cp = (g.cls == Stage::DryClose ? 13 : 11) * r.dmi * 10;
    r.cpNotMilk = r.cp;
  } else {
    // mb weights the litres by fat. q is mb per litre, and it is zero when there is no milk, so
    // the per-litre figures never divide by zero.
    const double mb = 0.308 * m + g.fatPct / 100 * 11.54 * m, q = m > 0 ? mb / m : 0;
    r.milk = 406 * mb * kMcalMePerKgTdn / 1000;
    r.gain = 1.97 * g.gain * kMcalMePerKgTdn;
    r.energy = r.maintenance + r.milk + r.gain;
    const double pm = 5.43 * std::pow(g.bw, 0.75);
    // The CP floor in % of intake rises from 11 at 4 litres to 13 at 12 litres, then by 0.25 a
    // litre up to 16. E.g. 8 litres: 11 + 2 * 0.5 = 12%.
    const double minPct = m <= 12 ? 11 + 2 * std::clamp((m - 4) / 8, 0.0, 1.0) : 13 + std::min(3.0, (m - 12) * 0.25);
    r.cp = std::max(pm + 90 * mb, minPct * r.dmi * 10);
    r.cpNotMilk = pm;
    r.cpPerLitre = 90 * q;
    r.energyPerLitre = 406 * q * kMcalMePerKgTdn / 1000;
    const double mm = 0.4 + 15 * g.fatPct / 100;
    // These overwrite the absorbed-basis values that minerals set with total-basis ones.
    r.ca = {20 * g.bw / 450 + m * 3.2 * mm, false};
    r.p = {9 * g.bw / 450 + m * 1.8 * mm, false};
    r.fcm = 0.4 * m + g.fatPct / 100 * 15 * m;
  }
  return r;
}

double one(double v) { return fields::roundPlaces(v, 1); }

}  // namespace

// The same heat index as maintenanceRise: intake falls by 0, 5 or 10%.
double intakeFall(const Group& g) {
  static constexpr double falls[] = {0, 0.05, 0.10};
  return falls[static_cast<int>(g.heat)];
}

// Typed days take precedence. Otherwise far-off dry counts as 240 days and close-up as 10 days
// before term (270 cattle, 295 buffalo). A milking group with no typed days counts as not
// pregnant.
double daysPregnant(const Group& g) {
  if (g.pregDays > 0) return g.pregDays;
  if (g.cls == Stage::DryFar) return 240;
  if (g.cls == Stage::DryClose) return (g.cattle() ? 280 : 305) - 10;
  return 0;
}

// Grams over kg over 10 gives percent; zero intake gives 0 rather than dividing by zero. ndfPct
// reaches only the cattle model.
Requirement requirement(const Group& g, double ndfPct) {
  Requirement r = g.cattle() ? cattle(g, ndfPct) : buffalo(g);
  r.cpPct = r.dmi > 0 ? r.cp / r.dmi / 10 : 0;
  return r;
}

// Figures are rounded to one decimal, except cp and mp to whole grams and energyPerLitre to two.
// mp is null for buffalo, which never set it.
json toJson(const Requirement& r) {
  auto mineral = [](const MineralNeed& m) { return json{{"need", one(m.need)}, {"basis", m.absorbed ? "absorbed" : "total"}}; };
  json j = {{"dmi", one(r.dmi)},
            {"energyUnit", r.nel ? "NEL" : "ME"},
            {"energy", one(r.energy)},
            {"parts", {{"maintenance", one(r.maintenance)}, {"milk", one(r.milk)}, {"pregnancy", one(r.pregnancy)}, {"gain", one(r.gain)}}},
            {"cp", std::round(r.cp)},
            {"cpPct", one(r.cpPct)},
            {"cpNotMilk", one(r.cpNotMilk)},
            {"cpPerLitre", one(r.cpPerLitre)},
            {"energyPerLitre", fields::roundPlaces(r.energyPerLitre, 2)},
            {"ca", mineral(r.ca)},
            {"p", mineral(r.p)},
            {"mg", mineral(r.mg)},
            {"na", mineral(r.na)},
            {"cl", mineral(r.cl)},
            {"k", mineral(r.k)},
            {"fcm", one(r.fcm)}};
  j["mp"] = r.mp ? json(std::round(*r.mp)) : json(nullptr);
  return j;
}

}  // namespace velmora::ration
