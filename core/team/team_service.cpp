/*
 * Reads and changes a farm's members: rows of farm_members joined with their local login, turned
 * into Member values whose access is derived from the role and the stored access. Each change
 * first checks the actor. It then writes through SQL and the login service and appends a
 * farm_activity_log line; adding and changing access read the member back afterwards.
 * changeableMember is the gate shared by changing access, removing and setting a password: the
 * member must be on the actor's farm, not be the owner, and lie within the actor's access. Access
 * handed to someone else is clamped to the actor's own.
 */
#include "core/team/team_service.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/team/logins.h"

namespace velmora::team {

using api::apiError;

json toJson(const Member& m) {
  // The template is the key of a job whose access and role both match the member's. Otherwise it
  // is null, as for the owner or for clamped or hand-set access.
  const api::JobTemplate* t = api::matchTemplate(m.access, m.role);
  return json{{"user_id", m.userId},
              {"role", m.role},
              {"name", m.name ? json(*m.name) : json(nullptr)},
              {"email", nullptr},
              {"login_id", m.loginId ? json(*m.loginId) : json(nullptr)},
              {"joined_at", m.joinedAt},
              {"access", api::toJson(m.access)},
              {"template", t ? json(std::string(t->key)) : json(nullptr)}};
}

namespace {

// The LEFT JOIN keeps members without a local login, with a null name and login ID. The query ends
// in its WHERE clause, so callers append AND conditions.
constexpr const char* kMemberSelect =
    "SELECT m.user_id AS user_id, m.role AS role, m.access AS access, m.created_at AS created_at, "
    "l.name AS name, l.login_id AS login_id, l.disabled_at AS disabled_at "
    "FROM farm_members m LEFT JOIN local_logins l ON l.farm_id = m.farm_id AND l.id = m.user_id "
    "WHERE m.farm_id = ?";

// Anything but a string, such as the nulls from the join, becomes nullopt.
std::optional<std::string> optText(const json& v) {
  return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
}

Member memberOf(const json& row) {
  Member m;
  m.userId = optText(row["user_id"]).value_or("");
  m.role = optText(row["role"]).value_or("");
  m.name = optText(row["name"]);
  m.loginId = optText(row["login_id"]);
  m.joinedAt = optText(row["created_at"]).value_or("");
  // The owner's row is written without an access value, so for the owner this gets whatever that
  // column holds.
  m.access = api::effectiveAccess(m.role, row["access"]);
  return m;
}

const char* kNotOnFarm = "That person is not on this farm.";
const char* kNotCovered = "This person has access you do not have. Ask the farm owner.";

}  // namespace

std::vector<Member> TeamService::members(const std::string& farmId) {
  std::vector<Member> out;
  // Members without a login have a null disabled_at through the join, so this filter keeps them.
  for (const auto& row : sql_.all(std::string(kMemberSelect) + " AND l.disabled_at IS NULL", {farmId}))
    out.push_back(memberOf(row));
  // The owner sorts first whenever they joined, then members by joining time. joinedAt is compared
  // as text, which is time order for strings made by isoMoment.
  std::stable_sort(out.begin(), out.end(), [](const Member& a, const Member& b) {
    const bool ao = a.role == "owner", bo = b.role == "owner";
    if (ao != bo) return ao;
    if (a.joinedAt != b.joinedAt) return a.joinedAt < b.joinedAt;
    return a.userId < b.userId;
  });
  return out;
}

// Unlike members(), this lookup also finds a member whose login is disabled.
std::optional<Member> TeamService::member(const std::string& farmId, const std::string& userId) {
  auto row = sql_.one(std::string(kMemberSelect) + " AND m.user_id = ?", {farmId, userId});
  if (!row) return std::nullopt;
  return memberOf(*row);
}

// The entity is the person acted on, and user_id is the actor. The time comes from the injected
// clock.
void TeamService::log(const api::Actor& actor, const std::string& userId, const std::string& action, const json& details) {
  sql_.run(
      "INSERT INTO farm_activity_log (id, farm_id, user_id, action, entity_type, entity_id, details, created_at) "
      "VALUES (?, ?, ?, ?, 'farm_member', ?, ?, ?)",
      {ids_.newId(), actor.farmId, actor.userId, action, userId, details.dump(), isoMoment(clock_.nowMillis())});
}

void TeamService::logFarmActivity(const api::Actor& actor, const std::string& action, const json& details) {
  sql_.run(
      "INSERT INTO farm_activity_log (id, farm_id, user_id, action, entity_type, entity_id, details, created_at) "
      "VALUES (?, ?, ?, ?, 'farm', ?, ?, ?)",
      {ids_.newId(), actor.farmId, actor.userId, action, actor.farmId, details.dump(), isoMoment(clock_.nowMillis())});
}

Member TeamService::addStaff(const api::Actor& actor, const NewStaff& input) {
  LoginService logins(sql_, clock_, ids_);
  // Staff logins while the owner has none would lock the owner out of
  // their own farm: the PC would ask who is using it, and the owner has
  // nothing to sign in with.
  if (!logins.loginsExist(actor.farmId))
    throw apiError(409, "conflict", "Set your own login first.");
  const api::JobTemplate* job = api::findTemplate(input.templateKey);
  // Example: a manager with finance "none" who adds an accountant gives that accountant finance
  // "none".
  const api::Access access = api::clampAccess(job->access, actor.access);
  // The lookup also finds disabled logins, so a removed person's ID stays taken.
  if (logins.byLoginId(actor.farmId, input.loginId))
    throw apiError(409, "login_id_taken",
                   "The login ID \"" + input.loginId + "\" is already taken. Add a number or use their mobile number.");
  const std::string userId = ids_.newId();
  // One transaction holds the login, the member and the log line: if any
  // of them fails, none of them stays.
  logins.insert(Login{userId, actor.farmId, input.loginId, input.name, false}, input.password, actor.userId);
  // The member row's id is "farmId:userId", the same form the owner's row uses.
  sql_.run("INSERT INTO farm_members (id, farm_id, user_id, role, access, created_at) VALUES (?, ?, ?, ?, ?, ?)",
           {actor.farmId + ":" + userId, actor.farmId, userId, std::string(job->role), api::toJson(access).dump(),
            isoMoment(clock_.nowMillis())});
  log(actor, userId, "created",
      json{{"role", job->role}, {"template", job->key}, {"login_id", input.loginId}, {"staff_login", true}});
  // The row was inserted just above in this transaction, so the lookup finds it; the answer shows
  // the stored values.
  return *member(actor.farmId, userId);
}

// The checks come in order: not found gives 404, the owner gives 403 with the caller's text, and
// access the actor does not cover gives 403.
Member TeamService::changeableMember(const api::Actor& actor, const std::string& userId, const char* ownerRefusal) {
  auto m = member(actor.farmId, userId);
  if (!m) throw api::notFound(kNotOnFarm);
  if (m->role == "owner") throw api::forbidden(ownerRefusal);
  if (!api::coversAccess(actor.access, m->access)) throw api::forbidden(kNotCovered);
  return *m;
}

Member TeamService::changeAccess(const api::Actor& actor, const std::string& userId, const AccessChange& change) {
  // This check runs before the lookup, so even the owner changing themselves gets 400.
  if (userId == actor.userId) throw api::invalidRequest("You cannot change your own access.");
  Member m = changeableMember(actor, userId, "The owner's access cannot be changed.");
  const api::JobTemplate* job = change.templateKey ? api::findTemplate(*change.templateKey) : nullptr;
  const std::string role = job ? std::string(job->role) : m.role;
  // The parse step ensures a template or access was sent. When both are, the access decides the
  // levels and the template only the role.
  const api::Access wanted = change.access ? api::normalizeAccess(*change.access) : job->access;
  const api::Access access = api::clampAccess(wanted, actor.access);
  sql_.run("UPDATE farm_members SET role = ?, access = ? WHERE farm_id = ? AND user_id = ?",
           {role, api::toJson(access).dump(), actor.farmId, userId});
  json details{{"role", role}, {"access", api::toJson(access)}};
  // The job's key is logged whenever a template was given, even when the stored access no longer
  // matches that job.
  if (job) details["template"] = job->key;
  log(actor, userId, "updated", details);
  return *member(actor.farmId, userId);
}

void TeamService::remove(const api::Actor& actor, const std::string& userId) {
  if (userId == actor.userId) throw api::invalidRequest("You cannot remove yourself.");
  Member m = changeableMember(actor, userId, "The owner cannot be removed.");
  // Removing the member row takes the person out of members() and member(), whether or not they
  // have a login.
  sql_.run("DELETE FROM farm_members WHERE farm_id = ? AND user_id = ?", {actor.farmId, userId});
  json details{{"role", m.role}};
  if (m.loginId) {
    // The row stays so the login ID stays taken on this farm.
    LoginService(sql_, clock_, ids_).disable(actor.farmId, userId);
    details["login_id"] = *m.loginId;
    details["login_blocked"] = true;
  } else {
    // A member without a local login is logged with email null instead of a login ID.
    details["email"] = nullptr;
  }
  log(actor, userId, "deleted", details);
}

void TeamService::setPassword(const api::Actor& actor, const std::string& userId, const std::string& password) {
  // The owner is refused through changeableMember, and only members with a local login can be
  // given a password here.
  Member m = changeableMember(actor, userId, "The owner's password cannot be changed here.");
  if (!m.loginId)
    throw apiError(400, "not_staff_login", "This person signs in with their email and resets their own password.");
  LoginService(sql_, clock_, ids_).setPassword(actor.farmId, userId, password);
  log(actor, userId, "updated", json{{"password_set", true}});
}

// No access is written for the owner; memberOf derives it from the role.
void addOwnerMember(db::Sql& sql, const std::string& farmId, const std::string& userId, const std::string& createdAt) {
  sql.run("INSERT INTO farm_members (id, farm_id, user_id, role, created_at) VALUES (?, ?, ?, 'owner', ?)",
          {farmId + ":" + userId, farmId, userId, createdAt});
}

}  // namespace velmora::team
