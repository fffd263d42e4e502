/*
 * Reads "YYYY-MM-DD" by fixed character positions. isCalendarDate checks the shape, then the
 * digits, then that the day exists. addDays and daysBetween turn the text into day counts and
 * expect dates that have already passed that check.
 */
#include "core/util/dates.h"

#include <date/date.h>

namespace velmora {

namespace {

// Does no checking of its own, so callers must pass text that isCalendarDate accepts.
date::sys_days dayOf(const std::string& t) {
  const int y = std::stoi(t.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(t.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(t.substr(8, 2)));
  return date::sys_days{date::year_month_day{date::year{y}, date::month{m}, date::day{d}}};
}

}  // namespace

bool isCalendarDate(const std::string& t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  // Checking the digits before stoi rejects signs, spaces and non-ASCII digits that stoi might
  // otherwise accept.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (t[i] < '0' || t[i] > '9') return false;
  const int y = std::stoi(t.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(t.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(t.substr(8, 2)));
  // ok() rejects month 13, day 0 and February 29 in a year that is not a leap year.
  return date::year_month_day{date::year{y}, date::month{m}, date::day{d}}.ok();
}

std::string addDays(const std::string& day, int days) {
  // For example, addDays("2025-12-13", -7) gives "2025-12-06".
  return date::format("%F", dayOf(day) + date::days{days});
}

int daysBetween(const std::string& from, const std::string& to) {
  // For example, from "2025-12-06" to "2025-12-13" is 7; with the two swapped it is −7.
  return static_cast<int>((dayOf(to) - dayOf(from)).count());
}

}  // namespace velmora
