/*
 * Computes a group's batch, the check of a feeding against its plan, and the intake per head, as
 * functions of their arguments and the feed list alone. Each feed's dry matter comes from dmOf,
 * and amounts are rounded with fields::storeRound. asPlanned compares amounts in whole hundredths
 * of a kilogram, so double rounding noise cannot decide a match.
 */
#include "core/tmr/batch.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/util/record_fields.h"

namespace velmora::tmr {

namespace {

double dmOf(const feed::FeedList& feeds, const std::string& key) {
  const feed::Feed* f = feeds.find(key);
  // A feed missing from the list counts as 0% dry matter, which lowers the mix's percentage
  // instead of failing.
  return f ? f->dm : 0;
}

// Kilograms compared in whole hundredths, so 0.05 is exactly 0.05.
long long centiKg(double kg) { return std::llround(fields::storeRound(kg) * 100); }

}  // namespace

Batch batchFor(const std::vector<ration::Line>& lines, const feed::FeedList& feeds, double head, double allowance) {
  Batch b;
  // Example: 40 head with a 3% allowance gives 40 × 1.03 = 41.2. A negative head count or
  // allowance counts as 0.
  const double factor = std::max(0.0, head) * (1 + std::max(0.0, allowance) / 100);
  double total = 0, dm = 0;
  for (const auto& l : lines) {
    // The negated test also skips NaN.
    if (!(l.kg > 0)) continue;
    BatchRow r{l.feed, l.kg, fields::storeRound(l.kg * factor)};
    total += r.kg;
    // Accumulates kilograms of dry matter (kg × pct / 100), which is divided by the total below to
    // give the percentage.
    dm += r.kg * dmOf(feeds, l.feed) / 100;
    b.rows.push_back(std::move(r));
  }
  b.totalKg = fields::storeRound(total);
  b.dmPct = total > 0 ? fields::storeRound(dm / total * 100) : 0;
  return b;
}

json toJson(const Batch& b) {
  json rows = json::array();
  for (const auto& r : b.rows) rows.push_back(json{{"feed_key", r.feedKey}, {"per_head", r.perHead}, {"kg", r.kg}});
  return json{{"rows", std::move(rows)}, {"total_kg", b.totalKg}, {"dm_pct", b.dmPct}};
}

bool asPlanned(const std::vector<FedLine>& planned, const std::vector<FedLine>& fed) {
  std::map<std::string, long long> plan, given;
  for (const auto& p : planned)
    if (centiKg(p.kg) > 0) plan[p.feedKey] += centiKg(p.kg);
  for (const auto& f : fed)
    if (centiKg(f.kg) > 0) given[f.feedKey] += centiKg(f.kg);
  // A feed present on only one side makes the maps differ in size, or misses in the lookup below.
  if (plan.size() != given.size()) return false;
  for (const auto& [key, kg] : given) {
    auto it = plan.find(key);
    // A gap of at most 5 hundredths passes. Against a plan of 1153.60, a feeding of 1153.64
    // differs by 4 and passes; 1153.66 differs by 6 and fails.
    if (it == plan.end() || std::llabs(kg - it->second) > 5) return false;
  }
  return true;
}

double dmPctOf(const std::vector<FedLine>& fed, const feed::FeedList& feeds) {
  double total = 0, dm = 0;
  for (const auto& f : fed) {
    total += f.kg;
    // Weights each feed's percentage by its kg, so dm / total is already a percentage.
    dm += f.kg * dmOf(feeds, f.feedKey);
  }
  return total > 0 ? dm / total : 0;
}

std::optional<Intake> intakeOf(double totalFed, std::optional<double> refused, int head, double dmPct) {
  if (head <= 0 || !(totalFed > 0)) return std::nullopt;
  // A negative refusal counts as 0, and eating cannot go below 0. Example: 1258 fed and 58 refused
  // over 40 head gives 30 kg each; at 45% dry matter that is 13.5 kg.
  const double eaten = std::max(0.0, totalFed - std::max(0.0, refused.value_or(0)));
  Intake in;
  in.asFed = fields::storeRound(eaten / head);
  if (dmPct > 0) in.dm = fields::storeRound(eaten * dmPct / 100 / head);
  return in;
}

}  // namespace velmora::tmr
