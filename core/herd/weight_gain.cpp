/*
 * Works out grams per day between two dated weighings. Both dates are parsed as ISO days, the kg
 * difference is divided by the days between them, and the result is rounded half up by adding 0.5
 * and flooring.
 */
#include "core/herd/weight_gain.h"

#include <date/date.h>

#include <cmath>
#include <sstream>

namespace velmora::herd {

namespace {

std::optional<date::sys_days> dayOf(const std::string& text) {
  std::istringstream in(text);
  date::sys_days d;
  in >> date::parse("%F", d);
  // A date that does not parse gives no gain.
  if (in.fail()) return std::nullopt;
  return d;
}

}  // namespace

std::optional<long long> dailyGainGrams(const std::string& olderDate, double olderKg, const std::string& newerDate,
                                        double newerKg) {
  auto a = dayOf(olderDate), b = dayOf(newerDate);
  if (!a || !b) return std::nullopt;
  const auto days = (*b - *a).count();
  if (days == 0) return std::nullopt;
  // 1 kg over 3 days gives 333.33 + 0.5, floored to 333. −1.5 kg over 2 days gives −750.
  return static_cast<long long>(std::floor((newerKg - olderKg) / static_cast<double>(days) * 1000 + 0.5));
}

}  // namespace velmora::herd
