#include "core/finance/parties_routes.h"

#include <regex>
#include <set>

#include "core/api/api_error.h"
#include "core/finance/chart.h"
#include "core/finance/parties.h"
#include "core/finance/summary.h"
#include "core/util/text.h"
#include "core/util/dates.h"
#include "core/util/tz.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

bool isUuid(const std::string& s) {
  static const std::regex re("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
  return std::regex_match(s, re);
}
bool isDate(const std::string& s) { return isCalendarDate(s); }

std::string farmToday(Context& c) {
  auto row = c.repos.sql.one("SELECT timezone FROM farms WHERE id = ?", {c.actor.farmId});
  const std::string zone = row && (*row)["timezone"].is_string() ? (*row)["timezone"].get<std::string>() : "";
  return farmDate(zone, c.repos.clock.nowMillis());
}

Parties parties(Context& c) {
  ensureChart(c.repos.sql, c.repos.clock, c.repos.ids, c.actor.farmId);
  return Parties(c.repos.sql, c.repos.clock, c.repos.ids);
}

// A trimmed name of 1 to 80 characters, or none.
std::optional<std::string> checkedName(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string n = trim(v.get<std::string>());
  if (n.empty() || utf16Length(n) > 80 || !isCleanUtf8(n) || !isOneLineText(n)) return std::nullopt;
  return n;
}
// Absent or null is none; a trimmed text of at most 30, else a refusal.
bool checkedPhone(const json& v, std::optional<std::string>& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  const std::string p = trim(v.get<std::string>());
  if (utf16Length(p) > 30 || !isCleanUtf8(p) || !isOneLineText(p)) return false;
  out = p;
  return true;
}

struct NewParty {
  std::string kind, name;
  std::optional<std::string> phone;
};

NewParty parseNew(const RequestParts& r) {
  auto bad = [] { return api::invalidRequest("Enter a name."); };
  if (!r.body || !r.body->is_object()) throw bad();
  const json& b = *r.body;
  static const std::set<std::string> kinds{"buyer", "supplier", "lender", "staff", "other"};
  if (!b.contains("kind") || !b["kind"].is_string() || !kinds.count(b["kind"].get<std::string>())) throw bad();
  auto name = checkedName(b.value("name", json()));
  if (!name) throw bad();
  NewParty p{b["kind"], *name, std::nullopt};
  if (b.contains("phone") && !checkedPhone(b["phone"], p.phone)) throw bad();
  return p;
}

struct PartyPatch {
  std::string id;
  std::optional<std::string> name;
  bool setPhone = false;
  std::optional<std::string> phone;
};

PartyPatch parsePatch(const RequestParts& r) {
  auto bad = [] { return api::invalidRequest("Check the name and phone number."); };
  PartyPatch p;
  p.id = r.params.at("id");
  if (!isUuid(p.id) || !r.body || !r.body->is_object()) throw bad();
  const json& b = *r.body;
  if (b.contains("name")) {
    p.name = checkedName(b["name"]);
    if (!p.name) throw bad();
  }
  if (b.contains("phone")) {
    p.setPhone = true;
    if (!checkedPhone(b["phone"], p.phone)) throw bad();
  }
  return p;
}

std::string parsePartyId(const RequestParts& r) {
  const std::string id = r.params.at("id");
  if (!isUuid(id)) throw api::invalidRequest("Invalid person");
  return id;
}

api::ApiError personNotFound() { return api::notFound("Person not found"); }

struct Span {
  std::optional<std::string> from, to;
};

Span parseSpan(const RequestParts& r) {
  Span s;
  if (auto f = r.queryValue("from"); f && isDate(*f)) s.from = f;
  if (auto t = r.queryValue("to"); t && isDate(*t)) s.to = t;
  return s;
}

json summary(Context& c, const Span& s) {
  auto ps = parties(c);
  const std::string today = farmToday(c);
  const std::string from = s.from.value_or(today.substr(0, 8) + "01"), to = s.to.value_or(today);
  return moneySummary(c.repos.sql, c.actor.farmId, from, to, ps.list(c.actor.farmId));
}

struct None {};
None noInput(const RequestParts&) { return {}; }

}  // namespace

std::vector<api::Route> summaryRoutes() {
  using api::Area;
  using api::Level;
  return {api::route("GET", "/api/finance/summary", api::RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                     api::makeHandler<Span>(parseSpan, summary))};
}

std::vector<api::Route> partiesRoutes() {
  using api::Area;
  using api::Level;
  using api::RouteKind;
  return {
      api::route("GET", "/api/finance/parties", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeHandler<None>(noInput,
                                        [](Context& c, const None&) {
                                          return json{{"parties", parties(c).list(c.actor.farmId)}};
                                        })),
      api::route("POST", "/api/finance/parties", RouteKind::Write, api::needAccess(Area::Finance, Level::Record),
                 api::makeHandler<NewParty>(parseNew,
                                            [](Context& c, const NewParty& p) {
                                              return json{{"party", parties(c).create(c.actor.farmId, c.actor.userId,
                                                                                      p.kind, p.name, p.phone)}};
                                            })),
      api::route("GET", "/api/finance/parties/:id", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeHandler<std::string>(parsePartyId,
                                               [](Context& c, const std::string& id) {
                                                 auto ps = parties(c);
                                                 auto party = ps.find(c.actor.farmId, id);
                                                 if (!party) throw personNotFound();
                                                 auto farm = c.repos.sql.one("SELECT name FROM farms WHERE id = ?",
                                                                             {c.actor.farmId});
                                                 const bool named = farm && (*farm)["name"].is_string() &&
                                                                    !(*farm)["name"].get<std::string>().empty();
                                                 return json{{"party", *party},
                                                             {"farmName", named ? (*farm)["name"] : json("Farm")},
                                                             {"statement", ps.statement(c.actor.farmId, id)}};
                                               })),
      api::route("PATCH", "/api/finance/parties/:id", RouteKind::Write, api::needAccess(Area::Finance, Level::Record),
                 api::makeHandler<PartyPatch>(parsePatch,
                                              [](Context& c, const PartyPatch& p) {
                                                auto party = parties(c).update(c.actor.farmId, p.id, p.name,
                                                                               p.setPhone, p.phone);
                                                if (!party) throw personNotFound();
                                                return json{{"party", *party}};
                                              })),
  };
}

}  // namespace velmora::finance
