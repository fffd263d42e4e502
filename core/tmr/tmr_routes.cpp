/*
 * Registers GET and POST /api/tmr; both need the View ability on Tmr with the Tmr section switched
 * on. GET merges the caller's abilities with TmrService::read for the farm's today. POST first
 * turns the body into a PostIn through readPost, run inside finance::readBody with kRefusal as its
 * message. It then passes to runPost, which also needs Manage and sends each action to one service
 * call. A fresh TmrService is built from the context's repositories on each request.
 */
#include "core/tmr/tmr_routes.h"

#include <initializer_list>

#include "core/api/api_error.h"
#include "core/api/capabilities.h"
#include "core/api/permissions.h"
#include "core/feed_store/store_routes.h"
#include "core/finance/ledger.h"
#include "core/finance/route_input.h"
#include "core/tmr/tmr_service.h"
#include "core/util/record_fields.h"

namespace velmora::tmr {

using api::Ability;
using api::Context;
using api::Domain;
using api::RequestParts;

namespace {

constexpr const char* kRefusal = "Please check the group, the numbers and the date, and try again.";
using Names = std::initializer_list<const char*>;

TmrService service(Context& c) { return TmrService(c.repos.sql, c.repos.clock, c.repos.ids); }
// The farm's today comes from finance::farmToday, not from the clock's UTC date.
By by(Context& c) { return By{c.actor.farmId, c.actor.userId, finance::farmToday(c)}; }
bool storeOn(Context& c) { return api::sectionOn(c.repos.sql, c.actor.farmId, api::Section::FeedStore); }

json runRead(Context& c, const std::monostate&) {
  json out{{"can", api::abilities(c.actor.access, Domain::Tmr)}};
  out.update(service(c).read(by(c), storeOn(c)));
  return out;
}

struct PostIn {
  std::string action;
  GroupIn group;
  FedIn fed;
  std::string id;  // archive, restore, undo
};

// A number sent, or text holding one; `bad` when sent as something else.
std::optional<double> sentNumber(const json& b, const char* key, bool& sent, bool& bad) {
  sent = b.contains(key) && !b[key].is_null();
  if (!sent) return std::nullopt;
  auto n = fields::number(b[key]);
  bad = !n;
  return n;
}

PostIn readPost(const json& b) {
  const fields::Reader f(b);
  PostIn in;
  // Only these five actions are accepted, so runPost can treat anything not matched earlier as
  // undo.
  in.action = f.oneOf("action", Names{"group", "archive", "restore", "fed", "undo"});
  bool sent = false, bad = false;
  if (in.action == "group") {
    GroupIn& g = in.group;
    g.id = f.optId("id");
    // A name that is not a string becomes empty, and the service answers it with its own naming
    // rule.
    g.name = b.contains("name") && b["name"].is_string() ? trim(b["name"].get<std::string>()) : "";
    g.head = sentNumber(b, "head", sent, bad);
    g.rationId = f.optId("ration_id");
    g.allowance = sentNumber(b, "allowance", sent, bad);
    g.allowanceBad = bad;
    g.note = f.optNote("note", 300);
    // A note that is empty once read counts as no note at all.
    if (g.note && g.note->empty()) g.note.reset();
  } else if (in.action == "fed") {
    FedIn& d = in.fed;
    d.groupId = f.id("group_id");
    d.date = f.date("date");
    // The request key, 8 to 80 characters, lets a repeated save return the first feeding instead
    // of recording a second one.
    d.requestKey = f.text("request_key", 8, 80);
    if (b.contains("lines") && !b["lines"].is_null()) {
      // Lines must be an array of at most 60 objects, each with a feed key that isFeedKey accepts;
      // anything else refuses the whole body.
      if (!b["lines"].is_array() || b["lines"].size() > 60) fields::refuse("lines");
      for (const json& l : b["lines"]) {
        if (!l.is_object()) fields::refuse("lines");
        const fields::Reader line(l);
        const std::string key = line.text("feed_key", 1, 60);
        if (!feed_store::isFeedKey(key)) fields::refuse("lines");
        // A kg that is absent or not a number is kept as none, so the service can give its own
        // message for that line.
        d.lines.emplace_back(key, l.contains("kg") ? fields::number(l["kg"]) : std::nullopt);
      }
    }
    d.refused = sentNumber(b, "refused_kg", d.refusedSent, bad);
    d.head = sentNumber(b, "head", d.headSent, bad);
    d.note = f.optNote("note", 300);
    if (d.note && d.note->empty()) d.note.reset();
  } else {
    // Archive, restore and undo carry only the id of the group or feeding.
    in.id = f.id("id");
  }
  return in;
}

PostIn parsePost(const RequestParts& r) {
  // A missing or non-object body is read as an empty object, so each field refuses by its own rule
  // instead of failing on the body type.
  const json b = r.body && r.body->is_object() ? *r.body : json::object();
  return finance::readBody(kRefusal, [&] { return readPost(b); });
}

json runPost(Context& c, const PostIn& in) {
  api::requireAbility(c.actor, Domain::Tmr, Ability::Manage);
  const bool store = storeOn(c);
  // The ledger chart is set up before the service runs, and only when the store is on and the
  // action moves stock (fed or undo).
  if (store && (in.action == "fed" || in.action == "undo"))
    finance::Ledger(c.repos.sql, c.repos.clock, c.repos.ids).ensureChart(c.actor.farmId);
  auto s = service(c);
  const By who = by(c);
  if (in.action == "group") return json{{"ok", true}, {"group", s.saveGroup(who, in.group)}};
  if (in.action == "archive" || in.action == "restore")
    return json{{"ok", true}, {"group", s.setActive(who, in.id, in.action == "restore")}};
  if (in.action == "fed") return json{{"ok", true}, {"feeding", s.fed(who, in.fed, store)}};
  // Every other action has been handled above, so what reaches here is undo.
  return json{{"ok", true}, {"feeding", s.undo(who, in.id)}};
}

}  // namespace

std::vector<api::Route> tmrRoutes() {
  using api::makeHandler;
  using api::RouteKind;
  // Both routes share this check; the Manage ability for POST is required in runPost.
  const auto need = [] { return api::needAbility(Domain::Tmr, Ability::View, api::Section::Tmr); };
  return {
      api::route("GET", "/api/tmr", RouteKind::Read, need(),
                 makeHandler<std::monostate>([](const RequestParts&) { return std::monostate{}; }, runRead)),
      api::route("POST", "/api/tmr", RouteKind::Write, need(), makeHandler<PostIn>(parsePost, runPost)),
  };
}

}  // namespace velmora::tmr
