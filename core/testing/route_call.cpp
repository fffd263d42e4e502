/*
 * Runs a route's handler directly against a TestCore's database, acting as a worker of its one
 * farm, without building an HTTP request. An ApiError becomes the answer's status and body; any
 * other exception reaches the caller.
 */
#include "core/testing/route_call.h"

#include "core/api/actor.h"
#include "core/api/api_error.h"
#include "core/api/need.h"

namespace velmora::testing {

namespace {

const api::Route* findRoute(const std::vector<api::Route>& routes, const RouteCall& call) {
  for (const api::Route& r : routes)
    if (r.method == call.method && (call.path.empty() || r.path == call.path)) return &r;
  return nullptr;
}

std::string onlyFarm(TestCore& t) {
  std::string id;
  // Takes the first farm row, on the assumption that the database holds exactly one farm.
  t.core().database()->read([&](db::Sql& sql) { id = sql.all("SELECT id FROM farms")[0]["id"]; });
  return id;
}

}  // namespace

Answer callAs(TestCore& t, const std::vector<api::Route>& routes, const api::Access& access, const RouteCall& call) {
  const api::Route* r = findRoute(routes, call);
  if (!r) return {0, nullptr};
  const api::Actor actor{"u-worker", onlyFarm(t), "worker", access};
  // The answer keeps the route's own status unless an ApiError replaces the whole answer.
  Answer answer{r->status, nullptr};
  try {
    api::RequestParts parts;
    if (!call.body.is_null()) parts.body = call.body;
    // Parsing happens before the need check, so bad input is refused in the same words whatever
    // the access.
    std::any input = r->handler.parse(parts);
    auto run = [&](db::Sql& sql) {
      api::checkNeed(r->need, actor, sql);
      api::Repos repos{sql, t.clock, t.ids};
      api::Context c{actor, repos};
      answer.body = json::parse(api::answerText(r->handler, c, input));
    };
    // ReadPost routes run in a read even though they are POSTs.
    if (call.method == "GET" || r->kind == api::RouteKind::ReadPost) t.core().database()->read(run);
    else t.core().database()->write(run);
  } catch (const api::ApiError& e) {
    answer = {e.status(), e.body()};
  }
  return answer;
}

}  // namespace velmora::testing
