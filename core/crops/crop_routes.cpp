/*
 * Builds the crop route table. Each route pairs a parse step, which turns the request into a typed
 * input, with a run step that acts on that input through a CropService made fresh for the call.
 * Reads put the caller's role and crop abilities at the front of their answer. Writes check the
 * ability their action needs, make sure the farm's ledger chart exists, and pass a By of farm,
 * user and farm day. The reports route streams into a JsonOut instead of returning a value.
 */
#include "core/crops/crop_routes.h"

#include "core/api/api_error.h"
#include "core/api/capabilities.h"
#include "core/crops/crop_budgets.h"
#include "core/crops/crop_input.h"
#include "core/crops/crop_reports.h"
#include "core/crops/crop_service.h"
#include "core/finance/ledger.h"
#include "core/finance/route_input.h"
#include "core/util/dates.h"
#include "core/util/future_day.h"
#include "core/util/ids.h"
#include "core/util/json_out.h"

namespace velmora::crops {

using api::Ability;
using api::Context;
using api::Domain;
using api::RequestParts;

namespace {

// The refusal texts given to finance::readBody for set-up and record bodies.
constexpr const char* kSetupRefusal = "Please check the values and try again.";
constexpr const char* kRecordRefusal = "Please check the amounts, date and choices and try again.";

CropService service(Context& c) { return CropService(c.repos.sql, c.repos.clock, c.repos.ids); }
By by(Context& c) { return By{c.actor.farmId, c.actor.userId, finance::farmToday(c)}; }
// Whether the caller sees crop money. The plan, a sowing's page and a cut's answer are each given
// this flag.
bool money(Context& c) { return api::seesMoneyIn(c.actor, Domain::Crops); }
// Called before each crop write so that the farm's chart of accounts exists first.
void ensureBooks(Context& c) { finance::Ledger(c.repos.sql, c.repos.clock, c.repos.ids).ensureChart(c.actor.farmId); }
// Refuses a day later than latestRecordDay allows at the clock's current time.
void refuseFuture(Context& c, const std::string& day) {
  refuseFutureDay(day, latestRecordDay(c.repos.clock.nowMillis()));
}
json head(Context& c) {
  return json{{"role", c.actor.role}, {"can", api::abilities(c.actor.access, Domain::Crops)}};
}
// A missing or non-object body reads as an empty object, so the readers see absent fields rather
// than a wrong type.
json body(const RequestParts& r) { return r.body && r.body->is_object() ? *r.body : json::object(); }

// ---- GET /api/crops and /api/crops/sowings/:id

json readPlan(Context& c, const std::monostate&) {
  json out = head(c);
  out.update(service(c).overview(c.actor.farmId, money(c)));
  return out;
}

std::string sowingIdOf(const RequestParts& r) { return r.params.at("id"); }

json readSowing(Context& c, const std::string& id) {
  // A malformed id gets the same not-found answer as an unknown one. A well-formed id is
  // lowercased before the lookup.
  if (!isUuid(id)) throw api::notFound("Crop not found");
  auto page = service(c).sowingPage(c.actor.farmId, toLower(id), money(c));
  if (!page) throw api::notFound("Crop not found");
  json out = head(c);
  out.update(*page);
  return out;
}

// ---- POST /api/crops/setup

SetupIn parseSetup(const RequestParts& r) {
  return finance::readBody(kSetupRefusal, [&] { return readSetup(body(r)); });
}

json runSetup(Context& c, const SetupIn& in) {
  const std::string& a = in.action;
  // Marking a sowing sown and setting a step need Work. Every other set-up action needs Manage.
  api::requireAbility(c.actor, Domain::Crops, a == "sown" || a == "step" ? Ability::Work : Ability::Manage);
  ensureBooks(c);
  auto s = service(c);
  const By who = by(c);
  json out{{"ok", true}};
  if (a == "field") out["id"] = s.saveField(who, in.field);
  else if (a == "sowing") out["id"] = s.planSowing(who, in.sowing);
  else if (a == "copy_season") out["made"] = s.copySeason(who, in.id);
  else if (a == "edit_sowing") {
    s.editSowing(who, in.change);
    out["saved"] = true;
  } else if (a == "delete_sowing") {
    s.deleteSowing(who, in.id);
    out["deleted"] = true;
  } else if (a == "add_step") out["id"] = s.addStep(who, in.step);
  else if (a == "sown") {
    refuseFuture(c, in.date);
    s.markSown(who, in.id, in.date);
    out["saved"] = true;
  } else if (a == "step") {
    if (in.stepStatus.date) refuseFuture(c, *in.stepStatus.date);
    s.setStep(who, in.stepStatus);
    out["saved"] = true;
  } else if (a == "budget") {
    out["id"] = CropBudgets(c.repos.sql, c.repos.clock, c.repos.ids).save(c.actor.farmId, in.budget);
  } else {
    CropBudgets(c.repos.sql, c.repos.clock, c.repos.ids).remove(c.actor.farmId, in.id);
    out["deleted"] = true;
  }
  return out;
}

// ---- POST /api/crops/records

RecordIn parseRecord(const RequestParts& r) {
  // A final cut may carry no weight. Only a cut that is not final and has no weight is refused
  // below.
  RecordIn in = finance::readBody(kRecordRefusal, [&] { return readRecord(body(r)); });
  // Its own words: the amount is well formed, only missing.
  if (in.action == "cut" && in.cut.kg <= 0 && !in.cut.final) throw api::invalidRequest("Enter how much was cut.");
  return in;
}

json runRecord(Context& c, const RecordIn& in) {
  const std::string& a = in.action;
  // A cut needs Work, an abandon needs Manage, and a cost or sale needs Book.
  api::requireAbility(c.actor, Domain::Crops,
                      a == "cut" ? Ability::Work : a == "abandon" ? Ability::Manage : Ability::Book);
  // The date is checked before the books are touched, so a future-dated record changes nothing.
  refuseFuture(c, in.date());
  ensureBooks(c);
  auto s = service(c);
  const By who = by(c);
  // Any action other than cost, cut or sale is handled as an abandon.
  json out = a == "cost"  ? s.addCost(who, in.cost)
             : a == "cut" ? s.addCut(who, in.cut, money(c))
             : a == "sale" ? s.addSale(who, in.sale)
                           : s.abandon(who, in.abandon);
  out["ok"] = true;
  return out;
}

// ---- POST /api/crops/records/:id/undo

struct UndoIn {
  // The record id comes from the path; type is one of cost, cut or sale; today is an optional day
  // for the reversal.
  std::string id, type;
  std::optional<std::string> today;
};

UndoIn parseUndo(const RequestParts& r) {
  const json b = body(r);
  UndoIn in{finance::pathId(r, "Invalid record"), "", std::nullopt};
  if (!b.contains("type") || !b["type"].is_string()) throw api::invalidRequest("Invalid record");
  in.type = b["type"].get<std::string>();
  if (in.type != "cost" && in.type != "cut" && in.type != "sale") throw api::invalidRequest("Invalid record");
  // A null today is treated as absent. A present one must be a calendar-date string.
  if (b.contains("today") && !b["today"].is_null()) {
    if (!b["today"].is_string() || !isCalendarDate(b["today"].get<std::string>()))
      throw api::invalidRequest("Invalid record");
    in.today = b["today"].get<std::string>();
  }
  return in;
}

json runUndo(Context& c, const UndoIn& in) {
  // The caller's day becomes the reversal's date in the books, so it
  // passes the same guard as every other date the program takes.
  if (in.today) refuseFuture(c, *in.today);
  ensureBooks(c);
  By who = by(c);
  // Only the day changes. The farm and user stay the caller's.
  if (in.today) who.today = *in.today;
  json out = service(c).undo(who, in.type, in.id);
  out["ok"] = true;
  return out;
}

// ---- GET /api/crops/reports

ReportQuery parseReport(const RequestParts& r) {
  ReportQuery q;
  for (const auto& [name, value] : r.query) q.emplace(name, value);  // the first of a repeated name counts
  return q;
}

void writeReport(Context& c, const ReportQuery& q, JsonOut& out) {
  auto today = q.find("today");
  // A query day that is a calendar date is used. Otherwise the farm's today is used.
  const std::string day =
      today != q.end() && isCalendarDate(today->second) ? today->second : finance::farmToday(c);
  writeCropReport(out, c.repos.sql, c.repos.clock, c.repos.ids, c.actor.farmId, day, q);
}

}  // namespace

// Every route needs View, except undo, which needs Book, and reports, which need Money. Set-up and
// record actions then check their own ability again in the run step.
std::vector<api::Route> cropRoutes() {
  using api::makeHandler;
  using api::RouteKind;
  // A lambda, so that each route gets its own requirement value.
  const auto view = [] { return api::needAbility(Domain::Crops, Ability::View); };
  return {
      api::route("GET", "/api/crops", RouteKind::Read, view(),
                 makeHandler<std::monostate>([](const RequestParts&) { return std::monostate{}; }, readPlan)),
      api::route("GET", "/api/crops/sowings/:id", RouteKind::Read, view(),
                 makeHandler<std::string>(sowingIdOf, readSowing)),
      api::route("POST", "/api/crops/setup", RouteKind::Write, view(), makeHandler<SetupIn>(parseSetup, runSetup)),
      api::route("POST", "/api/crops/records", RouteKind::Write, view(), makeHandler<RecordIn>(parseRecord, runRecord)),
      api::route("POST", "/api/crops/records/:id/undo", RouteKind::Write, api::needAbility(Domain::Crops, Ability::Book),
                 makeHandler<UndoIn>(parseUndo, runUndo)),
      api::route("GET", "/api/crops/reports", RouteKind::Read, api::needAbility(Domain::Crops, Ability::Money),
                 api::makeStreamHandler<ReportQuery>(parseReport, writeReport)),
  };
}

}  // namespace velmora::crops
