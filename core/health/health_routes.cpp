/*
 * Builds the health routes, each pairing a method and path with an access rule and a handler made
 * from a parser and an answering function. The parsers in the unnamed namespace check only the
 * request's shape and refuse with 400. The answering functions hand off to the services on the
 * request's Context (HealthReads, the recorders, Vaccinations, HealthLibrary, WithdrawalService,
 * the task answer), which do the reading and writing. The two recording routes carry no access
 * rule of their own, so rights are checked inside the recorders once the category or action is
 * known.
 */
#include "core/health/health_routes.h"

#include "core/api/api_error.h"
#include "core/health/breeding_reads.h"
#include "core/health/breeding_record.h"
#include "core/health/health_library.h"
#include "core/health/health_reads.h"
#include "core/util/json_out.h"
#include "core/health/health_record.h"
#include "core/health/tasks/task_reads.h"
#include "core/health/treatments.h"
#include "core/health/vaccinations.h"
#include "core/health/withdrawal.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::health {

using api::Context;
using api::RequestParts;

namespace {

// A missing body, or one that is not a JSON object, becomes an empty object, so the handlers can
// look up keys without checking the type first.
json bodyOf(const RequestParts& r) { return r.body && r.body->is_object() ? *r.body : json::object(); }

// ---- GET /api/health/timeline?tag=

std::string parseTag(const RequestParts& r) {
  // The tag is trimmed first, so "%20C001%20" in the query finds C001; an empty or all-space tag
  // is refused with the message the page shows when no animal is chosen.
  const std::string tag = trim(r.queryValue("tag").value_or(""));
  if (tag.empty() || utf16Length(tag) > 100) throw api::invalidRequest("Choose an animal.");
  return tag;
}

// ---- POST /api/health-record

struct HealthRecordIn {
  std::string category;
  json fields;
};

HealthRecordIn parseHealthRecord(const RequestParts& r) {
  json b = bodyOf(r);
  // A category that is absent, null or not text matches none of the three strings and is refused,
  // so the get<std::string> at the return cannot throw.
  const json category = b.contains("category") ? b["category"] : json();
  if (category != "breeding" && category != "vaccination" && category != "treatment")
    throw api::apiErrorNoCode(400, "category must be one of: breeding, vaccination, treatment");
  // The page names the animal by its tag; device times belong to the
  // commands of linked devices, which carry them through the recorder. A
  // treatment keeps the id its form took when it opened: it moves money, so
  // a retried save must be answered as a replay and write nothing.
  for (const char* key : {"category", "recorded_at", "animal_id"}) b.erase(key);
  // Vaccinations and breeding events lose any id they were sent, so only a treatment can arrive
  // carrying the id of an earlier save.
  if (category != "treatment") b.erase("id");
  // The check runs on what is left after the erasures and before any recorder starts, so an
  // unsavable text is refused before rights or fields are looked at.
  checkSavableTexts(b);
  return {category.get<std::string>(), b};
}

json recordHealth(Context& c, const HealthRecordIn& in) {
  if (in.category == "treatment") {
    // The answer copies `replayed`, so the page can tell a retried save from a new one; a warnings
    // key appears only when there are warnings.
    json a = TreatmentRecorder(c.repos.sql, c.repos.clock, c.repos.ids).record(c.actor, in.fields);
    json out{{"ok", true},           {"id", a["id"]},           {"animal_tag", a["animal_tag"]},
             {"farm_id", a["farm_id"]}, {"replayed", a["replayed"]}};
    if (!a["warnings"].empty()) out["warnings"] = a["warnings"];
    return out;
  }
  if (in.category == "vaccination") {
    // Unlike a treatment, a dose always answers with a warnings key, set to null when the list is
    // empty.
    json a = Vaccinations(c.repos.sql, c.repos.clock, c.repos.ids).recordDose(c.actor, in.fields, "invalid_request");
    return json{{"ok", true},
                {"id", a["id"]},
                {"animal_tag", a["animal_tag"]},
                {"farm_id", a["farm_id"]},
                {"status", a["status"]},
                {"next_due_date", a["next_due_date"]},
                {"warnings", a["warnings"].empty() ? json(nullptr) : a["warnings"]}};
  }
  // Breeding is the only category left here, since parseHealthRecord let only three through; its
  // answer carries no warnings.
  json a = BreedingRecorder(c.repos.sql, c.repos.clock, c.repos.ids).record(c.actor, in.fields);
  return json{{"ok", true}, {"id", a["id"]}, {"animal_tag", a["animal_tag"]}, {"farm_id", a["farm_id"]}};
}

// ---- POST /api/vaccination

json vaccination(Context& c, const json& body) {
  // As with the category, an absent or non-text action matches neither word and gets the 400
  // below.
  const json action = body.contains("action") ? body["action"] : json();
  Vaccinations v(c.repos.sql, c.repos.clock, c.repos.ids);
  if (action == "plan") return v.planCampaign(c.actor, body);
  if (action == "implement") return v.implementCampaign(c.actor, body);
  throw api::apiErrorNoCode(400, "action must be \"plan\" or \"implement\"");
}

// ---- GET /api/health/withdrawal[?animal_id=]

std::optional<std::string> parseAnimalFilter(const RequestParts& r) {
  auto id = r.queryValue("animal_id");
  // An absent or empty animal_id means the whole herd; a given one must be a UUID and is
  // lower-cased before it is used.
  if (!id || id->empty()) return std::nullopt;
  if (!isUuid(*id)) throw api::invalidRequest("Choose an animal.");
  return toLower(*id);
}

json breeding(Context& c, const std::optional<std::string>& animalId) {
  BreedingReads reads(c.repos.sql, c.repos.clock);
  return animalId ? reads.animal(c.actor, *animalId) : reads.herd(c.actor);
}

json withdrawalWarnings(Context& c, const std::optional<std::string>& animalId) {
  // Every warning of the farm is worked out at one instant and then filtered here; the answer also
  // gives that instant with the farm's date and zone, so the screen shows the same today the
  // warnings were computed for.
  WithdrawalService w(c.repos.sql, c.actor.farmId);
  const Millis now = c.repos.clock.nowMillis();
  json list = json::array();
  for (auto& warning : w.warnings(now))
    if (!animalId || warning["animal_id"] == *animalId) list.push_back(warning);
  return json{{"warnings", list}, {"today", w.time().dateOf(now)}, {"now", now}, {"timezone", w.time().zone()}};
}

// ---- GET /api/health/tasks?horizon=&domain=&asOf=

// `asOf` replaces the present moment: an ISO date and time with its zone
// (Z or an offset). Anything else is refused rather than read as now, so a
// screen asking about another day never gets today's jobs by mistake.
tasks::TaskQuery parseTasks(const RequestParts& r) {
  tasks::TaskQuery q;
  const std::string horizon = r.queryValue("horizon").value_or("");
  // An absent or empty horizon keeps the TaskQuery default; a name that horizonNamed does not know
  // is refused.
  if (!horizon.empty()) {
    auto h = tasks::horizonNamed(horizon);
    if (!h) throw api::apiErrorNoCode(400, "horizon must be one of: today,week,month");
    q.horizon = *h;
  }
  q.domain = trim(r.queryValue("domain").value_or(""));
  // "all" and an empty domain end up the same: the query carries an empty domain.
  if (q.domain == "all") q.domain.clear();
  if (const auto asOf = r.queryValue("asOf"); asOf && !asOf->empty()) {
    q.asOf = fields::parseMoment(*asOf);
    if (!q.asOf)
      throw api::invalidRequest("asOf must be a date and time with its zone, such as 2025-12-13T10:00:00Z.");
  }
  return q;
}

}  // namespace

