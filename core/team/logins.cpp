/*
 * Keeps the local_logins table of this PC. It parses and checks the owner's login form, reads
 * logins by login ID or user ID, and writes new logins, passwords and disabling. It also checks
 * sign-ins by joining local_logins with farm_members, so a login counts only while its person
 * still has a member row and role. Password text goes only to hashPassword and checkPassword; the
 * table holds only the hash. Every query is scoped by farm ID.
 */
#include "core/team/logins.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"
#include "core/team/login_id.h"
#include "core/team/password_hash.h"
#include "core/util/text.h"

namespace velmora::team {

using api::apiError;
using api::invalidRequest;

// The JSON the screens get for the signed-in person; it has no password or hash field because
// SignedInPerson holds none.
json toJson(const SignedInPerson& p) {
  return json{{"userId", p.userId}, {"farmId", p.farmId}, {"name", p.name},
              {"loginId", p.loginId}, {"role", p.role},   {"access", api::toJson(p.access)}};
}

// Counts with utf16Length rather than the byte size. For example, "short" gives 5 and fails,
// "owner-pass" gives 10 and passes, and 73 fails.
bool passwordLengthOk(const std::string& password) {
  const std::size_t n = utf16Length(password);
  return n >= 6 && n <= 72;
}

// A login is filled when it is an object and at least one member is a non-empty string. So null,
// or {"name":"","loginId":"","password":""}, is not filled, and the farm can be made without an
// owner login.
bool ownerLoginFilled(const json& login) {
  return login.is_object() && std::any_of(login.begin(), login.end(), [](const json& v) {
           return v.is_string() && !v.get<std::string>().empty();
         });
}

OwnerLoginInput parseOwnerLogin(const json& body) {
  // A missing key, a non-string value or a non-object body reads as an empty string, so it fails
  // the checks below instead of throwing a JSON type error.
  auto text = [&](const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
  };
  // The name is trimmed and the login ID normalized before checking, while the password is kept
  // exactly as typed.
  OwnerLoginInput in{trim(text("name")), normalizeLoginId(text("loginId")), text("password")};
  // Checks run name, then login ID, then password, and only the first failure is reported. An
  // all-blank name fails here, before the one-line check.
  if (in.name.empty()) throw invalidRequest("Enter the person\u2019s name.");
  if (utf16Length(in.name) > 80) throw invalidRequest("The name is too long.");
  if (!isOneLineText(in.name)) throw invalidRequest("Enter the person\u2019s name.");
  if (!isValidLoginId(in.loginId))
    throw invalidRequest("The login ID can have letters, digits, dot and underscore, 3 to 30 long. A mobile number works.");
  if (!passwordLengthOk(in.password)) throw invalidRequest("The password must be 6 to 72 characters.");
  return in;
}

// Shared reader for byLoginId and byUserId. The caller's condition text is appended to the query,
// so only fixed SQL with placeholders may be passed, and every value must go through params. A
// login is disabled when disabled_at holds any value, and non-string columns come back as empty
// strings.
std::optional<Login> LoginService::loginWhere(const std::string& where, const db::Params& params) {
  auto row = sql_.one("SELECT id, farm_id, login_id, name, disabled_at FROM local_logins WHERE " + where, params);
  if (!row) return std::nullopt;
  auto text = [&](const char* key) { return (*row)[key].is_string() ? (*row)[key].get<std::string>() : std::string(); };
  return Login{text("id"), text("farm_id"), text("login_id"), text("name"), !(*row)["disabled_at"].is_null()};
}

// Disabled logins do not count, so once every login of a farm is disabled this returns false.
bool LoginService::loginsExist(const std::string& farmId) {
  return sql_.one("SELECT 1 AS x FROM local_logins WHERE farm_id = ? AND disabled_at IS NULL LIMIT 1", {farmId})
      .has_value();
}

std::optional<Login> LoginService::byLoginId(const std::string& farmId, const std::string& loginId) {
  return loginWhere("farm_id = ? AND login_id = ? LIMIT 1", {farmId, loginId});
}

std::optional<Login> LoginService::byUserId(const std::string& farmId, const std::string& userId) {
  return loginWhere("farm_id = ? AND id = ?", {farmId, userId});
}

// One timestamp fills both created_at and password_changed_at. The password is hashed here, so
// only the hash text is written.
void LoginService::insert(const Login& login, const std::string& password, const std::string& createdBy) {
  const std::string now = isoMoment(clock_.nowMillis());
  sql_.run(
      "INSERT INTO local_logins (id, farm_id, login_id, name, password_hash, created_at, created_by, "
      "password_changed_at, disabled_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL)",
      {login.userId, login.farmId, login.loginId, login.name, hashPassword(password), now, createdBy, now});
}

// Updates whether or not the login is disabled. Each call hashes with a fresh salt, so the stored
// text changes even when the same password is set again.
void LoginService::setPassword(const std::string& farmId, const std::string& userId, const std::string& password) {
  sql_.run("UPDATE local_logins SET password_hash = ?, password_changed_at = ? WHERE farm_id = ? AND id = ?",
           {hashPassword(password), isoMoment(clock_.nowMillis()), farmId, userId});
}

// The disabled_at IS NULL condition keeps the first disabling time when this is called again.
void LoginService::disable(const std::string& farmId, const std::string& userId) {
  sql_.run("UPDATE local_logins SET disabled_at = ? WHERE farm_id = ? AND id = ? AND disabled_at IS NULL",
           {isoMoment(clock_.nowMillis()), farmId, userId});
}

std::optional<SignedInPerson> LoginService::verify(const std::string& farmId, const std::string& loginId,
                                                   const std::string& password) {
  // The LEFT JOIN still returns a login whose farm_members row is gone, with role null. That case
  // is refused below, but only after the password check.
  auto row = sql_.one(
      "SELECT l.id AS user_id, l.name AS name, l.password_hash AS hash, l.disabled_at AS disabled_at, "
      "m.role AS role, m.access AS access FROM local_logins l "
      "LEFT JOIN farm_members m ON m.farm_id = l.farm_id AND m.user_id = l.id "
      "WHERE l.farm_id = ? AND l.login_id = ? LIMIT 1",
      {farmId, loginId});
  // A missing row or a non-string hash falls back to dummyHash. This way checkPassword runs
  // exactly once on every path, and an unknown login ID costs one derivation like a wrong
  // password.
  const std::string stored = row && (*row)["hash"].is_string() ? (*row)["hash"].get<std::string>() : dummyHash();
  const bool matches = checkPassword(password, stored);
  // Refusal comes after the check: a disabled login, or one without a role, still pays for one
  // password derivation.
  if (!row || !matches || !(*row)["disabled_at"].is_null() || !(*row)["role"].is_string()) return std::nullopt;
  const std::string role = (*row)["role"].get<std::string>();
  // Access comes from api::effectiveAccess over the role and the member's stored access. The login
  // ID returned is the one passed in.
  return SignedInPerson{(*row)["user_id"].get<std::string>(),
                        farmId,
                        (*row)["name"].is_string() ? (*row)["name"].get<std::string>() : std::string(),
                        loginId,
                        role,
                        api::effectiveAccess(role, (*row)["access"])};
}

// The inner JOIN means a person removed from farm_members, or a disabled login, no longer counts.
// The password is not checked again.
bool LoginService::stillSignedIn(const SignedInPerson& person) {
  return sql_
      .one(
          "SELECT 1 AS x FROM local_logins l JOIN farm_members m ON m.farm_id = l.farm_id AND m.user_id = l.id "
          "WHERE l.farm_id = ? AND l.id = ? AND l.disabled_at IS NULL",
          {person.farmId, person.userId})
      .has_value();
}

SignedInPerson LoginService::setOwnerLogin(const farm::ThisPcFarm& farm, const OwnerLoginInput& input) {
  // Only a farm_members row with role "owner" for this PC's user passes. A missing row also gives
  // 403.
  auto owner = sql_.one("SELECT role FROM farm_members WHERE farm_id = ? AND user_id = ?", {farm.farmId, farm.userId});
  if (!owner || (*owner)["role"] != "owner")
    throw api::forbidden("This computer\u2019s owner is not on its farm.");
  // The owner check comes before the login-ID check, so an owner who already has a login gets this
  // message even if the login ID is also taken.
  if (byUserId(farm.farmId, farm.userId)) throw apiError(409, "conflict", "The owner already has a login.");
  if (byLoginId(farm.farmId, input.loginId)) throw apiError(409, "conflict", "That login ID is already used.");
  // The owner is their own created_by. The result is built from the input and ownerAccess without
  // reading the new row back.
  insert(Login{farm.userId, farm.farmId, input.loginId, input.name, false}, input.password, farm.userId);
  return SignedInPerson{farm.userId, farm.farmId, input.name, input.loginId, "owner", api::ownerAccess()};
}

void LoginService::changeOwnPassword(const SignedInPerson& person, const std::string& current, const std::string& next) {
  // A disabled login yields no row here, so it can never change its password.
  auto row = sql_.one("SELECT password_hash FROM local_logins WHERE farm_id = ? AND id = ? AND disabled_at IS NULL",
                      {person.farmId, person.userId});
  const std::string stored =
      row && (*row)["password_hash"].is_string() ? (*row)["password_hash"].get<std::string>() : dummyHash();
  // The password is checked before the row is tested, so a missing or disabled login costs the
  // same one derivation and gets the same 401.
  if (!checkPassword(current, stored) || !row) throw apiError(401, "wrong_password", "The current password is wrong.");
  // The new password's length is judged only after the current password checks, so a wrong current
  // password answers 401 first.
  if (!passwordLengthOk(next)) throw apiError(400, "weak_password", "The password must be 6 to 72 characters.");
  setPassword(person.farmId, person.userId, next);
}

}  // namespace velmora::team
