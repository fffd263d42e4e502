#pragma once
// The numbers of the milk rules, one function each: sums in hundredths of
// a litre, which row of a slot counts, and the bands of milk not accounted for.
#include <optional>
#include <string>

#include "core/util/json.h"

namespace velmora::milk {

// Litres as whole hundredths (each value times 100, rounded) so sums of
// many records add up exactly. NULL counts as 0.
long long hundredths(const json& litres);
long long hundredths(double litres);

// A row `r` of milk_records is the record of its slot when no older row
// shares the slot. One condition, so every read agrees on which row counts.
// The unary + keeps the farm out of the inner search, so it looks up the
// slot (animal and day) rather than every record of the farm's day: with
// both on offer SQLite took the day, a thousand rows read per row.
inline constexpr const char* kSlotWinner =
    "NOT EXISTS (SELECT 1 FROM milk_records o WHERE o.animal_id = r.animal_id AND o.date = r.date "
    "AND COALESCE(o.session, 'morning') = COALESCE(r.session, 'morning') AND +o.farm_id = r.farm_id "
    "AND (o.created_at < r.created_at OR (o.created_at = r.created_at AND o.id < r.id)))";

// True when row `a` is older than row `b` of the same slot (by created_at,
// then id): the older one is the slot's record.
bool isOlderRow(const json& a, const json& b);

struct Shrink {
  double litres = 0;                 // rounded to 2 decimals
  std::optional<double> pct;         // of the produced litres, 1 decimal; none when nothing was produced
  std::string band;                  // none, ok, watch or high
};
// Milk not accounted for: produced less sold and the day's use.
Shrink shrinkOf(long long producedHundredths, long long soldThousandths, long long useHundredths);
// ok at most 2 %, watch at most 4 %, high above (by absolute value).
std::string shrinkBand(std::optional<double> pct);

}  // namespace velmora::milk
