/*
 * Registers the farm's HTTP routes. Each route pairs a method and path with a read or write kind,
 * a role check and a handler built from a parser and a runner. Parsers turn the request body into
 * typed input or throw invalidRequest. Runners build a FarmService over the request's repositories
 * and act on the actor's farm. For PATCH, parseFarmPatch yields a checked JSON object that
 * patchFarm completes by resolving the country, before updateDetails writes it.
 */
#include "core/farm/farm_routes.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "core/api/api_error.h"
#include "core/farm/countries.h"
#include "core/farm/farm_service.h"
#include "core/util/text.h"
#include "core/util/tz.h"

namespace velmora::farm {

using api::Context;
using api::RequestParts;

namespace {

// Input type for routes that read no body.
struct None {};
None noInput(const RequestParts&) { return {}; }

// A fresh service per call over the request's sql, clock and ids.
FarmService service(Context& c) { return FarmService(c.repos.sql, c.repos.clock, c.repos.ids); }

json getFarm(Context& c, const None&) {
  json out = service(c).details(c.actor.farmId);
  // The caller's role is added so the client learns what it may do.
  out["role"] = c.actor.role;
  return out;
}

bool inRange(const json& v, double lo, double hi) {
  // Null passes, so an explicit null coordinate is accepted. NaN and infinity fail isfinite. For
  // gps_lat, 91 fails the limit of 90.
  return v.is_null() || (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi);
}

// Checks the PATCH body; the country is only shape-checked here and looked
// up when the request runs.
json parseFarmPatch(const RequestParts& r) {
  auto bad = [] { return api::invalidRequest("Check the farm details and try again."); };
  // Every shape fault throws the same message, so a client cannot tell which field failed.
  if (!r.body || !r.body->is_object()) throw bad();
  const json& b = *r.body;
  if (!b.contains("name") || !b["name"].is_string()) throw bad();
  const std::string name = trim(b["name"].get<std::string>());
  // The name is trimmed before the checks, and its length is counted in UTF-16 units, up to 100.
  if (name.empty() || utf16Length(name) > 100 || !isOneLineText(name) || !isCleanUtf8(name)) throw bad();
  if (!b.contains("timezone") || !b["timezone"].is_string()) throw bad();
  const std::string zone = b["timezone"].get<std::string>();
  if (zone.size() > 64 || !isKnownZone(zone)) throw bad();
  json out{{"name", name}, {"timezone", zone}};
  if (b.contains("country") && !b["country"].is_null()) {
    if (!b["country"].is_string()) throw bad();
    const std::string country = b["country"].get<std::string>();
    // An empty or null country leaves the stored country untouched. Otherwise it must be two ASCII
    // letters in either case, so "PAK" is refused here.
    if (!country.empty()) {
      if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
          !std::isalpha(static_cast<unsigned char>(country[1])))
        throw bad();
      out["country"] = country;
    }
  }
  // Each coordinate present is range-checked and copied, null included. updateDetails writes them
  // only when both are numbers.
  for (auto [key, limit] : {std::pair{"gps_lat", 90.0}, std::pair{"gps_lng", 180.0}}) {
    if (!b.contains(key)) continue;
    if (!inRange(b[key], -limit, limit)) throw bad();
    out[key] = b[key];
  }
  return out;
}

json patchFarm(Context& c, const json& in) {
  json checked = in;
  if (checked.contains("country")) {
    // Upper-casing lets "gb" resolve to GB. The table's own code is stored, and an unknown code
    // gets its own message.
    const Country* country = findCountry(toUpper(checked["country"].get<std::string>()));
    if (!country) throw api::invalidRequest("Could not resolve your selected country. Please try again.");
    checked["country"] = country->code;
  }
  service(c).updateDetails(c.actor.farmId, checked);
  return json{{"ok", true}};
}

json sectionsJson(const FarmSections& s) { return json{{"feed_store", s.feedStore}, {"tmr", s.tmr}}; }

// Matches the roles the PUT route requires.
bool canChangeSections(const std::string& role) { return role == "owner" || role == "manager"; }

json getSections(Context& c, const None&) {
  return json{{"sections", sectionsJson(service(c).sections(c.actor.farmId))}, {"canChange", canChangeSections(c.actor.role)}};
}

struct SectionsInput {
  std::optional<bool> feedStore, tmr;
};

SectionsInput parseSections(const RequestParts& r) {
  auto bad = [] { return api::invalidRequest("Send feed_store and/or tmr as true or false."); };
  // An empty object, a key other than the two flags, or a non-boolean value is refused. An absent
  // flag stays empty, so setSections keeps its stored value.
  if (!r.body || !r.body->is_object() || r.body->empty()) throw bad();
  SectionsInput in;
  for (const auto& [key, value] : r.body->items()) {
    if (!value.is_boolean()) throw bad();
    if (key == "feed_store") in.feedStore = value.get<bool>();
    else if (key == "tmr") in.tmr = value.get<bool>();
    else throw bad();
  }
  return in;
}

json putSections(Context& c, const SectionsInput& in) {
  return json{{"sections", sectionsJson(service(c).setSections(c.actor.farmId, in.feedStore, in.tmr))}};
}

}  // namespace

std::vector<api::Route> farmRoutes() {
  using api::makeHandler;
  using api::RouteKind;
  // The GET routes need no role. PATCH is for owners only, and PUT for owners or managers.
  return {
      api::route("GET", "/api/farm", RouteKind::Read, api::needNothing(), makeHandler<None>(noInput, getFarm)),
      api::route("PATCH", "/api/farm", RouteKind::Write,
                 api::needRole({"owner"}, "Only the farm owner can change the farm details."),
                 makeHandler<json>(parseFarmPatch, patchFarm)),
      api::route("GET", "/api/farm/sections", RouteKind::Read, api::needNothing(), makeHandler<None>(noInput, getSections)),
      api::route("PUT", "/api/farm/sections", RouteKind::Write,
                 api::needRole({"owner", "manager"}, "Only the farm owner or a manager can turn sections on or off."),
                 makeHandler<SectionsInput>(parseSections, putSections)),
  };
}

}  // namespace velmora::farm
