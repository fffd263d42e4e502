#pragma once
// The one rule for a date the program takes from outside: "YYYY-MM-DD" that
// names a day the calendar has (no 2026-02-31, no month 13).
#include <string>

namespace velmora {

bool isCalendarDate(const std::string& text);
// The calendar day `days` after (or before) a calendar day "YYYY-MM-DD".
std::string addDays(const std::string& day, int days);

}  // namespace velmora
