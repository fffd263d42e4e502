#pragma once
// The marks the treatment figure cards are judged by, one per monthly
// review: the defaults with the farm's `thresholds_treatment` row laid key
// by key over them. The page draws the cards with exactly these marks, so a
// farm's goal changes what every screen says.
#include <string>

#include "core/db/sql.h"
#include "core/util/json.h"

namespace velmora::health::tasks {

// Review rule id to {ok, alarm} and, where the card has one, great. A
// threshold that is not a number (or numeric text) keeps its default.
json treatmentMarks(const json& thresholds);
// The farm's `thresholds_treatment` row; an empty object when there is none
// or it does not read as an object.
json treatmentThresholds(db::Sql& sql, const std::string& farmId);

}  // namespace velmora::health::tasks
