#include "core/finance/route_input.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "core/util/dates.h"
#include "core/util/tz.h"

namespace velmora::finance {

bool isUuid(const std::string& s) {
  static const std::regex re("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
  return std::regex_match(s, re);
}

bool isDate(const std::string& s) { return isCalendarDate(s); }

std::optional<double> number(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return std::nullopt;
  return d;
}

std::string farmToday(api::Context& c) {
  auto row = c.repos.sql.one("SELECT timezone FROM farms WHERE id = ?", {c.actor.farmId});
  const std::string zone = row && (*row)["timezone"].is_string() ? (*row)["timezone"].get<std::string>() : "";
  return farmDate(zone, c.repos.clock.nowMillis());
}

std::string plainNumber(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace velmora::finance
