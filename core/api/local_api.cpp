#include "core/api/local_api.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/api/router.h"
#include "core/util/json_text.h"
#include "core/api/multipart.h"
#include "core/api/upload.h"

namespace velmora::api {

Response jsonResponse(int status, const json& body) {
  Response r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

Response errorResponse(const ApiError& e) { return jsonResponse(e.status(), e.body()); }

namespace {
constexpr const char* kNul = "Text cannot hold a NUL character.";
}

std::optional<json> parseBody(const std::string& body, bool* holdsNul) {
  if (body.empty()) return std::nullopt;
  JsonRefusal why = JsonRefusal::None;
  auto parsed = parseOutsideJson(body, &why, holdsNul != nullptr);
  if (why == JsonRefusal::TooDeep) throw invalidRequest("The request is nested too deeply.");
  if (why == JsonRefusal::HoldsNul) {
    if (!holdsNul) throw invalidRequest(kNul);
    *holdsNul = true;
  }
  return parsed;
}

Request requestFromUrl(std::string method, const std::string& url, std::string body) {
  Request r;
  r.method = std::move(method);
  auto q = url.find('?');
  r.path = url.substr(0, q);
  if (q != std::string::npos) {
    r.query = url.substr(q + 1);
    r.hasQuery = true;
  }
  r.body = std::move(body);
  return r;
}

Response LocalApi::serve(const Request& request) {
  std::string method = request.method;
  std::transform(method.begin(), method.end(), method.begin(), ::toupper);
  const std::string path = stripTrailingSlashes(request.path);
  try {
    if (isInviteCodePath(path)) {
      if (!deps_.link || !deps_.link->linked())
        throw apiError(501, "not_available", "Invite codes are for PCs connected to a Farm Server.");
      return deps_.link->forwardDirect(method, path, request.hasQuery ? std::optional(request.query) : std::nullopt,
                                       parseBody(request.body));
    }
    return serveRoute(request, method, path);
  } catch (const ApiError& e) {
    return errorResponse(e);
  } catch (const std::exception& e) {
    // Unexpected failures answer plainly; their detail stays out of the answer
    // because it may quote SQL or a file path.
    return jsonResponse(500, json{{"error", kSomethingWentWrong}});
  }
}

Response LocalApi::serveRoute(const Request& request, const std::string& method, const std::string& path) {
  auto match = matchRoute(table_, method, path);
  if (!match) throw notFound();
  const Route& route = *match->route;
  if (route.takesFile() && !deps_.spreadsheetReader)
    throw apiError(501, "not_available", route.uploadWhat + " is not available on this computer yet.");

  // Who acts is decided once, before anything else is looked at: with logins
  // and nobody signed in every route answers 401, whatever its body.
  Actor actor;
  deps_.db.read([&](db::Sql& sql) { actor = deps_.actors.current(sql); });

  RequestParts parts;
  parts.params = std::move(match->params);
  parts.query = parseQuery(request.query);
  // A route's own checks answer first, with their own words; a NUL they
  // let through is refused all the same.
  bool holdsNul = false;
  if (route.takesFile()) {
    // Who may not import is told so before the file is looked at.
    if (route.before) route.before(actor);
    deps_.db.read([&](db::Sql& sql) { checkNeed(route.need, actor, sql); });
    parts.body = readUploadedSheet(request, route.uploadMaxRows);
  } else if (!isFormData(request.contentType)) {
    // A form with a file (a photo to read) is taken apart by its route.
    parts.body = parseBody(request.body, &holdsNul);
  }
  parts.request = &request;
  std::any input = route.handler.parse(parts);
  if (holdsNul) throw invalidRequest(kNul);

  const bool linked = deps_.link && deps_.link->linked();
  const std::optional<std::string> query = request.hasQuery ? std::optional(request.query) : std::nullopt;
  const bool isRead = method == "GET" || route.kind == RouteKind::ReadPost;
  if (linked && route.kind == RouteKind::Team) return deps_.link->forwardDirect(method, path, query, parts.body);
  if (linked && !isRead && route.kind != RouteKind::Download) {
    if (route.farmServerWrite) return deps_.link->forwardWrite(method, path, query, parts.body);
    throw apiError(403, "not_on_farm_server",
                   "This PC is connected to a Farm Server: people and their logins cannot be changed from a connected PC yet.");
  }

  if (route.kind == RouteKind::Download) {
    deps_.db.read([&](db::Sql& sql) { checkNeed(route.need, actor, sql); });
    DownloadContext ctx{actor, deps_.db, deps_.clock, deps_.ids, linked, deps_.files, deps_.workFolder,
                        deps_.progress, deps_.appVersion};
    return route.download(ctx, input);
  }

  Response answer;
  answer.status = route.status;
  auto runHandler = [&](db::Sql& sql) {
    checkNeed(route.need, actor, sql);
    Repos repos{sql, deps_.clock, deps_.ids, deps_.milkPhoto, deps_.milkSlip};
    Context ctx{actor, repos};
    answer.body = answerText(route.handler, ctx, input);
  };
  if (isRead) deps_.db.read(runHandler);
  else deps_.db.write(runHandler);
  return answer;
}

}  // namespace velmora::api
