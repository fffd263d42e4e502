/*
 * Serves the two exports over the local API. The owner's farm-data ZIP is built in a temporary
 * folder, read back into memory and returned as the response body, and a copy is saved when file
 * services exist. The records export is counted by a GET and written to a folder by a POST. Both
 * POST handlers refuse any body but an empty one through noBody, while the GET parser never looks
 * at its body. Database and build failures become 500 errors with the cause appended, and each
 * route reports file-saving failures in its own way.
 */
#include "core/export/export_routes.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/api/api_error.h"
#include "core/api/local_api.h"
#include "core/api/need.h"
#include "core/backup/backup_progress.h"
#include "core/db/connection.h"
#include "core/db/database.h"
#include "core/export/farm_download.h"
#include "core/export/records_export.h"
#include "core/export/zip_writer.h"
#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/limits.h"
#include "core/team/team_service.h"

namespace velmora::exporting {

namespace {

using api::DownloadContext;
using api::RequestParts;
using api::Response;

constexpr const char* kOwnerOnly = "Only the farm owner can download the farm's data.";
constexpr const char* kManagersOnly = "Only the farm owner and Team managers can export records. Ask the farm owner.";

struct NoInput {};

// The exports take nothing: an empty body or an empty object, nothing else,
// so a request that means something else is not taken for this one.
NoInput noBody(const RequestParts& parts) {
  // Only a parsed body that is an object with no members counts as empty: {} passes, while [] or
  // {"a":1} do not.
  const bool emptyObject = parts.body && parts.body->is_object() && parts.body->empty();
  // A raw body that did not parse into parts.body still counts as sent, so unparseable text is
  // refused too.
  const bool sent = parts.body || (parts.request && !parts.request->body.empty());
  if (sent && !emptyObject) throw api::invalidRequest("This request takes no body.");
  return {};
}

// A header value any client reads: the text percent-encoded as a page's
// decodeURIComponent takes it back.
std::string headerText(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Unreserved characters and the slash pass as they are, so a saved path stays readable. Every
    // other byte, including each byte of a multi-byte UTF-8 character, becomes %XX in upper-case
    // hex, so "a+b" becomes "a%2Bb".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/' || c == ' ') {
      // The space passes the test above only so that it is written as %20 and never as a raw space
      // or a plus sign.
      out += c == ' ' ? std::string("%20") : std::string(1, static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Removes the download's temporary folder however the request ends.
struct WorkFolder {
  // Stays empty until newWorkFolder succeeds, so a failure to make the folder removes nothing.
  std::string path;
  ~WorkFolder() {
    std::error_code ec;
    // Errors go into ec and are dropped, so cleanup never throws from the destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string readZip(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ExportError("The ZIP file could not be read back: " + ec.message());
  // Checked before allocating, so an oversized archive fails with a message instead of a huge
  // allocation.
  if (size > files::kMaxExportZipBytes)
    throw ExportError("The farm's data is too large to download in one file (more than 1 GiB).");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  // From here the whole archive is held in memory, which lets WorkFolder delete the folder when
  // the handler returns while the bytes are still sent.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw ExportError("The ZIP file could not be read back.");
  return bytes;
}

Response farmExport(DownloadContext& c, const NoInput&) {
  std::optional<backup::Progress::Task> task;
  if (c.progress) task.emplace(c.progress->begin("export", "writing"));
  WorkFolder work;
  FarmDownload made;
  std::string bytes;
  try {
    // With no configured work folder, the system temporary directory becomes the parent.
    work.path = newWorkFolder(c.workFolder.empty() ? std::filesystem::temp_directory_path().string() : c.workFolder);
    made = buildFarmDownload({c.db.path(), work.path, c.actor.farmId, c.actor.userId, c.clock.nowMillis(), nullptr,
                              task ? task->counter("writing") : backup::ProgressFn()});
    bytes = readZip(made.zipPath);
  } catch (const ExportError& e) {
    throw api::apiErrorNoCode(500, std::string("The download could not be prepared. ") + e.what());
  } catch (const db::DbError& e) {
    throw api::apiErrorNoCode(500, std::string("The download could not read the farm's records: ") + e.what());
  }

  // The only write of the download; a linked PC's log lives on the Farm Server.
  if (!c.linked) {
    c.db.write([&](db::Sql& sql) {
      team::TeamService(sql, c.clock, c.ids)
          .logFarmActivity(c.actor, "exported",
                           json{{"what", "farm data download"},
                                {"tables", static_cast<std::int64_t>(made.files.size())},
                                {"rows", made.rows}});
    });
  }

  Response r;
  r.status = 200;
  r.contentType = "application/zip";
  // The file name goes both into Content-Disposition and plain into X-Export-File, and the row
  // total goes into X-Export-Rows.
  r.headers = {{"Content-Disposition", "attachment; filename=\"" + made.fileName + "\""},
               {"Cache-Control", "no-store"},
               {"X-Export-File", made.fileName},
               {"X-Export-Rows", std::to_string(made.rows)}};
  if (c.files) {
    // The person gets the file either way; a copy that could not be kept
    // is said so, not hidden.
    try {
      // The saved location comes back percent-encoded so that any path can travel in a header.
      r.headers.emplace_back("X-Export-Saved", headerText(c.files->exportZipWrite(made.fileName, bytes)));
    } catch (const files::FileError& e) {
      r.headers.emplace_back("X-Export-Save-Failed", headerText(e.what()));
    }
  }
  r.body = std::move(bytes);
  return r;
}

json countsJson(const std::vector<RecordsCount>& counts) {
  json out = json::array();
  for (const auto& c : counts)
    out.push_back({{"table", c.table}, {"file", c.file}, {"always", c.always}, {"count", c.rows}});
  return out;
}

json countRoute(api::Context& c, const NoInput&) {
  // Counted on the request's own connection, while the POST builds from the database path.
  const auto counts = countRecords(c.repos.sql, c.actor.farmId);
  std::int64_t total = 0;
  for (const auto& n : counts) total += n.rows;
  // money tells the client whether the actor's access covers money; the POST passes the same flag
  // to buildRecordsExport.
  return json{{"tables", countsJson(counts)}, {"total", total}, {"money", c.actor.access.money}};
}

Response recordsExport(DownloadContext& c, const NoInput&) {
  std::optional<backup::Progress::Task> task;
  if (c.progress) task.emplace(c.progress->begin("export", "reading"));
  // Checked after the progress task starts but before any reading, so a build without file
  // services fails at once with 501.
  if (!c.files) throw api::apiError(501, "not_available", "Saving files is not available here.");
  RecordsExport made;
  try {
    made = buildRecordsExport({c.db.path(), c.actor.farmId, c.actor.access.money, c.clock.nowMillis(), c.appVersion});
  } catch (const db::DbError& e) {
    throw api::apiErrorNoCode(500, std::string("The records could not be read: ") + e.what());
  }
  if (task) task->step("saving");
  std::string path;
  try {
    path = c.files->exportWrite(made.folderName, made.files);
  } catch (const files::FileError& e) {
    // A failure to save is answered as an invalid request carrying the file service's message, not
    // as a 500.
    throw api::invalidRequest(e.what());
  }
  json names = json::array();
  for (const auto& f : made.files) names.push_back(f.name);
  return api::jsonResponse(200, json{{"path", path},
                                     {"folder", std::filesystem::path(path).filename().string()},
                                     {"files", names},
                                     {"tables", countsJson(made.counts)},
                                     {"total", made.total}});
}

}  // namespace

std::vector<api::Route> exportRoutes() {
  using api::Area;
  using api::Level;
  std::vector<api::Route> rows;
  rows.push_back(api::downloadRoute<NoInput>("POST", "/api/farm/export", api::needRole({"owner"}, kOwnerOnly), noBody,
                                             farmExport));
  rows.push_back(api::route("GET", "/api/export/records", api::RouteKind::Read,
                            api::needAccess(Area::Team, Level::Manage, kManagersOnly),
                            api::makeHandler<NoInput>([](const RequestParts&) { return NoInput{}; }, countRoute)));
  rows.push_back(api::downloadRoute<NoInput>("POST", "/api/export/records",
                                             api::needAccess(Area::Team, Level::Manage, kManagersOnly), noBody,
                                             recordsExport));
  return rows;
}

}  // namespace velmora::exporting
