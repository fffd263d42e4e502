#pragma once
// A row of the route table and the handler frame: `parse` checks the request
// without touching the database; `run` does the work with the actor and the
// request's services.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/api/actor.h"
#include "core/api/http.h"
#include "core/api/need.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {
class PhotoReader;
class SlipReader;
}
namespace velmora::files {
class FileService;
}
namespace velmora::backup {
class Progress;
}
namespace velmora::db {
class Database;
}
namespace velmora {
class JsonOut;
}

namespace velmora::api {

enum class RouteKind {
  Read,      // GET; no transaction
  ReadPost,  // POST run like a read
  Write,     // one write transaction
  Team,      // read or write by its method
  Download,  // reads its own snapshot and answers on its own (bytes, files); runs here also when linked
  Upload,    // a write that receives a spreadsheet file
};

struct RequestParts {
  std::map<std::string, std::string> params;                // decoded path parameters
  std::vector<std::pair<std::string, std::string>> query;   // decoded name/value pairs
  std::optional<json> body;                                 // none when absent, empty or not JSON
  const Request* request = nullptr;                         // the raw request (a form with a file)
  std::optional<std::string> queryValue(const std::string& name) const;
};

// What a handler is given for one request: the database access of that
// request (reader or transaction), the clock and the id source. Domain
// services are built over it per request and keep nothing between requests.
struct Repos {
  db::Sql& sql;
  const Clock& clock;
  IdSource& ids;
  milk::PhotoReader* milkPhoto = nullptr;  // the photo reading client; none in tools
  milk::SlipReader* milkSlip = nullptr;    // the slip reading client; none in tools
};

struct Context {
  const Actor& actor;
  Repos& repos;
};

// A handler answers either a JSON value (`run`, for small bodies) or writes
// its answer straight into the response (`stream`, for reads of many rows).
struct Handler {
  std::function<std::any(const RequestParts&)> parse;
  std::function<json(Context&, const std::any&)> run;
  std::function<void(Context&, const std::any&, JsonOut&)> stream;
};

// The body of a handler's answer as JSON text, whichever way it answers.
std::string answerText(const Handler& h, Context& c, const std::any& input);

// What a download route is given instead of a transaction: it reads the
// database file in its own read snapshot (a long read never holds the
// writer), writes through the file services and answers a whole response.
struct DownloadContext {
  const Actor& actor;
  db::Database& db;
  const Clock& clock;
  IdSource& ids;
  bool linked = false;
  files::FileService* files = nullptr;  // none in tools
  std::string workFolder;               // where temporary files may go
  backup::Progress* progress = nullptr;  // the long-work tracker the screens poll
  std::string appVersion;
};
using DownloadRun = std::function<Response(DownloadContext&, const std::any&)>;

// Builds a type-safe handler from a parse function and a run function.
template <class In>
Handler makeHandler(std::function<In(const RequestParts&)> parse, std::function<json(Context&, const In&)> run) {
  Handler h;
  h.parse = [parse](const RequestParts& r) -> std::any { return parse(r); };
  h.run = [run](Context& c, const std::any& in) { return run(c, std::any_cast<const In&>(in)); };
  return h;
}

// A read that writes its rows into the answer as it steps through them.
template <class In>
Handler makeStreamHandler(std::function<In(const RequestParts&)> parse,
                          std::function<void(Context&, const In&, JsonOut&)> stream) {
  Handler h;
  h.parse = [parse](const RequestParts& r) -> std::any { return parse(r); };
  h.stream = [stream](Context& c, const std::any& in, JsonOut& out) { stream(c, std::any_cast<const In&>(in), out); };
  return h;
}

struct Route {
  std::string method;
  std::string path;  // segments; ":name" is a parameter
  RouteKind kind = RouteKind::Read;
  Handler handler;
  int status = 200;                               // success status
  std::string uploadWhat;                         // for uploads: what file reading serves
  std::size_t uploadMaxRows = 0;                  // rows of data read at most (and one more); 0: the reader's cap
  std::function<void(const Actor&)> before;       // for uploads: check before reading the file
  bool farmServerWrite = false;                   // sent to the Farm Server when linked
  Need need;                                      // checked before `run`; see need.h
  DownloadRun download;                           // for downloads: answers instead of `run`

  // An upload route, or a read (POST) that is given a file to look at: the
  // body is the file's first sheet, read on this PC (see upload.h).
  bool takesFile() const { return kind == RouteKind::Upload || !uploadWhat.empty(); }
};

inline Route route(std::string method, std::string path, RouteKind kind, Handler handler) {
  Route r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.kind = kind;
  r.handler = std::move(handler);
  r.farmServerWrite = kind == RouteKind::Write || kind == RouteKind::Upload;
  return r;
}

// A download row: `parse` as any route, then `run` answers the whole response.
template <class In>
Route downloadRoute(std::string method, std::string path, Need need, std::function<In(const RequestParts&)> parse,
                    std::function<Response(DownloadContext&, const In&)> run) {
  Route r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.kind = RouteKind::Download;
  r.need = std::move(need);
  r.handler.parse = [parse](const RequestParts& p) -> std::any { return parse(p); };
  r.download = [run](DownloadContext& c, const std::any& in) { return run(c, std::any_cast<const In&>(in)); };
  return r;
}

// A row with its permission need stated.
inline Route route(std::string method, std::string path, RouteKind kind, Need need, Handler handler) {
  Route r = route(std::move(method), std::move(path), kind, std::move(handler));
  r.need = std::move(need);
  return r;
}

}  // namespace velmora::api
