/*
 * Reads and writes a farm's rows of the rations table through the shared Sql handle. The group
 * description and the feed lines are stored as JSON text and parsed back on every read, and rows
 * that do not parse are handled on each read. Every query is filtered by farm id, so an id from
 * another farm behaves as if it did not exist. Update, in-use and delete calls first run
 * requireRation, which throws not-found. save either updates the ration named by the input id or
 * inserts a row with an id from the IdSource, with times taken from the Clock.
 */
#include "core/ration/ration_service.h"

#include "core/api/api_error.h"
#include "core/util/json_text.h"

namespace velmora::ration {

namespace {

[[noreturn]] void rationNotFound() { throw api::notFound("Ration not found"); }

// Cells that are not strings, such as NULL, give nothing before any parsing is tried.
std::optional<json> storedJson(const json& text) {
  if (!text.is_string()) return std::nullopt;
  return parseOutsideJson(text.get<std::string>());
}

}  // namespace

// The second bound value switches the in-use filter: with onlyInUse false, `? = 0` is true and
// every row passes. NULL grp rows are dropped in SQL, and grp text that is not a JSON object is
// dropped below, so fewer rations can come back than rows matched.
json RationService::list(const std::string& farmId, bool onlyInUse) {
  json out = json::array();
  for (const json& r : sql_.all("SELECT id, name, grp, lines, in_use, note, updated_at FROM rations WHERE farm_id = ? "
                                "AND grp IS NOT NULL AND (? = 0 OR in_use = 1) "
                                "ORDER BY in_use = 1 DESC, updated_at DESC, id",
                                {farmId, onlyInUse})) {
    auto grp = storedJson(r["grp"]);
    if (!grp || !grp->is_object()) continue;
    // Unlike grp, unreadable lines do not drop the ration; they are answered as an empty array.
    auto lines = storedJson(r["lines"]);
    // in_use is answered true only for a numeric 1, so any other stored value reads as not in use.
    out.push_back(json{{"id", r["id"]},
                       {"name", r["name"]},
                       {"grp", *grp},
                       {"lines", lines && lines->is_array() ? *lines : json::array()},
                       {"in_use", r["in_use"].is_number() && r["in_use"].get<int>() == 1},
                       {"note", r["note"]},
                       {"updated_at", r["updated_at"]}});
  }
  return out;
}

// An id that belongs to another farm throws the same not-found as one that does not exist.
void RationService::requireRation(const std::string& farmId, const std::string& id) {
  if (!sql_.one("SELECT id FROM rations WHERE farm_id = ? AND id = ?", {farmId, id})) rationNotFound();
}

std::string RationService::save(const api::Actor& actor, const RationInput& in) {
  // One timestamp fills both created_at and updated_at on insert, so a new row shows them equal.
  const std::string now = isoMoment(clock_.nowMillis());
  const std::string grp = toJson(in.grp).dump(), lines = toJson(in.lines).dump();
  // A given id must already exist on this farm, so an unknown id throws rather than creating a row
  // under that id.
  if (in.id) {
    requireRation(actor.farmId, *in.id);
    sql_.run("UPDATE rations SET name = ?, grp = ?, lines = ?, in_use = ?, note = ?, updated_at = ? WHERE farm_id = ? "
             "AND id = ?",
             {in.name, grp, lines, in.inUse, in.note, now, actor.farmId, *in.id});
    return *in.id;
  }
  // created_by records the actor; the update branch never touches it or created_at.
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO rations (id, farm_id, name, grp, lines, in_use, note, created_by, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, actor.farmId, in.name, grp, lines, in.inUse, in.note, actor.userId, now, now});
  return id;
}

// updated_at moves too, which changes where the ration sorts in list.
void RationService::setInUse(const api::Actor& actor, const std::string& id, bool inUse) {
  requireRation(actor.farmId, id);
  sql_.run("UPDATE rations SET in_use = ?, updated_at = ? WHERE farm_id = ? AND id = ?",
           {inUse, isoMoment(clock_.nowMillis()), actor.farmId, id});
}

void RationService::remove(const api::Actor& actor, const std::string& id) {
  requireRation(actor.farmId, id);
  sql_.run("DELETE FROM rations WHERE farm_id = ? AND id = ?", {actor.farmId, id});
}

// The id in the result is the caller's argument; a name that is not a string becomes empty.
std::optional<RationService::Named> RationService::find(const std::string& farmId, const std::string& id) {
  auto r = sql_.one("SELECT id, name, lines FROM rations WHERE farm_id = ? AND id = ?", {farmId, id});
  if (!r) return std::nullopt;
  Named out{id, (*r)["name"].is_string() ? (*r)["name"].get<std::string>() : std::string(), {}};
  // Lines stored by another device may be odd: what is not a feed and a
  // number is left out, so a ration never stops a batch from showing.
  if (auto lines = storedJson((*r)["lines"]); lines && lines->is_array())
    for (const json& l : *lines)
      if (l.is_object() && l.contains("feed") && l["feed"].is_string() && l.contains("kg") && l["kg"].is_number())
        out.lines.push_back(Line{l["feed"].get<std::string>(), l["kg"].get<double>()});
  return out;
}

// The search runs in SQLite with json_each. Lines text that is not valid JSON is searched as an
// empty array, so it never matches and never makes the query fail. Ties on updated_at go to the
// smaller id. A match whose name is not a string gives an empty string, which differs from nullopt
// (no ration uses the feed).
std::optional<std::string> RationService::newestUsing(const std::string& farmId, const std::string& feedKey) {
  auto r = sql_.one("SELECT name FROM rations WHERE farm_id = ? AND EXISTS (SELECT 1 FROM json_each(CASE WHEN "
                    "json_valid(lines) THEN lines ELSE '[]' END) WHERE json_extract(value, '$.feed') = ?) "
                    "ORDER BY updated_at DESC, id LIMIT 1",
                    {farmId, feedKey});
  if (!r) return std::nullopt;
  return (*r)["name"].is_string() ? (*r)["name"].get<std::string>() : std::string();
}

}  // namespace velmora::ration
