#pragma once
// The numbers of TMR feeding: a group's batch for a head count, whether a
// feeding went as planned, and what each animal ate. Pure functions over
// the ration's lines and the farm's feed list, so each rule is tested alone.
#include <optional>
#include <string>
#include <vector>

#include "core/feed/feed_list.h"
#include "core/ration/group.h"
#include "core/util/json.h"

namespace velmora::tmr {

struct BatchRow {
  std::string feedKey;
  double perHead = 0;  // kg as fed a head
  double kg = 0;       // for the whole group, two decimals
};

struct Batch {
  std::vector<BatchRow> rows;
  double totalKg = 0;
  double dmPct = 0;  // of the mix, two decimals; 0 without a total
};

// factor = max(0, head) × (1 + max(0, allowance) / 100); a row per line
// with kg above 0, each kg = per head × factor to two decimals.
Batch batchFor(const std::vector<ration::Line>& lines, const feed::FeedList& feeds, double head, double allowance);
json toJson(const Batch& b);

// A feed and the kilograms fed of it (to the whole group).
struct FedLine {
  std::string feedKey;
  double kg = 0;
};

// Same feeds above 0 kg, and every fed kg within 0.05 kg of the plan.
bool asPlanned(const std::vector<FedLine>& planned, const std::vector<FedLine>& fed);

// Dry matter % of what was fed, weighted by kg (a feed missing from the
// list counts 0).
double dmPctOf(const std::vector<FedLine>& fed, const feed::FeedList& feeds);

struct Intake {
  double asFed = 0;
  std::optional<double> dm;
};
// None when the head or the total fed is not above 0.
std::optional<Intake> intakeOf(double totalFed, std::optional<double> refused, int head, double dmPct);

}  // namespace velmora::tmr
