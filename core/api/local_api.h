#pragma once
// The local API: finds the route, parses, runs the handler over a reader or
// inside one write transaction, and turns every refusal into an answer.
#include <memory>
#include <vector>

#include "core/api/actor.h"
#include "core/api/api_error.h"
#include "core/api/http.h"
#include "core/api/route.h"
#include "core/db/database.h"

namespace velmora::api {

// Decides who acts on each request; may refuse (401 signed_out).
class ActorSource {
 public:
  virtual ~ActorSource() = default;
  virtual Actor current(db::Sql& sql) = 0;
};

// The Farm Server link of a linked PC. A standalone PC has none.
class Link {
 public:
  virtual ~Link() = default;
  virtual bool linked() const = 0;
  // Team routes and invite codes: straight to the Farm Server.
  virtual Response forwardDirect(const std::string& method, const std::string& path, const std::optional<std::string>& query,
                                 const std::optional<json>& body) = 0;
  // Farm Server write routes: queued as one command, answer awaited.
  virtual Response forwardWrite(const std::string& method, const std::string& path, const std::optional<std::string>& query,
                                const std::optional<json>& body) = 0;
};

struct ApiDeps {
  db::Database& db;
  const Clock& clock;
  IdSource& ids;
  ActorSource& actors;
  Link* link = nullptr;  // none on a standalone PC
  bool spreadsheetReader = false;
  milk::PhotoReader* milkPhoto = nullptr;
  milk::SlipReader* milkSlip = nullptr;
  // For download routes (see DownloadContext); none in tools.
  files::FileService* files = nullptr;
  std::string workFolder;
  backup::Progress* progress = nullptr;
  std::string appVersion;
};

class LocalApi {
 public:
  LocalApi(const std::vector<Route>& table, ApiDeps deps) : table_(table), deps_(deps) {}
  Response serve(const Request& request);

 private:
  Response serveRoute(const Request& request, const std::string& method, const std::string& path);
  const std::vector<Route>& table_;
  ApiDeps deps_;
};

// JSON answer with a status; invalid UTF-8 is replaced, never thrown.
Response jsonResponse(int status, const json& body);
Response errorResponse(const ApiError& e);
// Body text to JSON: absent, empty or not JSON gives none; a body nested too
// deeply or holding NUL in any text is refused (400 invalid_request).
// With `holdsNul`, a body with NUL is kept and the flag set instead.
std::optional<json> parseBody(const std::string& body, bool* holdsNul = nullptr);

}  // namespace velmora::api
