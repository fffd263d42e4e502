/*
 * Binds the animal register's HTTP routes to AnimalService. Each route pairs a parse step with a
 * handler. The parse step reads the request and refuses bad input with a 400 before any service
 * call. The handler builds a fresh AnimalService from the context's repositories and runs it for
 * the acting user's farm. The list and single-animal routes stream their JSON through JsonOut,
 * while the others return one JSON object. The delete handler captures the AnimalRowOwners
 * reference given to herdRoutes, so that object must outlive the routes.
 */
#include "core/herd/herd_routes.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <regex>

#include "core/api/api_error.h"
#include "core/herd/animal_service.h"
#include "core/herd/vocab.h"
#include "core/util/future_day.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::herd {

using api::Context;
using api::RequestParts;

namespace {


// A new service per call over the context's sql, clock and ids; nothing is kept between requests.
AnimalService animals(Context& c) { return AnimalService(c.repos.sql, c.repos.clock, c.repos.ids); }

// Compares the body's sentText for key against the allowed values.
bool isIn(const fields::Reader& b, const char* key, auto values) { return isOneOf(values, b.sentText(key)); }
void copyIfGiven(const json& from, json& to, const char* key) {
  if (fields::Reader(from).given(key)) to[key] = from[key];
}

// A whole number read in base 10 from the start of the text, as a typed
// "3 calvings" gives 3; text without one, or with more digits than a whole
// number holds, is passed on for the record to refuse.
json wholeNumberOf(const json& v) {
  // Numbers lose any fraction toward zero: 3.9 gives 3 and -2.5 gives -2.
  if (v.is_number()) return std::trunc(v.get<double>());
  if (!v.is_string()) return v;
  const std::string s = v.get<std::string>();
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  // Only a leading plus is skipped here, because from_chars does not accept it but does accept a
  // minus. So "+4" gives 4 and "-1" gives -1 for the record to judge.
  if (i < s.size() && s[i] == '+') ++i;
  const char* first = s.data() + i;
  long long n = 0;
  const auto [end, error] = std::from_chars(first, s.data() + s.size(), n);
  // from_chars reports invalid_argument when no digit starts the text, as with "many", and
  // result_out_of_range when the digits overflow. Either way the original value goes on, and the
  // record refuses it with "Check the parity".
  if (error != std::errc() || end == first) return v;
  return n;
}

// ---- GET /api/animals

std::optional<std::string> parseStatus(const RequestParts& r) {
  auto s = r.queryValue("status");
  // A missing status or exactly "all" means no filter; the match is case-sensitive, so "ALL" is
  // refused, as the test shows.
  if (!s || *s == "all") return std::nullopt;
  if (!isOneOf(kStatuses, *s)) throw api::invalidRequest("Choose a status.");
  return s;
}

// ---- POST /api/animals: the lenient first reading, then the record.

json parseNewAnimal(const RequestParts& r) {
  // A body that is not an object, such as an array, is read as empty, so the first refusal is the
  // missing tag.
  const json body = r.body && r.body->is_object() ? *r.body : json::object();
  const fields::Reader b(body);
  // These first-reading refusals carry no code; the strict reading in readNewAnimal answers with
  // an invalid_request code, and the tests pin both forms.
  auto refuse = [](const std::string& m) { return api::apiErrorNoCode(400, m); };
  const std::string tag = b.looseText("tag_id");
  if (tag.empty()) throw refuse("Tag ID is required");
  if (!isIn(b, "sex", kSexes)) throw refuse("A valid sex (female/male) is required");
  if (!isIn(b, "life_stage", kLifeStages)) throw refuse("A valid life stage is required");
  std::optional<double> price;
  // Checked only when given; fields::number accepts text such as "85000", as the tests show, while
  // zero, negatives and non-numbers are refused here.
  if (b.given("purchase_price")) {
    price = fields::number(body["purchase_price"]);
    if (!price || *price <= 0) throw refuse("Purchase price must be a positive number");
  }
  // A purchase that does not say how it was paid is taken as paid in cash.
  const std::string paidFrom = b.given("paid_from") ? b.looseText("paid_from") : "cash";
  if (!isOneOf(kPaidFrom, paidFrom)) throw refuse("Choose how the animal was paid for");

  json rec{{"tag_id", tag}, {"sex", body["sex"]}, {"life_stage", body["life_stage"]}, {"paid_from", paidFrom}};
  // Copied as sent; readNewAnimal judges their form, future dates and suppliers afterwards.
  for (const char* key : {"id", "breed", "dob", "notes", "date", "recorded_at", "supplier_id"}) copyIfGiven(body, rec, key);
  if (price) rec["purchase_price"] = *price;
  if (b.given("parity")) rec["parity"] = wholeNumberOf(body["parity"]);
  // The form names parents by tag in the id fields.
  if (const std::string sire = b.looseText("sire_id"); !sire.empty()) rec["sire_tag"] = sire;
  if (const std::string dam = b.looseText("dam_id"); !dam.empty()) rec["dam_tag"] = dam;
  return rec;
}

json addAnimal(Context& c, const json& rec) {
  // readNewAnimal is the strict second reading, so input that passed parseNewAnimal can still be
  // refused here, for example a price of 0.004.
  const std::string id = animals(c).add(c.actor, readNewAnimal(rec));
  return json{{"ok", true}, {"animal_id", id}, {"farm_id", c.actor.farmId}};
}

// ---- /api/animal/:id

std::string pathId(const RequestParts& r) { return r.params.at("id"); }

void writeAnimal(Context& c, const std::string& id, JsonOut& out) {
  // A path id that is not a uuid answers 404 like an unknown one, without a query.
  if (!isUuid(id)) animalNotFound();
  out.startObject();
  out.key("animal");
  // Lowercased so an upper-case id in the path finds the animal, as the test does with the calf.
  if (!animals(c).writeOne(out, c.actor.farmId, toLower(id))) animalNotFound();
  out.endObject();
}

void writeAnimals(Context& c, const std::optional<std::string>& status, JsonOut& out) {
  out.startObject();
  out.key("animals");
  animals(c).writeList(out, c.actor.farmId, status);
  out.endObject();
}

struct PatchIn {
  std::string id;
  json fields;
};

PatchIn parsePatch(const RequestParts& r) {
  if (!r.body || !r.body->is_object()) throw api::invalidRequest("Send the fields to change.");
  PatchIn p{pathId(r), json::object()};
  // Only these keys are taken, so any other, such as farm_id, is dropped and cannot move an
  // animal. contains is used, so an explicit null is passed on and refused by readAnimalChange.
  for (const char* key : {"tag_id", "breed", "sex", "life_stage", "dob", "parity", "notes", "status"})
    if (r.body->contains(key)) p.fields[key] = (*r.body)[key];
  return p;
}

json patchAnimal(Context& c, const PatchIn& p) {
  json rec = p.fields;
  // Unlike GET, a malformed id here answers 400 "Invalid animal" through checkedAnimalId.
  rec["animal_id"] = checkedAnimalId(p.id);
  const json animal = animals(c).change(c.actor, readAnimalChange(rec));
  return json{{"ok", true}, {"animal_id", rec["animal_id"]}, {"animal", animal}};
}

json deleteAnimal(Context& c, const AnimalRowOwners& others, const std::string& rawId) {
  const std::string id = checkedAnimalId(rawId);
  // The removal answer reports counts per table, for example animal_weights, which the test reads
  // back.
  const json removed = animals(c).remove(c.actor, id, std::nullopt, others);
  return json{{"ok", true}, {"animal_id", id}, {"removed", removed}};
}

// ---- /api/animal/:id/weight

json listWeights(Context& c, const std::string& rawId) {
  const std::string id = checkedAnimalId(rawId);
  auto service = animals(c);
  // The animal is looked up first so an unknown animal answers 404 rather than an empty list.
  if (!service.find(c.actor.farmId, id)) animalNotFound();
  return json{{"weights", service.weights(c.actor.farmId, id)}};
}

struct WeighIn {
  std::string id;
  json record;
};

WeighIn parseWeigh(const RequestParts& r) {
  auto bad = [] { return api::invalidRequest("Enter the weight in kg and the date."); };
  if (!r.body || !r.body->is_object()) throw bad();
  const json& body = *r.body;
  const fields::Reader b(body);
  // Only the form here; the record's reader checks the calendar.
  static const std::regex dateForm("^\\d{4}-\\d{2}-\\d{2}$");
  if (!std::regex_match(b.sentText("date"), dateForm)) throw bad();
  auto kg = b.has("kg") ? fields::number(body["kg"]) : std::nullopt;
  // kg must lie in (0, 2000]: 2001 is refused here, while 0.04 passes and is refused by readWeight
  // with "Check the kg".
  if (!kg || *kg <= 0 || *kg > 2000) throw bad();
  const std::string method = b.given("method") ? b.looseText("method") : "scale";
  if (!isOneOf(kWeighMethods, method)) throw bad();
  json rec{{"date", body["date"]}, {"kg", *kg}, {"method", method}};
  copyIfGiven(body, rec, "id");
  copyIfGiven(body, rec, "recorded_at");
  return {pathId(r), rec};
}

json weighAnimal(Context& c, const WeighIn& in) {
  json rec = in.record;
  rec["animal_id"] = checkedAnimalId(in.id);
  // The day is refused when it is after latestRecordDay for the current clock, before the
  // service's own date checks.
  refuseFutureDay(rec["date"].get<std::string>(), latestRecordDay(c.repos.clock.nowMillis()));
  return json{{"ok", true}, {"id", animals(c).weigh(c.actor, readWeight(rec))}};
}

// ---- /api/animal/:id/event

struct ExitIn {
  std::string id;
  json record;
};

ExitIn parseExit(const RequestParts& r) {
  const json body = r.body && r.body->is_object() ? *r.body : json::object();
  const fields::Reader b(body);
  auto refuse = [](const std::string& m) { return api::apiErrorNoCode(400, m); };
  // A reason is optional, but when given it must be one of the listed exit reasons.
  if (b.given("reason") && !isIn(b, "reason", kExitReasons)) throw refuse("Choose a reason from the list");
  const std::string paidInto = b.given("paid_into") ? b.looseText("paid_into") : "cash";
  if (!isOneOf(kPaidInto, paidInto)) throw refuse("Choose where the money was received");
  // Checked after reason and paid_into, so those refusals come first when several fields are
  // wrong.
  if (!isIn(b, "event", kExitEvents)) throw refuse("event must be 'sale', 'death' or 'cull'");
  const std::string event = b.sentText("event");
  json rec{{"event", event}, {"paid_into", paidInto}};
  // Sales and culls need a positive amount; a death takes none, and any amount sent with it is
  // ignored.
  if (event != "death") {
    auto amount = b.given("amount") ? fields::number(body["amount"]) : std::nullopt;
    if (!amount || *amount <= 0) throw refuse("Sale amount is required and must be positive");
    rec["amount"] = *amount;
  }
  for (const char* key : {"date", "reason", "recorded_at"}) copyIfGiven(body, rec, key);
  return {pathId(r), rec};
}

json recordExit(Context& c, const ExitIn& in) {
  json rec = in.record;
  rec["animal_id"] = checkedAnimalId(in.id);
  // exit returns the animal's new status, for example "sold" after a sale.
  const std::string status = animals(c).exit(c.actor, readExit(rec));
  return json{{"ok", true}, {"animal_id", rec["animal_id"]}, {"status", status}};
}

}  // namespace

