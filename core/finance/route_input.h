#pragma once
// Input checks shared by the finance routes: ids, dates, numbers that may
// arrive as text, and the farm's calendar day.
#include <optional>
#include <string>

#include "core/api/route.h"
#include "core/util/json.h"

namespace velmora::finance {

bool isUuid(const std::string& s);
// YYYY-MM-DD with a month 01-12 and a day 01-31.
bool isDate(const std::string& s);
// A number, or a text that holds one; none otherwise.
std::optional<double> number(const json& v);
// The farm's calendar day now, in its time zone (UTC when it has none).
std::string farmToday(api::Context& c);
// A number as the page writes it: 12.5, 100, 0.25 (no exponent, no
// trailing zeros).
std::string plainNumber(double v);

}  // namespace velmora::finance
