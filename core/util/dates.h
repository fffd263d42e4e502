#pragma once
// The one rule for a date the program takes from outside: "YYYY-MM-DD" that
// names a day the calendar has (no 2026-02-31, no month 13).
#include <string>

namespace velmora {

bool isCalendarDate(const std::string& text);

// Day arithmetic on calendar dates ("YYYY-MM-DD", already checked).
// The calendar day `days` after (or before) a day.
std::string addDays(const std::string& day, int days);
// Whole days from `from` to `to` (negative when `to` is earlier).
int daysBetween(const std::string& from, const std::string& to);

}  // namespace velmora
