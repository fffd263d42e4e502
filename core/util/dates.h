#pragma once
// The one rule for a date the program takes from outside: "YYYY-MM-DD" that
// names a day the calendar has (no 2026-02-31, no month 13).
#include <string>

namespace velmora {

bool isCalendarDate(const std::string& text);
// The calendar date `days` after (or before) a calendar date.
std::string addCalendarDays(const std::string& date, int days);

}  // namespace velmora
