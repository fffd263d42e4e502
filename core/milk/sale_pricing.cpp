#include "core/milk/sale_pricing.h"

#include <cmath>

namespace velmora::milk {

double priceRound(double v) {
  // The tiny lift keeps a product such as 14.3 × 200 / 13 that lands a hair
  // under a half (binary fractions) from rounding down.
  return std::floor((v + std::ldexp(1.0, -52)) * 100 + 0.5 + 1e-9) / 100;
}

double snfFromLactometer(double lr, double fat) { return priceRound(0.25 * lr + 0.22 * fat + 0.72); }

Solids solidsOf(const MilkTest& test, bool snfFromLr) {
  Solids s{test.fat, test.snf, std::nullopt};
  if (!s.snf && snfFromLr && test.lr && test.fat) s.snf = snfFromLactometer(*test.lr, *test.fat);
  if (s.fat && s.snf) s.ts = priceRound(*s.fat + *s.snf);
  return s;
}

std::variant<Priced, std::string> priceByCard(const RateCard& card, const MilkTest& test) {
  Priced p{0, solidsOf(test, true)};
  if (card.basis == "litre") {
    p.rate = priceRound(card.baseRate);
    return p;
  }
  if (!p.solids.fat || !p.solids.snf)
    return std::string("This buyer pays on fat and SNF: enter the fat and the SNF (or the lactometer reading).");
  const double fat = *p.solids.fat, snf = *p.solids.snf;
  if (card.basis == "ts") {
    p.rate = priceRound(card.baseRate * *p.solids.ts / card.standardTs);
    return p;
  }
  // fat_snf: a missing standard counts as the reading itself, a missing
  // rate per point as nothing.
  const double rate = card.baseRate + (fat - card.standardFat.value_or(fat)) * card.fatRate.value_or(0) +
                      (snf - card.standardSnf.value_or(snf)) * card.snfRate.value_or(0);
  p.rate = rate < 0 ? 0 : priceRound(rate);
  return p;
}

int cycleDays(const std::string& cycle) {
  if (cycle == "weekly") return 7;
  if (cycle == "fortnightly") return 15;
  return 30;
}

}  // namespace velmora::milk
