/*
 * Answers the /api/app/ requests that must work before a farm exists or when the database failed
 * to open. serveStartup matches method and path, hands anything else under /api/app/ to the backup
 * routes, and turns thrown ApiErrors into their responses and any other exception into a plain
 * 500. Handlers that touch data first refuse with the core's open error when the phase is Error.
 * They then run their work inside the database's read or write callbacks, and sign a person in
 * only after a write has returned, so a refused transaction signs nobody in.
 */
#include "core/app/startup_routes.h"

#include "core/api/api_error.h"
#include "core/api/local_api.h"
#include "core/api/router.h"
#include "core/app/core.h"
#include "core/backup/backup_routes.h"
#include "core/farm/countries.h"
#include "core/farm/farm_service.h"
#include "core/herd/animal_service.h"
#include "core/team/logins.h"
#include "core/util/record_fields.h"
#include "core/util/tz.h"

namespace velmora {

namespace {

using api::jsonResponse;

// Throws when the database has no client id, which status reports as the error phase. The animal
// count is taken inside a read, while the table count is taken after it and replaces the
// placeholder 0.
json databaseReport(Core& core) {
  auto* db = core.database();
  if (db->clientId().empty()) throw std::runtime_error("The local database has no client id");
  json out;
  db->read([&](db::Sql& sql) {
    out = json{{"ready", true}, {"animals", herd::countAll(sql)}, {"tables", 0}, {"clientId", db->clientId()}};
  });
  out["tables"] = db->tableCount();
  out["storage"] = "file";
  return out;
}

// Always answers 200. A failure at any step lands in the catch, which sets the phase to error and
// gives the open error when the core failed to open, else the exception's text.
api::Response status(Core& core) {
  json body{{"phase", "error"}, {"message", nullptr}, {"farm", nullptr}, {"report", nullptr}, {"version", kVersion},
            {"person", nullptr}, {"loginsExist", false}};
  try {
    // The empty message is never shown, because the catch swaps in openError for this phase.
    if (core.phase() == Core::Phase::Error) throw std::runtime_error("");
    std::optional<farm::ThisPcFarm> f;
    core.database()->read([&](db::Sql& sql) { f = farm::FarmService(sql, core.clock(), core.ids()).thisPcFarm(); });
    body["phase"] = f ? "ready" : "setup";
    if (f) body["farm"] = farm::toJson(*f);
    core.database()->read([&](db::Sql& sql) {
      auto person = core.people().person(sql);
      body["person"] = person ? team::toJson(*person) : json(nullptr);
      body["loginsExist"] = core.people().loginsExist(sql);
    });
    body["report"] = databaseReport(core);
  } catch (const std::exception& e) {
    body["phase"] = "error";
    body["message"] = core.phase() == Core::Phase::Error ? core.openError() : std::string(e.what());
  }
  return jsonResponse(200, body);
}

// A missing key and a JSON null both read as none, so a form may send null for an empty field. Any
// other value that is not text is a 400.
std::optional<std::string> optionalText(const json& b, const char* key) {
  if (!b.contains(key) || b[key].is_null()) return std::nullopt;
  if (!b[key].is_string()) throw api::invalidRequest(std::string("Send ") + key + " as text.");
  return b[key].get<std::string>();
}

// The idle lock's minutes the page keeps, sent with whatever signs a person in.
json lockMinutesIn(const std::optional<json>& body) {
  return body && body->is_object() && body->contains("lock_minutes") ? (*body)["lock_minutes"] : json();
}

api::Response createFarm(Core& core, const api::Request& request) {
  auto body = api::parseBody(request.body);
  if (!body || !body->is_object()) throw api::invalidRequest("Enter the name of your farm.");
  farm::NewFarm input;
  input.name = optionalText(*body, "name").value_or("");
  input.country = optionalText(*body, "country");
  input.timezone = optionalText(*body, "timezone");
  // Checked after the body is read, so a malformed request gets its 400 before a failed database
  // gives its 500.
  if (core.phase() == Core::Phase::Error) throw api::apiErrorNoCode(500, core.openError());
  std::optional<farm::ThisPcFarm> made;
  std::optional<team::SignedInPerson> owner;
  // The farm and the owner's login are made in one write, so both exist afterwards or neither
  // does.
  core.database()->write([&](db::Sql& sql) {
    made = farm::FarmService(sql, core.clock(), core.ids()).create(input);
    owner = core.createOwnerLogin(sql, *made, body->contains("login") ? (*body)["login"] : json(nullptr));
  });
  // Signs in only after the write has returned, and afterReady runs next. With no login in the
  // form, owner stays empty and nobody is signed in.
  if (owner) core.people().signInAs(*owner, team::lockMinutesFrom(lockMinutesIn(body)));
  core.afterReady();
  return jsonResponse(200, farm::toJson(*made));
}

std::string bodyText(const std::optional<json>& body, const char* key) {
  return body ? fields::Reader(*body).sentText(key) : std::string();
}

void requireDatabase(Core& core) {
  if (core.phase() == Core::Phase::Error) throw api::apiErrorNoCode(500, core.openError());
}

// POST /api/app/sign-in {login_id, password}: the person, signed in.
api::Response signIn(Core& core, const api::Request& request) {
  auto body = api::parseBody(request.body);
  const std::string loginId = bodyText(body, "login_id"), password = bodyText(body, "password");
  if (loginId.empty() || password.empty()) throw api::invalidRequest("Enter your login ID and password.");
  requireDatabase(core);
  json person;
  // The lock minutes come from the same body as the credentials, so the page's chosen idle time
  // applies from this sign-in.
  const int minutes = team::lockMinutesFrom(lockMinutesIn(body));
  core.database()->read(
      [&](db::Sql& sql) { person = team::toJson(core.people().signIn(sql, loginId, password, minutes)); });
  return jsonResponse(200, json{{"person", person}});
}

// POST /api/app/owner-login {name, loginId, password}: the owner's login on
// a farm without logins; the owner is signed in at once.
api::Response ownerLogin(Core& core, const api::Request& request) {
  auto body = api::parseBody(request.body);
  const team::OwnerLoginInput input = team::parseOwnerLogin(body ? *body : json(nullptr));
  requireDatabase(core);
  std::optional<team::SignedInPerson> owner;
  core.database()->write([&](db::Sql& sql) {
    const api::Actor actor = core.people().current(sql);
    auto f = farm::FarmService(sql, core.clock(), core.ids()).thisPcFarm();
    team::LoginService logins(sql, core.clock(), core.ids());
    // Staff logins exist only once the owner has one, so whoever is signed
    // in then meets this refusal; without logins the actor is the device
    // owner, and only they may set it.
    if (f && logins.byUserId(f->farmId, f->userId)) throw api::apiError(409, "conflict", "The owner already has a login.");
    if (!f || actor.userId != f->userId) throw api::forbidden("This computer\u2019s owner is not on its farm.");
    owner = logins.setOwnerLogin(*f, input);
  });
  // owner is set here, because every refusal throws out of the write before this line runs.
  core.people().signInAs(*owner, team::lockMinutesFrom(lockMinutesIn(body)));
  return jsonResponse(200, json{{"person", team::toJson(*owner)}});
}

// POST /api/app/password {current, next}: the signed-in person's own password.
api::Response changePassword(Core& core, const api::Request& request) {
  auto body = api::parseBody(request.body);
  requireDatabase(core);
  core.database()->write([&](db::Sql& sql) {
    // The password is checked and changed inside one write, so the signed-in person read here is
    // the one whose password changes.
    auto person = core.people().person(sql);
    if (!person) throw api::apiError(401, "signed_out", "Sign in first.");
    team::LoginService(sql, core.clock(), core.ids()).changeOwnPassword(*person, bodyText(body, "current"), bodyText(body, "next"));
  });
  return jsonResponse(200, json{{"ok", true}});
}

// POST /api/app/activity: the page saw input. For a signed-in person this
// restarts the idle lock's minutes; once they have run out it is 401
// signed_out, as every other request is.
api::Response activity(Core& core) {
  requireDatabase(core);
  // The returned actor is dropped. The call is made for what current does to the idle timer and
  // for its 401.
  core.database()->read([&](db::Sql& sql) { core.people().current(sql); });
  return jsonResponse(200, json{{"ok", true}});
}

api::Response countryList(Core& core) {
  json out = json::array();
  // Offsets are taken at this moment, so a zone under daylight saving shows its current offset. A
  // zone with no known offset shows plain UTC.
  const Millis now = core.clock().nowMillis();
  for (const auto* c : farm::countriesForSetup()) {
    json zones = json::array();
    for (const auto& z : c->zones) {
      auto off = utcOffsetMinutes(z, now);
      zones.push_back({{"name", z}, {"offset", off ? formatUtcOffset(*off) : std::string("UTC")}});
    }
    out.push_back({{"code", c->code}, {"name", c->name}, {"zones", zones}});
  }
  return jsonResponse(200, out);
}

}  // namespace

std::optional<api::Response> serveStartup(Core& core, const std::string& method, const api::Request& request) {
  // Trailing slashes are dropped first, so /api/app/status/ matches as /api/app/status.
  const std::string path = api::stripTrailingSlashes(request.path);
  // rfind from position 0 only tests the prefix.
  if (path.rfind("/api/app/", 0) != 0) return std::nullopt;
  try {
    if (method == "GET" && path == "/api/app/status") return status(core);
    if (method == "GET" && path == "/api/app/countries") return countryList(core);
    if (method == "POST" && path == "/api/app/farm") return createFarm(core, request);
    if (method == "POST" && path == "/api/app/sign-in") return signIn(core, request);
    // Signing out needs no database, so it works even in the Error phase.
    if (method == "POST" && path == "/api/app/sign-out") {
      core.people().signOut();
      return jsonResponse(200, json{{"ok", true}});
    }
    if (method == "POST" && path == "/api/app/activity") return activity(core);
    if (method == "POST" && path == "/api/app/owner-login") return ownerLogin(core, request);
    if (method == "POST" && path == "/api/app/password") return changePassword(core, request);
    // Backup routes share the /api/app/ prefix. A path they do not match falls through to a 404.
    if (auto answer = backup::serveBackupRoute(core, method, path, request)) return *answer;
    throw api::notFound();
  } catch (const api::ApiError& e) {
    return api::errorResponse(e);
  } catch (const std::exception&) {
    return jsonResponse(500, json{{"error", api::kSomethingWentWrong}});
  }
}

}  // namespace velmora
