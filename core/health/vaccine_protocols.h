#pragma once
// Vaccine protocols: the shape of a template's course (primary doses, their
// interval, the booster) and when the next dose falls due; the herd groups a
// campaign vaccinates.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/health/farm_time.h"
#include "core/util/json.h"

namespace velmora::health {

struct ProtocolShape {
  int primaryDoses = 1;
  std::optional<int> primaryIntervalDays;
  std::optional<int> boosterIntervalDays;
};

// From a `vaccine_protocol_templates` row. Foot-and-mouth: 2 primary doses
// 21 days apart and a booster every 150 days; any other: one dose, no
// booster. The row's own primary interval replaces the default.
ProtocolShape protocolShape(const json& templateRow);
// Days from dose `dose` to the next one; none when the course has no next.
std::optional<int> nextDoseIntervalDays(const ProtocolShape& shape, int dose);
std::optional<std::string> nextDueDate(const ProtocolShape& shape, int dose, const std::string& dateGiven,
                                       const FarmTime& time);

inline constexpr std::array<std::string_view, 5> kHerdGroups{"whole_herd", "calves", "replacement_heifers",
                                                            "lactating_cows", "dry_cows"};
bool isHerdGroup(std::string_view group);
// Whether an animal row (status, life_stage) belongs to the group.
bool inHerdGroup(std::string_view group, const json& animal);

inline constexpr int kDoseMinGapDays = 7;

}  // namespace velmora::health
