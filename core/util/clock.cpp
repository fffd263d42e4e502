/*
 * SystemClock reads the wall clock in milliseconds, and systemClock hands out one shared instance.
 * isoMoment and utcDate print a millisecond moment as UTC text through the date library.
 */
#include "core/util/clock.h"

#include <date/date.h>

namespace velmora {

Millis SystemClock::nowMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

std::string isoMoment(Millis at) {
  using namespace std::chrono;
  sys_time<milliseconds> tp{milliseconds{at}};
  // With a millisecond time point, %T prints the seconds with three decimals.
  return date::format("%FT%TZ", tp);
}

std::string utcDate(Millis at) {
  using namespace std::chrono;
  sys_time<milliseconds> tp{milliseconds{at}};
  // Flooring to days drops the time of day; a moment before 1970 floors to the earlier day.
  return date::format("%F", date::floor<date::days>(tp));
}

}  // namespace velmora
