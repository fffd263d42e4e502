/*
 * Answers the backup routes by handing each request to the core's backup service, schedule, file
 * services or progress report. serveBackupRoute returns none for paths outside the backups prefix.
 * Otherwise it checks the caller's right first, then matches the method and the exact path. A
 * BackupError or FileError from any branch becomes a 400 with the same message. A path under the
 * prefix that matches no route ends in not found. A restore reads the bytes and writes them in one
 * transaction; then it signs everyone out and calls afterReady before answering.
 */
#include "core/backup/backup_routes.h"

#include "core/api/api_error.h"
#include "core/api/local_api.h"
#include "core/api/permissions.h"
#include "core/api/router.h"
#include "core/app/core.h"
#include "core/backup/backups.h"
#include "core/files/file_error.h"
#include "core/team/people.h"

namespace velmora::backup {

namespace {

using api::jsonResponse;

bool hasFarm(Core& core) {
  // Throws when the database failed to open, so no route touches it. Otherwise the answer is true
  // only in the Ready phase and false on the set-up screen.
  if (core.phase() == Core::Phase::Error) throw api::apiErrorNoCode(500, "The database is not open.");
  return core.phase() == Core::Phase::Ready;
}

void requireBackupRight(Core& core) {
  // With no farm there are no people to ask, so on the set-up screen every backup route is open.
  if (!hasFarm(core)) return;
  core.database()->read([&](db::Sql& sql) {
    const api::Actor actor = core.people().current(sql);
    // The owner passes without the Team check. For anyone else, requireAccess throws the given
    // message unless they hold Manage on Team.
    if (actor.role == "owner") return;
    api::requireAccess(actor, api::Area::Team, api::Level::Manage,
                       "Only the farm owner and Team managers can work with backups. Ask the farm owner.");
  });
}

// Builds the GET answer. "last" stays null until a tick has tried a backup; after that it holds
// either the made backup or the failure message.
json listJson(Core& core) {
  json list = json::array();
  for (const auto& b : core.backups().service().list())
    list.push_back({{"name", b.name}, {"size", b.size}, {"date", isoMoment(b.date)}});
  json last = nullptr;
  if (auto t = core.backups().schedule().last())
    last = t->made ? json{{"made", toJson(*t->made)}} : json{{"failed", t->failure}};
  return json{{"backups", list}, {"hour", core.backups().hour()}, {"linked", false}, {"last", last}};
}

// The uploaded file's bytes (read where they are: an upload may be hundreds
// of MB), or the named backup from the backups folder, read into `read`.
std::string_view backupBytes(Core& core, const api::Request& request, std::string& read) {
  // rfind(prefix, 0) == 0 is a prefix test, so a content type that carries parameters after the
  // media type still counts as raw bytes. Such an upload is returned as a view of the request
  // body, and is not copied.
  const std::string& type = request.contentType;
  if (type.rfind("application/gzip", 0) == 0 || type.rfind("application/octet-stream", 0) == 0) return request.body;
  auto body = api::parseBody(request.body);
  if (!body || !body->is_object() || !body->contains("name") || !(*body)["name"].is_string())
    throw api::invalidRequest("Choose a backup.");
  // A named backup is read into the caller's string. The returned view points into it, so that
  // string must outlive every use of the view.
  read = core.backups().files().backupRead((*body)["name"].get<std::string>());
  return read;
}

api::Response restore(Core& core, const api::Request& request) {
  // Declared before the call so that a named backup's bytes live until restoreBytes has finished
  // with the view.
  std::string read;
  const Restored r = core.backups().service().restoreBytes(backupBytes(core, request, read));
  // Nobody is signed in: with logins the sign-in screen follows.
  core.people().signOut();
  core.afterReady();
  json out = restoredJson(r);
  // Read in its own transaction after the restore, so the answer reflects the restored login
  // records.
  core.database()->read([&](db::Sql& sql) { out["loginsExist"] = core.people().loginsExist(sql); });
  return jsonResponse(200, out);
}

std::string bodyText(const api::Request& request, const char* key) {
  auto body = api::parseBody(request.body);
  // Returns an empty string when the body is not a JSON object, or when the key is missing or
  // holds no string.
  if (!body || !body->is_object() || !body->contains(key) || !(*body)[key].is_string()) return {};
  return (*body)[key].get<std::string>();
}

}  // namespace

std::optional<api::Response> serveBackupRoute(Core& core, const std::string& method, const std::string& path,
                                              const api::Request& request) {
  // The bare path and anything under "/api/app/backups/" count. "/api/app/backupsX" matches
  // neither, so it returns none and other routes can answer it.
  if (path != "/api/app/backups" && path.rfind("/api/app/backups/", 0) != 0) return std::nullopt;
  // Runs before any route is matched, so a non-manager asking for an unknown path under the prefix
  // gets the access refusal, not not found.
  requireBackupRight(core);
  try {
    if (method == "GET" && path == "/api/app/backups") return jsonResponse(200, listJson(core));
    if (method == "POST" && path == "/api/app/backups") {
      // Only making a backup needs a farm; the list, hour and progress routes also serve the
      // set-up screen.
      if (!hasFarm(core)) throw BackupError("This computer has no farm to back up.");
      return jsonResponse(200, toJson(core.backups().service().make()));
    }
    if (method == "POST" && path == "/api/app/backups/hour") {
      auto body = api::parseBody(request.body);
      // A missing or non-object body leaves h null, which fails the integer test below. A number
      // such as 6.5 fails that test as well; 24 fails the range check.
      const json h = body && body->is_object() && body->contains("hour") ? (*body)["hour"] : json();
      if (!h.is_number_integer() || h.get<std::int64_t>() < 0 || h.get<std::int64_t>() > 23)
        throw api::invalidRequest("Choose an hour from 0 to 23.");
      // A false return means the hour was not stored. That is answered with 500 rather than
      // treated as a bad request.
      if (!core.backups().setHour(static_cast<int>(h.get<std::int64_t>())))
        throw api::apiErrorNoCode(500, "The backup hour could not be saved.");
      return jsonResponse(200, json{{"hour", core.backups().hour()}});
    }
    if (method == "POST" && path == "/api/app/backups/preview") {
      std::string read;
      // check reads and verifies the backup without writing anything. `read` keeps a named file's
      // bytes alive for that call.
      return jsonResponse(200, previewJson(core.backups().service().check(backupBytes(core, request, read))));
    }
    if (method == "POST" && path == "/api/app/backups/restore") return restore(core, request);
    if (method == "GET" && path == "/api/app/backups/drives") {
      json out = json::array();
      for (const auto& d : core.backups().files().backupDrives()) out.push_back({{"path", d.path}, {"label", d.label}});
      return jsonResponse(200, out);
    }
    if (method == "GET" && path == "/api/app/backups/progress")
      return jsonResponse(200, toJson(core.backups().progress().now()));
    if (method == "POST" && path == "/api/app/backups/copy") {
      // The task stays alive for the whole branch, around the copy, so the progress route can
      // report it meanwhile.
      auto task = core.backups().progress().begin("copy", "copying");
      return jsonResponse(200, json{{"path", core.backups().files().backupCopy(bodyText(request, "name"),
                                                                               bodyText(request, "drive"))}});
    }
  } catch (const BackupError& e) {
    // Backup and file errors carry messages meant for the screen, so they are passed on unchanged
    // as 400 answers.
    throw api::invalidRequest(e.what());
  } catch (const files::FileError& e) {
    throw api::invalidRequest(e.what());
  }
  // Reached for a path under the prefix whose method or sub-path matched no route above.
  throw api::notFound();
}

}  // namespace velmora::backup
