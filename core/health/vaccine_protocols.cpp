/*
 * Derives a vaccine course from a template row, and from it the next due date. It also sorts
 * animal rows into the herd groups a campaign targets. protocolShape feeds nextDoseIntervalDays,
 * which nextDueDate turns into a farm-local date.
 */
#include "core/health/vaccine_protocols.h"

#include <algorithm>

#include "core/util/ids.h"

namespace velmora::health {

namespace {

// Missing or non-string values read as empty, so null columns never throw.
std::string textOf(const json& row, const char* key) {
  return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : "";
}

// Matches substrings after lowering case, so any name containing "fmd" counts. target_disease is
// read only when name is empty.
bool namesFootAndMouth(const json& row) {
  std::string name = textOf(row, "name");
  if (name.empty()) name = textOf(row, "target_disease");
  name = toLower(name);
  return name.find("foot-and-mouth") != std::string::npos || name.find("fmd") != std::string::npos;
}

}  // namespace

ProtocolShape protocolShape(const json& row) {
  ProtocolShape s;
  if (namesFootAndMouth(row)) s = {2, 21, 150};
  if (row.contains("primary_interval_days") && row["primary_interval_days"].is_number())
    s.primaryIntervalDays = row["primary_interval_days"].get<int>();
  return s;
}

std::optional<int> nextDoseIntervalDays(const ProtocolShape& shape, int dose) {
  // A zero primary interval counts as none. Past the primary doses, the booster (possibly empty)
  // decides.
  if (dose < shape.primaryDoses) {
    if (!shape.primaryIntervalDays || *shape.primaryIntervalDays == 0) return std::nullopt;
    return shape.primaryIntervalDays;
  }
  return shape.boosterIntervalDays;
}

std::optional<std::string> nextDueDate(const ProtocolShape& shape, int dose, const std::string& dateGiven,
                                       const FarmTime& time) {
  auto days = nextDoseIntervalDays(shape, dose);
  if (!days) return std::nullopt;
  // Adds whole days to the start of the given day in farm time and then reads back that instant's
  // farm date.
  return time.dateOf(time.startOf(dateGiven) + static_cast<Millis>(*days) * kDayMs);
}

bool isHerdGroup(std::string_view group) {
  return std::find(kHerdGroups.begin(), kHerdGroups.end(), group) != kHerdGroups.end();
}

bool inHerdGroup(std::string_view group, const json& a) {
  const std::string status = textOf(a, "status");
  // A missing status counts as active. An unknown group matches no animal.
  if (!status.empty() && status != "active") return false;
  const std::string stage = textOf(a, "life_stage");
  if (group == "whole_herd") return true;
  if (group == "calves") return stage == "calf" || stage == "weaning";
  if (group == "replacement_heifers") return stage == "heifer" || stage == "yearling" || stage == "breeding_age";
  if (group == "lactating_cows") return stage == "milking_cow";
  if (group == "dry_cows") return stage == "dry_cow";
  return false;
}

}  // namespace velmora::health
