/*
 * Serves GET and POST on /api/feed-store. Each route first parses the request into a plain struct
 * (ReadQuery or PostIn), and a run function then checks abilities and calls FeedStore. A read
 * returns the actor's abilities merged with the store's feeds, stock and newest movements, with
 * money filled only when the actor sees money in the feed-store domain. A write picks the ability
 * it needs from the action and ensures the farm's ledger chart. It then records a movement or
 * undoes one, stamped with the actor's farm, the user and the farm's today.
 */
#include "core/feed_store/store_routes.h"

#include <initializer_list>

#include "core/api/api_error.h"
#include "core/api/capabilities.h"
#include "core/feed_store/feed_store.h"
#include "core/finance/ledger.h"
#include "core/finance/route_input.h"
#include "core/util/record_fields.h"

namespace velmora::feed_store {

using api::Ability;
using api::Context;
using api::Domain;
using api::RequestParts;

namespace {

// The one message given to finance::readBody for a post body that does not read.
constexpr const char* kRefusal = "Please check the feed, the quantity, the amount and the date, and try again.";
using Names = std::initializer_list<const char*>;

// Built anew for each call from the request's sql, clock and id repositories.
FeedStore service(Context& c) { return FeedStore(c.repos.sql, c.repos.clock, c.repos.ids); }
bool money(Context& c) { return api::seesMoneyIn(c.actor, Domain::FeedStore); }
// Who made a write and when: the actor's farm and user and the farm's current date.
By by(Context& c) { return By{c.actor.farmId, c.actor.userId, finance::farmToday(c)}; }

// ---- GET /api/feed-store

ReadQuery parseRead(const RequestParts& r) {
  ReadQuery q;
  if (auto key = r.queryValue("feed_key")) {
    // An ill-formed key is refused rather than ignored, so a bad filter never widens the read to
    // all feeds.
    if (!isFeedKey(*key)) throw api::invalidRequest("That feed is not valid.");
    q.feedKey = *key;
  }
  // A limit that is not a number is ignored and ReadQuery's default stays. A number is floored and
  // clamped, e.g. 0.7 → 1, 42.9 → 42, 9999 → 500.
  if (auto limit = r.queryValue("limit")) {
    auto n = fields::number(json(*limit));
    if (n) q.limit = static_cast<int>(std::clamp(std::floor(*n), 1.0, 500.0));
  }
  return q;
}

json runRead(Context& c, const ReadQuery& q) {
  // Abilities go in first. update() then adds feeds, stock and moves, and would replace a `can`
  // key if read returned one.
  json out{{"can", api::abilities(c.actor.access, Domain::FeedStore)}};
  out.update(service(c).read(c.actor.farmId, q, money(c)));
  return out;
}

// ---- POST /api/feed-store

struct PostIn {
  MoveIn move;
  // Set only when the action is undo.
  std::string undoId;  // undo
};

// Turns an empty string into none, so blank optional text is kept as absent.
std::optional<std::string> nonEmpty(std::optional<std::string> s) {
  if (s && s->empty()) return std::nullopt;
  return s;
}

PostIn readPost(const json& b) {
  const fields::Reader f(b);
  PostIn in;
  MoveIn& m = in.move;
  m.action = f.oneOf("action", Names{"purchase", "own_crop", "other_in", "feed_out", "loss", "count", "undo"});
  // An undo needs only the movement's id; every other field is skipped.
  if (m.action == "undo") {
    in.undoId = f.id("id");
    return in;
  }
  m.feedKey = f.text("feed_key", 1, 60);
  if (!isFeedKey(m.feedKey)) fields::refuse("feed_key");
  m.date = f.date("date");
  m.qty = f.decimal("qty", 3, 0, 10000000);
  m.unit = f.oneOf("unit", Names{"kg", "maund", "bag", "tonne"});
  m.bagKg = f.optDecimal("bag_kg", 3, 0, 1000);
  // A bag weight of 0 passes the range but gives no kilograms in kgPerUnit, so it is refused here.
  if (m.bagKg && *m.bagKg <= 0) fields::refuse("bag_kg");
  m.note = nonEmpty(f.optNote("note", 300));
  m.requestKey = f.optText("request_key", 80);
  // A request key, when sent, must be 8 to 80 characters long.
  if (m.requestKey && m.requestKey->size() < 8) fields::refuse("request_key");
  // Money fields are read only for purchases. For every other action, amount, paid and party stay
  // empty whatever the body holds.
  if (m.action == "purchase") {
    m.amount = f.optDecimal("amount", 2, 0, 1000000000);
    if (f.has("paid")) m.paid = f.oneOf("paid", Names{"cash", "bank", "wallet", "credit"});
    m.partyId = f.optId("party_id");
  }
  if (m.action == "feed_out") m.groupLabel = nonEmpty(f.optText("group_label", 60));
  return in;
}

PostIn parsePost(const RequestParts& r) {
  // A missing or non-object body is read as an empty object, so the field checks refuse it.
  const json b = r.body && r.body->is_object() ? *r.body : json::object();
  return finance::readBody(kRefusal, [&] { return readPost(b); });
}

// purchase needs Book; count and undo need Manage; own_crop, other_in, feed_out and loss need
// Work.
Ability abilityOf(const std::string& action) {
  if (action == "purchase") return Ability::Book;
  if (action == "count" || action == "undo") return Ability::Manage;
  return Ability::Work;
}

json runPost(Context& c, const PostIn& in) {
  api::requireAbility(c.actor, Domain::FeedStore, abilityOf(in.move.action));
  // The farm's ledger chart is ensured before any record or undo runs.
  finance::Ledger(c.repos.sql, c.repos.clock, c.repos.ids).ensureChart(c.actor.farmId);
  auto s = service(c);
  json record = in.move.action == "undo" ? s.undo(by(c), in.undoId, money(c)) : s.record(by(c), in.move, money(c));
  return json{{"ok", true}, {"record", std::move(record)}};
}

}  // namespace

bool isFeedKey(const std::string& key) {
  // Checked byte by byte: "hay_2" passes, "Hay" fails on its capital, and any byte outside a-z,
  // 0-9 and _ fails.
  if (key.empty() || key.size() > 60) return false;
  for (char ch : key)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
  return true;
}

std::vector<api::Route> feedStoreRoutes() {
  using api::makeHandler;
  using api::RouteKind;
  // Both routes need at least View; runPost then checks the stronger ability for each action.
  const auto need = [] { return api::needAbility(Domain::FeedStore, Ability::View, api::Section::FeedStore); };
  return {
      api::route("GET", "/api/feed-store", RouteKind::Read, need(), makeHandler<ReadQuery>(parseRead, runRead)),
      api::route("POST", "/api/feed-store", RouteKind::Write, need(), makeHandler<PostIn>(parsePost, runPost)),
  };
}

}  // namespace velmora::feed_store
