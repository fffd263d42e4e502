#pragma once
// The farm's clock for health rules: dates and times of day in the farm's
// zone, with the zone's offset taken at the instant in question. A missing
// or unknown zone reads as UTC.
#include <optional>
#include <string>

#include "core/util/clock.h"

namespace velmora::health {

inline constexpr Millis kDayMs = 86400000;

class FarmTime {
 public:
  explicit FarmTime(std::string zone);
  const std::string& zone() const { return zone_; }

  // The date D at 00:00 UTC, less the zone's offset at that instant.
  Millis startOf(const std::string& date) const;
  // D at HH:MM UTC, less the zone's offset at that instant.
  Millis at(const std::string& date, int hour, int minute) const;
  // The farm-local date and "HH:MM" of an instant.
  std::string dateOf(Millis t) const;
  std::string timeOf(Millis t) const;
  // Whole days from date A to date B, rounded to the nearest.
  int daysBetween(const std::string& a, const std::string& b) const;
  // The farm-local date `days` after (or before) D, by the start of D.
  std::string addDays(const std::string& date, int days) const;

 private:
  int offsetMinutes(Millis t) const;
  std::string zone_;
  const void* tz_ = nullptr;  // the zone of the time-zone database; none reads as UTC
  // The offset holds between two changes of the zone's clock: the last
  // stretch asked about is kept, as a farm's dates cluster.
  mutable Millis from_ = 1, until_ = 0;
  mutable int offset_ = 0;
};

// "HH:MM" (or "H:MM") on a 24-hour clock; none for anything else.
std::optional<std::pair<int, int>> readClockTime(const std::string& text);

}  // namespace velmora::health
