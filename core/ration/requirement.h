#pragma once
// What one head of a group needs a day: dry matter, energy (NEL for cattle,
// ME for buffalo), protein, six minerals. Figures are kept at full precision
// here and rounded only when answered.
#include <optional>

#include "core/ration/group.h"
#include "core/util/json.h"

namespace velmora::ration {

struct MineralNeed {
  double need = 0;  // g
  bool absorbed = true;  // else the need is on the total in the feed
};

struct Requirement {
  double dmi = 0;  // kg dry matter
  bool nel = true;  // energy unit NEL (cattle) or ME (buffalo)
  double energy = 0, maintenance = 0, milk = 0, pregnancy = 0, gain = 0;  // Mcal
  double cp = 0, cpPct = 0;  // g, % of dmi
  std::optional<double> mp;  // g; cattle only
  double cpNotMilk = 0, cpPerLitre = 0, energyPerLitre = 0;
  MineralNeed ca, p, mg, na, cl, k;
  double fcm = 0;
};

// `ndfPct`: the ration's NDF in % of dry matter (35 when it has no dry matter).
Requirement requirement(const Group& g, double ndfPct);
json toJson(const Requirement& r);

// Model constants the evaluation shares.
inline constexpr double kNelPerDe = 0.56;
inline constexpr double kMePerDe = 0.82;
// Days pregnant as the model counts them: the typed days, else the stage's.
double daysPregnant(const Group& g);
// Heat-stress intake fall of the species and weather.
double intakeFall(const Group& g);

}  // namespace velmora::ration
