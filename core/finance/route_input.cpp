/*
 * Helpers the finance routes share. They give the farm's today through FarmService, a path id
 * checked as a UUID and lower-cased, and numbers written in fixed notation. A NaN or infinity
 * comes out as "0".
 */
#include "core/finance/route_input.h"

#include <charconv>
#include <cmath>

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"
#include "core/util/ids.h"

namespace velmora::finance {

std::string farmToday(api::Context& c) {
  return farm::FarmService(c.repos.sql, c.repos.clock, c.repos.ids).today(c.actor.farmId);
}

std::string pathId(const api::RequestParts& r, const char* message) {
  auto it = r.params.find("id");
  if (it == r.params.end() || !isUuid(it->second)) throw api::invalidRequest(message);
  // Lower-casing makes the upper- and lower-case forms of one id the same string.
  return toLower(it->second);
}

std::string plainNumber(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  // Fixed notation with the shortest round-trip digits: 12.5 gives "12.5" and 100 gives "100".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace velmora::finance
