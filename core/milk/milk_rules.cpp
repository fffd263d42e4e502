/*
 * Implements the milk number rules declared in the header: litres as whole hundredths, the
 * older-row test that picks a slot's record, and the shrink of a day with its band.
 */
#include "core/milk/milk_rules.h"

#include <cmath>

#include "core/util/record_fields.h"

namespace velmora::milk {

// llround rounds halves away from zero; for example, 8.25 L becomes 825.
long long hundredths(double litres) { return std::llround(litres * 100); }

// Any non-number, null included, counts as 0 hundredths.
long long hundredths(const json& litres) { return litres.is_number() ? hundredths(litres.get<double>()) : 0; }

// created_at is compared as text, so this ordering holds only while every value has the same ISO
// layout. A missing created_at compares as the empty string and so as the oldest. Equal times fall
// back to id order, the same tie-break as kSlotWinner.
bool isOlderRow(const json& a, const json& b) {
  const std::string ca = a["created_at"].is_string() ? a["created_at"].get<std::string>() : "";
  const std::string cb = b["created_at"].is_string() ? b["created_at"].get<std::string>() : "";
  if (ca != cb) return ca < cb;
  return a["id"].get<std::string>() < b["id"].get<std::string>();
}

// The band uses the absolute value, so a 3 % surplus (−3) is "watch", the same as a 3 % loss.
std::string shrinkBand(std::optional<double> pct) {
  if (!pct) return "none";
  const double a = std::fabs(*pct);
  if (a <= 2) return "ok";
  if (a <= 4) return "watch";
  return "high";
}

// Sold arrives in thousandths, so produced and use are multiplied by 10 to match. For example,
// produced 10000 (100 L), use 200 and sold 95000 give (10000 − 200) × 10 − 95000 = 3000, which is
// 3 L.
Shrink shrinkOf(long long producedHundredths, long long soldThousandths, long long useHundredths) {
  Shrink s;
  const long long thousandths = (producedHundredths - useHundredths) * 10 - soldThousandths;
  s.litres = fields::storeRound(static_cast<double>(thousandths) / 1000);
  if (producedHundredths != 0)
    s.pct = std::floor(s.litres / (static_cast<double>(producedHundredths) / 100) * 1000 + 0.5) / 10;
  s.band = shrinkBand(s.pct);
  return s;
}

}  // namespace velmora::milk
