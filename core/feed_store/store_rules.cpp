#include "core/feed_store/store_rules.h"

#include <cmath>

#include "core/util/record_fields.h"

namespace velmora::feed_store {

namespace {

// v × x / k rounded half up to a whole paisa, exact for any stock the
// store can hold (the product can pass 64 bits).
Cents share(Cents v, Grams x, Grams k) {
  const __int128 num = static_cast<__int128>(v) * x * 2 + k;
  return static_cast<Cents>(num / (static_cast<__int128>(k) * 2));
}

}  // namespace

std::optional<double> kgPerUnit(const std::string& unit, std::optional<double> bagKg) {
  if (unit == "kg") return 1.0;
  if (unit == "maund") return 40.0;
  if (unit == "tonne") return 1000.0;
  if (unit == "bag") {
    if (!bagKg || *bagKg <= 0) return std::nullopt;
    return *bagKg;
  }
  return std::nullopt;
}

Grams gramsOf(double qty, const std::string& unit, std::optional<double> bagKg) {
  auto per = kgPerUnit(unit, bagKg);
  if (!per || !(qty > 0)) return 0;
  return gramsFromKg(fields::storeRound(qty * *per));
}

Grams gramsFromKg(double kg) {
  if (!std::isfinite(kg)) return 0;
  return static_cast<Grams>(std::llround(kg * 100)) * 10;
}

double kgFromGrams(Grams g) { return static_cast<double>(g / 10) / 100; }

std::optional<double> averagePerKg(const Stock& s) {
  if (s.g <= 0) return std::nullopt;
  // Rs per kg to the paisa: value (paise) × 1000 / grams, half up.
  return finance::fromCents(share(s.value, 1000, s.g));
}

TakeOut takeOut(const Stock& s, Grams x) {
  TakeOut t;
  if (s.g <= 0) {
    t.after = {s.g - x, s.value};
    t.shortfall = true;
    return t;
  }
  if (x > s.g) {
    t.cost = s.value;
    t.after = {s.g - x, 0};
    t.shortfall = true;
    return t;
  }
  t.cost = x == s.g ? s.value : share(s.value, x, s.g);
  t.after = {s.g - x, s.value - t.cost};
  return t;
}

Cents valueAtAverage(const Stock& s, Grams d) {
  if (s.g <= 0 || d <= 0) return 0;
  return share(s.value, d, s.g);
}

}  // namespace velmora::feed_store
