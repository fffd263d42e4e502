/*
 * Implements the farm service over SQL. It creates this computer's single farm together with its
 * owner member and the device_owner row, reads details, name and today, updates details, and reads
 * and writes section flags stored as JSON text in farms.sections. thisPcFarm joins the
 * device_owner row 'owner' to its farm, and create refuses when that join finds one. farmZone and
 * farmSections give the same reads to callers that hold only Sql.
 */
#include "core/farm/farm_service.h"

#include "core/api/api_error.h"
#include "core/farm/countries.h"
#include "core/team/team_service.h"
#include "core/util/json_text.h"
#include "core/util/text.h"
#include "core/util/tz.h"

namespace velmora::farm {

using api::invalidRequest;

// An absent timezone becomes JSON null.
json toJson(const ThisPcFarm& f) {
  return json{{"farmId", f.farmId},
              {"userId", f.userId},
              {"name", f.name},
              {"timezone", f.timezone ? json(*f.timezone) : json(nullptr)}};
}

std::optional<ThisPcFarm> FarmService::thisPcFarm() {
  // The row 'owner' is the one create writes. The JOIN gives nothing when its farm row is missing.
  auto row = sql_.one(
      "SELECT d.farm_id AS farm_id, d.user_id AS user_id, f.name AS name, f.timezone AS timezone "
      "FROM device_owner d JOIN farms f ON f.id = d.farm_id WHERE d.id = 'owner'");
  if (!row) return std::nullopt;
  ThisPcFarm f;
  // Non-string columns, such as NULL, read as empty strings.
  f.farmId = (*row)["farm_id"].is_string() ? (*row)["farm_id"].get<std::string>() : "";
  f.userId = (*row)["user_id"].is_string() ? (*row)["user_id"].get<std::string>() : "";
  f.name = (*row)["name"].is_string() ? (*row)["name"].get<std::string>() : "";
  if ((*row)["timezone"].is_string() && !(*row)["timezone"].get<std::string>().empty())
    f.timezone = (*row)["timezone"].get<std::string>();
  return f;
}

std::string zoneForNewFarm(const std::optional<std::string>& given, const std::vector<std::string>& countryZones) {
  // A trimmed given zone wins, and a blank one counts as absent. For example, " America/Chicago "
  // with US zones gives "America/Chicago", and no zone with an empty list gives "UTC".
  if (given && !trim(*given).empty()) return trim(*given);
  if (!countryZones.empty()) return countryZones.front();
  return "UTC";
}

ThisPcFarm FarmService::create(const NewFarm& input) {
  const std::string name = trim(input.name);
  if (name.empty()) throw invalidRequest("Enter the name of your farm.");
  // Counted in UTF-16 units, so 120 letters of two UTF-8 bytes each pass.
  if (utf16Length(name) > 120) throw invalidRequest("The farm name is too long.");
  if (!isOneLineText(name) || !isCleanUtf8(name)) throw invalidRequest("Enter the name of your farm.");
  // A farm's zone decides its every day; one the program does not know would
  // leave the farm's details unsavable, so it is refused here.
  if (input.timezone && !trim(*input.timezone).empty() && !isKnownZone(trim(*input.timezone)))
    throw invalidRequest("Choose the farm's time zone from the list.");
  std::optional<std::string> zone;
  std::optional<std::string> countryCode;
  if (input.country) {
    // A country given as "" is refused, while an absent country is allowed.
    if (input.country->empty()) throw invalidRequest("Farm name and country are required");
    if (input.country->size() > 8 || !isOneLineText(*input.country) || !isCleanUtf8(*input.country))
      throw invalidRequest("Choose your farm's country from the list.");
    // The lookup is case-sensitive, with no upper-casing, so "pk" is refused.
    const Country* c = findCountry(*input.country);
    if (!c) throw invalidRequest("Unknown country code: " + *input.country);
    countryCode = c->code;
    // With a country, the zone comes from zoneForNewFarm. Without one, the trimmed given zone is
    // used, or none, which stores NULL.
    zone = zoneForNewFarm(input.timezone, c->zones);
  } else if (input.timezone && !trim(*input.timezone).empty()) {
    zone = trim(*input.timezone);
  }
  // Checked after all input checks and before any write, so a refusal leaves no rows behind.
  if (thisPcFarm()) throw invalidRequest("This computer already has a farm.");

  // Two fresh ids: the farm's first, then the user's.
  ThisPcFarm f{ids_.newId(), ids_.newId(), name, zone};
  const std::string now = isoMoment(clock_.nowMillis());
  sql_.run("INSERT INTO farms (id, name, timezone, country_code) VALUES (?, ?, ?, ?)",
           {f.farmId, name, zone, countryCode});
  // The owner member and the device_owner row share the same `now` text.
  team::addOwnerMember(sql_, f.farmId, f.userId, now);
  // INSERT OR REPLACE keeps a single 'owner' row.
  sql_.run("INSERT OR REPLACE INTO device_owner (id, user_id, farm_id, set_at) VALUES ('owner', ?, ?, ?)",
           {f.userId, f.farmId, now});
  return f;
}

json FarmService::details(const std::string& farmId) {
  auto row = sql_.one("SELECT name, timezone, country_code FROM farms WHERE id = ?", {farmId});
  // A missing farm answers not found.
  if (!row) throw api::notFound("This farm is not on this computer.");
  // A non-string name reads as "". Timezone and country pass through as stored, so NULL stays
  // null.
  return json{{"name", (*row)["name"].is_string() ? (*row)["name"] : json("")},
              {"timezone", (*row)["timezone"]},
              {"country", (*row)["country_code"]}};
}

std::string FarmService::today(const std::string& farmId) {
  auto row = sql_.one("SELECT timezone FROM farms WHERE id = ?", {farmId});
  // A missing row or a non-string zone gives "", which farmDate is handed as is.
  const std::string zone = row && (*row)["timezone"].is_string() ? (*row)["timezone"].get<std::string>() : "";
  return farmDate(zone, clock_.nowMillis());
}

std::string FarmService::name(const std::string& farmId) {
  auto row = sql_.one("SELECT name FROM farms WHERE id = ?", {farmId});
  return row && (*row)["name"].is_string() ? (*row)["name"].get<std::string>() : "";
}

// Expects the checked object from patchFarm, with string name and timezone. The country is written
// only when present. GPS is written only when both are numbers, so a null or a single coordinate
// leaves both as stored.
void FarmService::updateDetails(const std::string& farmId, const json& c) {
  sql_.run("UPDATE farms SET name = ?, timezone = ? WHERE id = ?",
           {c["name"].get<std::string>(), c["timezone"].get<std::string>(), farmId});
  if (c.contains("country"))
    sql_.run("UPDATE farms SET country_code = ? WHERE id = ?", {c["country"].get<std::string>(), farmId});
  if (c.contains("gps_lat") && c.contains("gps_lng") && c["gps_lat"].is_number() && c["gps_lng"].is_number())
    sql_.run("UPDATE farms SET gps_lat = ?, gps_lng = ? WHERE id = ?",
             {c["gps_lat"].get<double>(), c["gps_lng"].get<double>(), farmId});
}

FarmSections readSections(const json& stored) {
  // Non-string, unparseable or non-object text reads as both off. A flag is on only if it is the
  // boolean true, so "true" or 1 reads as off.
  if (!stored.is_string()) return {};
  const json j = parseOutsideJson(stored.get<std::string>()).value_or(json());
  if (!j.is_object()) return {};
  auto on = [&](const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); };
  return {on("feed_store"), on("tmr")};
}

std::string writeSections(const FarmSections& s) {
  // Both keys are always written.
  return json{{"feed_store", s.feedStore}, {"tmr", s.tmr}}.dump();
}

FarmSections FarmService::sections(const std::string& farmId) { return farmSections(sql_, farmId); }

std::string farmZone(db::Sql& sql, const std::string& farmId) {
  auto row = sql.one("SELECT timezone FROM farms WHERE id = ?", {farmId});
  return row && (*row)["timezone"].is_string() ? (*row)["timezone"].get<std::string>() : "";
}

FarmSections farmSections(db::Sql& sql, const std::string& farmId) {
  auto row = sql.one("SELECT sections FROM farms WHERE id = ?", {farmId});
  if (!row) return {};
  return readSections((*row)["sections"]);
}

FarmSections FarmService::setSections(const std::string& farmId, std::optional<bool> feedStore, std::optional<bool> tmr) {
  // Read-modify-write: unset flags keep their stored values, and the result written is returned.
  FarmSections s = sections(farmId);
  if (feedStore) s.feedStore = *feedStore;
  if (tmr) s.tmr = *tmr;
  sql_.run("UPDATE farms SET sections = ? WHERE id = ?", {writeSections(s), farmId});
  return s;
}

}  // namespace velmora::farm
