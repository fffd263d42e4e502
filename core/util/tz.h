#pragma once
// Time-zone arithmetic over the system's IANA database (date/tz).
#include <optional>
#include <string>

#include "core/util/clock.h"

namespace velmora {

bool isKnownZone(const std::string& name);
// Offset from UTC in minutes at a moment; none for an unknown zone.
std::optional<int> utcOffsetMinutes(const std::string& zone, Millis at);
// "UTC+05:00", "UTC-03:30", "UTC".
std::string formatUtcOffset(int minutes);
// The farm day of a moment: its date in the zone, or the UTC date when the
// zone is missing or unknown.
std::string farmDate(const std::string& zone, Millis at);

}  // namespace velmora
