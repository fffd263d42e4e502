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

namespace velmora::api {

enum class RouteKind {
  Read,      // GET; no transaction
  ReadPost,  // POST run like a read
  Write,     // one write transaction
  Team,      // read or write by its method
  Download,  // write transaction answering bytes; runs here also when linked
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

struct Handler {
  std::function<std::any(const RequestParts&)> parse;
  std::function<json(Context&, const std::any&)> run;
};

// Builds a type-safe handler from a parse function and a run function.
template <class In>
Handler makeHandler(std::function<In(const RequestParts&)> parse, std::function<json(Context&, const In&)> run) {
  return Handler{[parse](const RequestParts& r) -> std::any { return parse(r); },
                 [run](Context& c, const std::any& in) { return run(c, std::any_cast<const In&>(in)); }};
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

// A row with its permission need stated.
inline Route route(std::string method, std::string path, RouteKind kind, Need need, Handler handler) {
  Route r = route(std::move(method), std::move(path), kind, std::move(handler));
  r.need = std::move(need);
  return r;
}

}  // namespace velmora::api
