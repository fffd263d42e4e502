#pragma once
// The one "not in the future" rule for the day a record carries, and the
// one grace it allows. A record typed on any device may carry up to the
// UTC day after now's: a PC whose clock runs a little behind, or a farm
// whose day starts before UTC's, still takes its own today. The books'
// period actions allow no grace: their latest day is the farm's today.
#include <string>

#include "core/util/clock.h"

namespace velmora {

// The latest day a record may carry at `now`: the UTC day after now's.
std::string latestRecordDay(Millis now);
// 400 invalid_request "The date cannot be in the future." when `day`
// (YYYY-MM-DD) is after `latest`.
void refuseFutureDay(const std::string& day, const std::string& latest);

}  // namespace velmora
