/*
 * Holds the routes for bulk files: importing animals, and checking a milk sheet against the farm.
 * Both read a "rows" value from the body and fall back to an empty array. The animal route checks
 * the file shape while parsing and then hands the rows to AnimalImport. The milk check reads the
 * farm's timezone and country to fill a default date and date order, then checks the rows against
 * the farm's active tags. Each route sets uploadWhat and uploadMaxRows after route() builds it.
 */
#include "core/herd/import_routes.h"

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"
#include "core/herd/animal_import.h"
#include "core/herd/animal_service.h"
#include "core/herd/milk_import.h"
#include "core/util/record_fields.h"
#include "core/util/tz.h"

namespace velmora::herd {

using api::Context;
using api::RequestParts;

namespace {

// Milliseconds in one day: 24 × 60 × 60 × 1000 = 86400000.
constexpr Millis kDay = 86400000;

const json& rowsOf(const RequestParts& r) {
  // Static, so the reference returned for a body without rows stays valid after the call.
  static const json none = json::array();
  if (!r.body || !r.body->is_object() || !r.body->contains("rows")) return none;
  // Returned as sent, which may not be an array; the file checks judge it.
  return (*r.body)["rows"];
}

// ---- POST /api/animals/import

json parseAnimalFile(const RequestParts& r) {
  const json& rows = rowsOf(r);
  checkAnimalFile(rows);
  return rows;
}

json importAnimals(Context& c, const json& rows) {
  return AnimalImport(c.repos.sql, c.repos.clock, c.repos.ids).run(c.actor, rows);
}

// ---- POST /api/milk/import/check

struct MilkFile {
  json rows;
  std::optional<std::string> defaultDate;
};

MilkFile parseMilkFile(const RequestParts& r) {
  // A client flag for a sheet over the row cap answers 413 before any row is read.
  if (r.body && r.body->value("more_rows", false))
    throw api::apiErrorNoCode(413, "Too many rows (max " + std::to_string(kMaxImportMilkRows) + ")");
  MilkFile f{rowsOf(r), std::nullopt};
  // A default_date that is not text is ignored; text that is not a valid record date is refused.
  if (r.body && r.body->contains("default_date") && (*r.body)["default_date"].is_string()) {
    const std::string d = (*r.body)["default_date"];
    if (!fields::isRecordDate(d)) throw api::invalidRequest("Choose a day.");
    f.defaultDate = d;
  }
  return f;
}

json checkMilkFile(Context& c, const MilkFile& f) {
  const json farm = farm::FarmService(c.repos.sql, c.repos.clock, c.repos.ids).details(c.actor.farmId);
  auto text = [&](const char* key) {
    return farm.contains(key) && farm[key].is_string() ? std::optional(farm[key].get<std::string>()) : std::nullopt;
  };
  const Millis now = c.repos.clock.nowMillis();
  MilkCheckInput in;
  in.rows = f.rows;
  // Without a chosen day, the default is today in the farm's timezone, with an empty zone passed
  // when none is set.
  in.defaultDate = f.defaultDate.value_or(farmDate(text("timezone").value_or(""), now));
  // The UTC date one day after now.
  in.tomorrow = utcDate(now + kDay);
  // How day and month are ordered in the sheet's dates follows the farm's country.
  in.order = sheet::dateOrderFor(text("country"));
  AnimalService animals(c.repos.sql, c.repos.clock, c.repos.ids);
  json out = checkMilkRows(in, animals.activeTags(c.actor.farmId));
  out["ok"] = true;
  return out;
}

}  // namespace

std::vector<api::Route> importRoutes() {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::RouteKind;
  api::Route animals =
      api::route("POST", "/api/animals/import", RouteKind::Upload,
                 api::needAccess(Area::Herd, Level::Manage, "Only someone who manages the herd can import animals."),
                 makeHandler<json>(parseAnimalFile, importAnimals));
  // Upload routes also carry a description and a row cap, set on the built route.
  animals.uploadWhat = "Importing animals from a file";
  animals.uploadMaxRows = kMaxImportAnimals;

  api::Route milk = api::route("POST", "/api/milk/import/check", RouteKind::ReadPost,
                               api::needAccess(Area::Milk, Level::Record, "You cannot record milk. Ask the farm owner."),
                               makeHandler<MilkFile>(parseMilkFile, checkMilkFile));
  // The milk check has its own cap, kMaxImportMilkRows, the same one named in the 413 message.
  milk.uploadWhat = "Importing milk records from a file";
  milk.uploadMaxRows = kMaxImportMilkRows;
  return {animals, milk};
}

}  // namespace velmora::herd
