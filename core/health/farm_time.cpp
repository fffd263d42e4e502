/*
 * Converts between farm-local dates or clock times and UTC millisecond instants, with the zone
 * looked up once at construction. A local date is first placed at UTC midnight and then shifted by
 * the zone's offset at that UTC instant. The offset is cached for the stretch in which it holds,
 * so repeated calls inside one stretch skip the zone lookup. readClockTime parses "H:MM" text
 * independently of any zone.
 */
#include "core/health/farm_time.h"

#include <date/date.h>
#include <date/tz.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>


namespace velmora::health {

namespace {

// Reads "Y-M-D" as far as it goes; parts it cannot read stay 0.
Millis utcMidnight(const std::string& date) {
  int y = 0;
  unsigned m = 0, d = 0;
  const char* at = date.data();
  const char* const end = at + date.size();
  auto part = [&](auto& v) {
    auto [next, ec] = std::from_chars(at, end, v);
    if (ec != std::errc()) return false;
    at = next;
    return true;
  };
  // Consumes a '-' only when it is the next character; ++at is a non-null pointer, so the call is
  // true after advancing.
  auto dash = [&] { return at < end && *at == '-' && ++at; };
  (void)(part(y) && dash() && part(m) && dash() && part(d));
  const date::sys_days day{date::year{y} / date::month{m} / date::day{d}};
  return static_cast<Millis>(day.time_since_epoch().count()) * kDayMs;
}

std::string utcTime(Millis t) {
  Millis inDay = t % kDayMs;
  // % keeps the sign of t, so an instant before the epoch, say -1 ms, gives -1, which is moved to
  // 86399999 and prints 23:59.
  if (inDay < 0) inDay += kDayMs;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(inDay / 3600000), static_cast<int>(inDay / 60000 % 60));
  return buf;
}

}  // namespace

FarmTime::FarmTime(std::string zone) : zone_(std::move(zone)) {
  if (zone_.empty()) return;
  try {
    tz_ = date::locate_zone(zone_);
  } catch (const std::exception&) {
    tz_ = nullptr;
  }
}

int FarmTime::offsetMinutes(Millis t) const {
  if (!tz_) return 0;
  // from_ starts above until_, so the first call always misses the cache and asks the zone.
  if (t >= from_ && t < until_) return offset_;
  using ms = std::chrono::milliseconds;
  const auto info = static_cast<const date::time_zone*>(tz_)->get_info(date::sys_time<ms>{ms{t}});
  from_ = std::chrono::duration_cast<ms>(info.begin.time_since_epoch()).count();
  until_ = std::chrono::duration_cast<ms>(info.end.time_since_epoch()).count();
  offset_ = static_cast<int>(info.offset.count() / 60);
  return offset_;
}

Millis FarmTime::startOf(const std::string& date) const { return at(date, 0, 0); }

Millis FarmTime::at(const std::string& date, int hour, int minute) const {
  const Millis utc = utcMidnight(date) + (hour * 60 + minute) * 60000LL;
  // The offset is taken at the UTC reading of the wall time; 08:00 in a zone at +120 minutes
  // becomes 06:00 UTC.
  return utc - offsetMinutes(utc) * 60000LL;
}

std::string FarmTime::dateOf(Millis t) const { return utcDate(t + offsetMinutes(t) * 60000LL); }
std::string FarmTime::timeOf(Millis t) const { return utcTime(t + offsetMinutes(t) * 60000LL); }

int FarmTime::daysBetween(const std::string& a, const std::string& b) const {
  // Rounding absorbs days that an offset change makes shorter or longer than 24 hours.
  return static_cast<int>(std::llround(static_cast<double>(startOf(b) - startOf(a)) / kDayMs));
}

std::string FarmTime::addDays(const std::string& date, int days) const {
  return utcDate(utcMidnight(date) + days * kDayMs);
}

std::optional<std::pair<int, int>> readClockTime(const std::string& text) {
  static const std::regex re("^\\s*(\\d{1,2}):(\\d{2})\\s*$");
  std::smatch m;
  if (!std::regex_match(text, m, re)) return std::nullopt;
  const int h = std::stoi(m[1]), mi = std::stoi(m[2]);
  if (h > 23 || mi > 59) return std::nullopt;
  return std::pair{h, mi};
}

}  // namespace velmora::health
