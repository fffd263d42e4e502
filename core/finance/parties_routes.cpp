/*
 * HTTP routes for listing, creating, reading and changing a farm's parties, and for the money
 * summary. Each route pairs a parser, which turns the request into typed input or throws a 400,
 * with a handler that works on the actor's farm. Every handler gets its `Parties` through
 * `parties()`, which first ensures the chart of accounts for the farm. Body parsers send every
 * field error through `readBody` with one message per route, so a bad kind and a bad name give the
 * same text.
 */
#include "core/finance/parties_routes.h"

#include <initializer_list>

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"
#include "core/finance/chart.h"
#include "core/finance/parties.h"
#include "core/finance/route_input.h"
#include "core/finance/summary.h"
#include "core/util/record_fields.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

// Runs on every handler call, so the chart exists before any party query or write.
Parties parties(Context& c) {
  ensureChart(c.repos.sql, c.repos.clock, c.repos.ids, c.actor.farmId);
  return Parties(c.repos.sql, c.repos.clock, c.repos.ids);
}

// Limits in characters. The tests show 81-character names and 31-character phones refused.
constexpr std::size_t kMaxName = 80, kMaxPhone = 30;

struct NewParty {
  std::string kind, name;
  std::optional<std::string> phone;
};

// A missing body, a body that is not an object, a kind outside the five listed, or a bad name or
// phone all answer "Enter a name.".
NewParty parseNew(const RequestParts& r) {
  constexpr const char* kBad = "Enter a name.";
  if (!r.body || !r.body->is_object()) throw api::invalidRequest(kBad);
  return readBody(kBad, [&] {
    const fields::Reader f(*r.body);
    NewParty p;
    p.kind = f.oneOf("kind", std::initializer_list<const char*>{"buyer", "supplier", "lender", "staff", "other"});
    p.name = f.text("name", 1, kMaxName);
    p.phone = f.optText("phone", kMaxPhone);
    return p;
  });
}

struct PartyPatch {
  std::string id;
  std::optional<std::string> name;
  bool setPhone = false;
  std::optional<std::string> phone;
};

PartyPatch parsePatch(const RequestParts& r) {
  constexpr const char* kBad = "Check the name and phone number.";
  PartyPatch p;
  // The id is checked before the body, so a malformed id also answers this route's message.
  p.id = pathId(r, kBad);
  if (!r.body || !r.body->is_object()) throw api::invalidRequest(kBad);
  return readBody(kBad, [&] {
    const fields::Reader f(*r.body);
    // The name is changed only when it is sent, and then it must have at least one character.
    if (f.present("name")) p.name = f.text("name", 1, kMaxName);
    // Present as null or empty text clears the phone.
    p.setPhone = f.present("phone");
    // `optText` gives none for null or empty text, which `update` stores as NULL.
    if (p.setPhone) p.phone = f.optText("phone", kMaxPhone);
    return p;
  });
}

// A malformed id gives 400 here, while a well-formed id that is not found gives 404 from
// `personNotFound`.
std::string parsePartyId(const RequestParts& r) { return pathId(r, "Invalid person"); }

api::ApiError personNotFound() { return api::notFound("Person not found"); }

struct Span {
  std::optional<std::string> from, to;
};

Span parseSpan(const RequestParts& r) {
  Span s;
  // A missing or malformed date is dropped without error, and the default below is used instead.
  if (auto f = r.queryValue("from"); f && fields::isRecordDate(*f)) s.from = f;
  if (auto t = r.queryValue("to"); t && fields::isRecordDate(*t)) s.to = t;
  return s;
}

json summary(Context& c, const Span& s) {
  auto ps = parties(c);
  const std::string today = farmToday(c);
  // `substr(0, 8)` keeps "YYYY-MM-", so adding "01" gives the first of today's month. The span
  // therefore defaults to the month up to today.
  const std::string from = s.from.value_or(today.substr(0, 8) + "01"), to = s.to.value_or(today);
  // The summary receives the full party list with balances, from which it can total what is owed
  // each way.
  return moneySummary(c.repos.sql, c.actor.farmId, from, to, ps.list(c.actor.farmId));
}

// The input type for routes that read nothing from the request.
struct None {};
None noInput(const RequestParts&) { return {}; }

}  // namespace

std::vector<api::Route> summaryRoutes() {
  using api::Area;
  using api::Level;
  // Reading the summary needs only View access to finance.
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
                                          // The list is wrapped under `parties`.
                                          return json{{"parties", parties(c).list(c.actor.farmId)}};
                                        })),
      api::route("POST", "/api/finance/parties", RouteKind::Write, api::needAccess(Area::Finance, Level::Record),
                 api::makeHandler<NewParty>(parseNew,
                                            [](Context& c, const NewParty& p) {
                                              // The actor's user id is recorded as the creator.
                                              return json{{"party", parties(c).create(c.actor.farmId, c.actor.userId,
                                                                                      p.kind, p.name, p.phone)}};
                                            })),
      api::route("GET", "/api/finance/parties/:id", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeHandler<std::string>(parsePartyId,
                                               [](Context& c, const std::string& id) {
                                                 auto ps = parties(c);
                                                 auto party = ps.find(c.actor.farmId, id);
                                                 if (!party) throw personNotFound();
                                                 // Loads the farm's name to show with the statement.
                                                 const std::string farmName =
                                                     farm::FarmService(c.repos.sql, c.repos.clock, c.repos.ids)
                                                         .name(c.actor.farmId);
                                                 // An empty farm name is shown as "Farm". The
                                                 // statement receives the raw path id, which its SQL
                                                 // lowercases.
                                                 return json{{"party", *party},
                                                             {"farmName", farmName.empty() ? "Farm" : farmName},
                                                             {"statement", ps.statement(c.actor.farmId, id)}};
                                               })),
      api::route("PATCH", "/api/finance/parties/:id", RouteKind::Write, api::needAccess(Area::Finance, Level::Record),
                 api::makeHandler<PartyPatch>(parsePatch,
                                              [](Context& c, const PartyPatch& p) {
                                                auto party = parties(c).update(c.actor.farmId, p.id, p.name,
                                                                               p.setPhone, p.phone);
                                                // `update` answers none when `find` misses, which
                                                // becomes 404.
                                                if (!party) throw personNotFound();
                                                return json{{"party", *party}};
                                              })),
  };
}

}  // namespace velmora::finance