std::vector<api::Route> healthRoutes() {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::RouteKind;
  // Most read routes share this View rule; the tasks route builds its own so that its refusal
  // carries a message.
  const auto seesHealth = [] { return api::needAccess(Area::Health, Level::View); };
  // The stream routes take no input, so their parser returns a placeholder 0 that the handlers
  // ignore.
  auto noInput = [](const RequestParts&) { return 0; };
  return {
      api::route("GET", "/api/health/data", RouteKind::Read, seesHealth(),
                 api::makeStreamHandler<int>(noInput, [](Context& c, const int&, JsonOut& out) {
                   HealthReads(c.repos.sql).writeData(out, c.actor);
                 })),
      api::route("GET", "/api/health/timeline", RouteKind::Read, seesHealth(),
                 api::makeStreamHandler<std::string>(parseTag, [](Context& c, const std::string& tag, JsonOut& out) {
                   HealthReads(c.repos.sql).writeTimeline(out, c.actor, tag);
                 })),
      api::route("GET", "/api/health/withdrawal", RouteKind::Read, seesHealth(),
                 makeHandler<std::optional<std::string>>(parseAnimalFilter, withdrawalWarnings)),
      api::route("GET", "/api/health/tasks", RouteKind::Read,
                 api::needAccess(Area::Health, Level::View, "You do not have access to Health."),
                 makeHandler<tasks::TaskQuery>(parseTasks, [](Context& c, const tasks::TaskQuery& q) {
                   return tasks::tasksAnswer(c.repos.sql, c.repos.clock, c.actor, q);
                 })),
      api::route("GET", "/api/health/breeding", RouteKind::Read, seesHealth(),
                 makeHandler<std::optional<std::string>>(parseAnimalFilter, breeding)),
      api::route("POST", "/api/health/products", RouteKind::Write,
                 api::needAccess(Area::Health, Level::Manage, "Only someone who manages Health can add products"),
                 makeHandler<json>(bodyOf, [](Context& c, const json& b) {
                   const std::string id = HealthLibrary(c.repos.sql, c.repos.clock, c.repos.ids).addProduct(c.actor, b);
                   return json{{"ok", true}, {"id", id}};
                 })),
      api::route("POST", "/api/health/lots", RouteKind::Write,
                 api::needAccess(Area::Health, Level::Manage, "Only farm owners or managers can add vaccine stock"),
                 makeHandler<json>(bodyOf, [](Context& c, const json& b) {
                   const std::string id = Vaccinations(c.repos.sql, c.repos.clock, c.repos.ids).addLot(c.actor, b);
                   return json{{"ok", true}, {"id", id}};
                 })),
      api::route("PUT", "/api/health/settings", RouteKind::Write,
                 api::needAccess(Area::Health, Level::Manage, "Only farm owners or managers can edit health settings"),
                 makeHandler<json>([](const RequestParts& r) { return r.body.value_or(json()); },
                                   [](Context& c, const json& b) {
                                     HealthLibrary(c.repos.sql, c.repos.clock, c.repos.ids).saveThresholds(c.actor, b);
                                     return json{{"ok", true}};
                                   })),
      // Rights depend on the category and the action: the recorders check them.
      api::route("POST", "/api/health-record", RouteKind::Write,
                 makeHandler<HealthRecordIn>(parseHealthRecord, recordHealth)),
      api::route("POST", "/api/vaccination", RouteKind::Write, makeHandler<json>(bodyOf, vaccination)),
  };
}

}  // namespace velmora::health