std::vector<api::Route> herdRoutes(const AnimalRowOwners& others) {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::RouteKind;
  // Viewing access to any one of herd, milk or health is enough to list animals or open one. The
  // weights route instead requires herd view.
  const auto seesAnimals = [] {
    return api::needAnyOf({{Area::Herd, Level::View}, {Area::Milk, Level::View}, {Area::Health, Level::View}});
  };
  return {
      api::route("GET", "/api/animals", RouteKind::Read, seesAnimals(),
                 api::makeStreamHandler<std::optional<std::string>>(parseStatus, writeAnimals)),
      api::route("POST", "/api/animals", RouteKind::Write,
                 api::needAccess(Area::Herd, Level::Manage, "Only someone who manages the herd can add animals."),
                 makeHandler<json>(parseNewAnimal, addAnimal)),
      api::route("GET", "/api/animal/:id", RouteKind::Read, seesAnimals(), api::makeStreamHandler<std::string>(pathId, writeAnimal)),
      api::route("PATCH", "/api/animal/:id", RouteKind::Write, api::needAccess(Area::Herd, Level::Manage),
                 makeHandler<PatchIn>(parsePatch, patchAnimal)),
      api::route("DELETE", "/api/animal/:id", RouteKind::Write, api::needAccess(Area::Herd, Level::Manage),
                 makeHandler<std::string>(pathId,
                                          [&others](Context& c, const std::string& id) {
                                            // Captured by reference, so `others` is read at each
                                            // delete call.
                                            return deleteAnimal(c, others, id);
                                          })),
      api::route("GET", "/api/animal/:id/weight", RouteKind::Read, api::needAccess(Area::Herd, Level::View),
                 makeHandler<std::string>(pathId, listWeights)),
      api::route("POST", "/api/animal/:id/weight", RouteKind::Write,
                 api::needAccess(Area::Herd, Level::Record, "You cannot record weights. Ask the farm owner."),
                 makeHandler<WeighIn>(parseWeigh, weighAnimal)),
      api::route("POST", "/api/animal/:id/event", RouteKind::Write,
                 api::needAccess(Area::Herd, Level::Manage,
                                 "Only someone who manages the herd can record a sale, cull or death."),
                 makeHandler<ExitIn>(parseExit, recordExit)),
  };
}

}  // namespace velmora::herd
