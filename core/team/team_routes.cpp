/*
 * Builds the team API's routes, each pairing a parse step with a handler. The parse step turns the
 * request's path params and JSON body into an input struct, or refuses with 400. The handler runs
 * one TeamService call as the signed-in actor and shapes the JSON answer. Every route is guarded
 * on Team access: View to list, Manage for the rest, all sharing one refusal text. A fresh
 * TeamService is made for each call from the context's repositories, so nothing is kept between
 * requests. Adding staff answers 201; the other routes keep the route's own status.
 */
#include "core/team/team_routes.h"

#include "core/api/api_error.h"
#include "core/team/login_id.h"
#include "core/team/logins.h"
#include "core/team/team_service.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::team {

using api::Context;
using api::RequestParts;

namespace {

// Shown to anyone below the Team level a route needs. The route tests compare it word for word.
constexpr const char* kTeamRefusal = "Only someone who manages the team can do this. Ask the farm owner.";

TeamService service(Context& c) { return TeamService(c.repos.sql, c.repos.clock, c.repos.ids); }

// With no body the field is an empty string, which the later checks treat as missing.
std::string bodyText(const RequestParts& r, const char* key) {
  return r.body ? fields::Reader(*r.body).sentText(key) : std::string();
}

// An absent path param gives an empty string rather than failing here.
std::string param(const RequestParts& r, const char* name) {
  auto it = r.params.find(name);
  return it == r.params.end() ? std::string() : it->second;
}

// Input type for routes that read nothing from the request.
struct None {};
None noInput(const RequestParts&) { return {}; }

// Only "can_manage" is derived from the actor's Team level. "invitations" is always empty,
// "staff_logins" always true, and the seat limit and plan always null on this PC.
json listTeam(Context& c, const None&) {
  json members = json::array();
  for (const auto& m : service(c).members(c.actor.farmId)) members.push_back(toJson(m));
  // Counted before the array is moved into the answer; "used" includes the owner.
  const auto used = members.size();
  return json{{"my_role", c.actor.role},
              {"my_access", api::toJson(c.actor.access)},
              {"can_manage", api::hasLevel(c.actor.access[api::Area::Team], api::Level::Manage)},
              {"members", std::move(members)},
              {"invitations", json::array()},
              {"seats", {{"used", used}, {"max", nullptr}, {"plan", nullptr}}},
              {"staff_logins", true}};
}

// The login ID is normalised before it is checked, so "+92 300-1234567" is stored as
// "03001234567". The name must be one line and 1 to 80 UTF-16 units long after trimming. The
// template must name a known job.
NewStaff parseStaff(const RequestParts& r) {
  NewStaff in{trim(bodyText(r, "name")), normalizeLoginId(bodyText(r, "login_id")), bodyText(r, "password"),
              bodyText(r, "template")};
  const std::size_t nameLength = utf16Length(in.name);
  // This check only tests that the login ID is not empty; its format is tested next. So an empty
  // ID gets "invalid_request", while "Ab" gets "invalid_login_id".
  if (nameLength < 1 || nameLength > 80 || !isOneLineText(in.name) || in.loginId.empty() || !passwordLengthOk(in.password) ||
      !api::findTemplate(in.templateKey))
    throw api::invalidRequest(
        "Enter a name, a login ID and a password of at least 6 characters, and choose a job.");
  if (!isValidLoginId(in.loginId))
    throw api::apiError(400, "invalid_login_id",
                        "A login ID is 3 to 30 letters or digits (a dot or underscore is fine), for example a mobile number.");
  return in;
}

json addStaff(Context& c, const NewStaff& in) { return json{{"member", toJson(service(c).addStaff(c.actor, in))}}; }

struct MemberAccess {
  std::string userId;
  AccessChange change;
};

// The user id must be a UUID. A JSON null "template" or "access" counts as absent. A template must
// be a known job, and access must be an object. At least one of the two must be sent.
MemberAccess parseMemberAccess(const RequestParts& r) {
  MemberAccess in{param(r, "userId"), {}};
  if (!isUuid(in.userId)) throw api::invalidRequest("Invalid person");
  auto missing = [] { return api::invalidRequest("Choose a job or set the access."); };
  if (!r.body || !r.body->is_object()) throw missing();
  const json& b = *r.body;
  if (b.contains("template") && !b["template"].is_null()) {
    if (!b["template"].is_string() || !api::findTemplate(b["template"].get<std::string>())) throw missing();
    in.change.templateKey = b["template"].get<std::string>();
  }
  if (b.contains("access") && !b["access"].is_null()) {
    if (!b["access"].is_object()) throw missing();
    in.change.access = b["access"];
  }
  // For example, {} and {"template": null} both end here.
  if (!in.change.templateKey && !in.change.access) throw missing();
  return in;
}

json changeAccess(Context& c, const MemberAccess& in) {
  return json{{"member", toJson(service(c).changeAccess(c.actor, in.userId, in.change))}};
}

// No check here; an unknown id is refused by the service lookup as not found.
std::string parseUserId(const RequestParts& r) { return param(r, "userId"); }

json removeMember(Context& c, const std::string& userId) {
  service(c).remove(c.actor, userId);
  return json{{"ok", true}};
}

struct NewPassword {
  std::string userId;
  std::string password;
};

// Only the password's length is checked here; whether the person may be changed is left to the
// service.
NewPassword parsePassword(const RequestParts& r) {
  NewPassword in{param(r, "userId"), bodyText(r, "password")};
  if (!passwordLengthOk(in.password)) throw api::invalidRequest("The password needs at least 6 characters.");
  return in;
}

json setPassword(Context& c, const NewPassword& in) {
  service(c).setPassword(c.actor, in.userId, in.password);
  return json{{"ok", true}};
}

}  // namespace

std::vector<api::Route> teamRoutes() {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::needAccess;
  using api::RouteKind;
  // The two guards are built once and shared by every route below.
  const auto view = needAccess(Area::Team, Level::View, kTeamRefusal);
  const auto manage = needAccess(Area::Team, Level::Manage, kTeamRefusal);
  auto staff = api::route("POST", "/api/team/staff", RouteKind::Team, manage, makeHandler<NewStaff>(parseStaff, addStaff));
  // The staff route is built apart so its status can become 201 before it joins the list.
  staff.status = 201;
  return {
      api::route("GET", "/api/team", RouteKind::Team, view, makeHandler<None>(noInput, listTeam)),
      staff,
      api::route("PATCH", "/api/team/members/:userId", RouteKind::Team, manage,
                 makeHandler<MemberAccess>(parseMemberAccess, changeAccess)),
      api::route("DELETE", "/api/team/members/:userId", RouteKind::Team, manage,
                 makeHandler<std::string>(parseUserId, removeMember)),
      api::route("POST", "/api/team/members/:userId/password", RouteKind::Team, manage,
                 makeHandler<NewPassword>(parsePassword, setPassword)),
  };
}

}  // namespace velmora::team
