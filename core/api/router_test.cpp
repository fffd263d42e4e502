/*
 * Tests route matching on a four-row table of echo handlers, invite-code path recognition, query
 * and body parsing, and how LocalApi answers unknown routes, oversized bodies and failing writes.
 * Each case row gives the method and path, the table index it must match, and the decoded `id`
 * parameter to expect. The serving tests go through a full TestCore or a LocalApi over a temporary
 * database, so statuses, bodies and table contents are checked end to end.
 */
#include "core/api/router.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/api/local_api.h"
#include "core/testing/temp_farm.h"

namespace velmora::api {

namespace {
// The parse step turns the matched path parameters into JSON, and the run step returns that JSON
// unchanged, so a route's answer shows what the router extracted.
Handler echo() {
  return makeHandler<json>([](const RequestParts& r) { return json(r.params); }, [](Context&, const json& in) { return in; });
}
// Order matters: matchRoute returns the first row that matches, and each case's `row` is an index
// into this vector.
std::vector<Route> table() {
  return {route("GET", "/api/animals", RouteKind::Read, echo()), route("POST", "/api/animals", RouteKind::Write, echo()),
          route("GET", "/api/animal/:id", RouteKind::Read, echo()),
          route("GET", "/api/animal/:id/weight", RouteKind::Read, echo())};
}
}  // namespace

TEST(Router, Matching) {
  auto t = table();
  struct Case {
    const char* method;
    const char* path;
    int row;  // -1: no match
    const char* id;
  } cases[] = {
      {"GET", "/api/animals", 0, nullptr},
      {"GET", "/api/animals/", 0, nullptr},
      {"GET", "/api/animals//", 0, nullptr},
      {"POST", "/api/animals/", 1, nullptr},
      {"PUT", "/api/animals", -1, nullptr},
      {"GET", "/api/animal/abc/weight", 3, "abc"},
      {"GET", "/api/animal/abc/weight/x", -1, nullptr},
      {"GET", "/api/animal/T%2F7", 2, "T/7"},
      {"GET", "/api/animal", -1, nullptr},
  };
  for (const auto& c : cases) {
    auto m = matchRoute(t, c.method, c.path);
    if (c.row < 0) {
      EXPECT_FALSE(m) << c.method << " " << c.path;
      continue;
    }
    ASSERT_TRUE(m) << c.method << " " << c.path;
    // This compares pointers, not equality: the match points into `t` itself, so `t` must outlive
    // `m`.
    EXPECT_EQ(m->route, &t[c.row]) << c.path;
    if (c.id) {
      EXPECT_EQ(m->params.at("id"), c.id);
    }
  }
  // A broken escape in a path segment throws ApiError instead of giving no match.
  EXPECT_THROW(matchRoute(t, "GET", "/api/animal/%zz"), ApiError);
}

TEST(Router, InviteCodePaths) {
  EXPECT_TRUE(isInviteCodePath("/api/team/invite-codes"));
  EXPECT_TRUE(isInviteCodePath("/api/team/invite-codes/"));
  EXPECT_TRUE(isInviteCodePath("/api/team/invite-codes/abc"));
  // Only one segment after "invite-codes" counts; a second one or a longer last segment does not.
  EXPECT_FALSE(isInviteCodePath("/api/team/invite-codes/abc/def"));
  EXPECT_FALSE(isInviteCodePath("/api/team/invite-codesx"));
}

TEST(Router, QueryDecoding) {
  // In query values both "+" and "%20" decode to a space, so "a+b%20c" gives "a b c". A key with
  // no "=" ("flag") is kept with an empty value.
  auto q = parseQuery("since=2025-01-01&name=a+b%20c&flag");
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[1].second, "a b c");
  EXPECT_EQ(q[2].first, "flag");
  EXPECT_EQ(q[2].second, "");
}

TEST(Body, EmptyOrNotJsonGivesNone) {
  EXPECT_FALSE(parseBody(""));
  EXPECT_FALSE(parseBody("not json"));
  EXPECT_EQ(*parseBody(R"({"a":1})"), json({{"a", 1}}));
}

TEST(LocalApiServing, NotFoundUnexpectedAndInviteCodes) {
  velmora::testing::TestCore t;
  ASSERT_EQ(t.createFarm().status, 200);
  auto nf = t.call("GET", "/api/nowhere");
  EXPECT_EQ(nf.status, 404);
  EXPECT_EQ(nf.body, (json{{"error", "Not found on this computer"}, {"code", "not_found"}}));
  auto put = t.call("PUT", "/api/farm");
  EXPECT_EQ(put.status, 404) << "the method is part of the match";
  // Every method on an invite-code path gets the same 501 not_available answer, on a PC with no
  // Farm Server.
  for (const char* method : {"GET", "POST", "DELETE"}) {
    auto ic = t.call(method, "/api/team/invite-codes/abc");
    EXPECT_EQ(ic.status, 501);
    EXPECT_EQ(ic.body, (json{{"error", "Invite codes are for PCs connected to a Farm Server."}, {"code", "not_available"}}));
  }
}

TEST(LocalApiServing, OversizedBodyRefusedBeforeParsing) {
  velmora::testing::TestCore t;
  // The body is kMaxBodyBytes + 1 bytes of "{", which would not parse. Getting 413 too_large
  // instead of a parse refusal shows that the size is checked first.
  auto a = t.call("POST", "/api/app/farm", std::string(kMaxBodyBytes + 1, '{'));
  EXPECT_EQ(a.status, 413);
  EXPECT_EQ(a.body["code"], "too_large");
}

// A write whose handler fails after writing rolls back what it wrote, and
// an unexpected error answers the plain 500 text.
TEST(LocalApiServing, FailingWriteRollsBack) {
  velmora::testing::TempDir dir;
  db::Database database(dir.file("velmora.db"));
  struct OwnerActors : ActorSource {
    Actor current(db::Sql&) override { return ownerActor("u", "f"); }
  } actors;
  std::vector<Route> rows = {
      route("POST", "/api/boom", RouteKind::Write,
            makeHandler<json>([](const RequestParts&) { return json(); },
                              [](Context& c, const json&) -> json {
                                // The insert runs inside the write, and then the handler throws,
                                // so the row must not survive.
                                c.repos.sql.run("INSERT INTO animals (id, farm_id) VALUES ('a1', 'f')");
                                throw apiError(409, "duplicate_tag", "That tag is already on this farm.");
                              })),
      route("POST", "/api/crash", RouteKind::Write,
            makeHandler<json>([](const RequestParts&) { return json(); },
                              [](Context& c, const json&) -> json {
                                c.repos.sql.run("INSERT INTO animals (id, farm_id) VALUES ('a2', 'f')");
                                // This message holds a path; the check below shows that none of it
                                // reaches the answer.
                                throw std::runtime_error("disk said no: /secret/path");
                              })),
  };
  FixedClock clock(0);
  velmora::testing::CountingIds ids;
  LocalApi localApi(rows, ApiDeps{database, clock, ids, actors});
  auto a = localApi.serve(requestFromUrl("POST", "/api/boom", "{}"));
  EXPECT_EQ(a.status, 409);
  auto b = localApi.serve(requestFromUrl("POST", "/api/crash", "{}"));
  EXPECT_EQ(b.status, 500);
  EXPECT_EQ(json::parse(b.body), json({{"error", "Something went wrong. Try again."}}));
  // Neither 'a1' nor 'a2' is left, so both the ApiError and the plain exception rolled back the
  // write.
  database.read([](db::Sql& sql) { EXPECT_TRUE(sql.all("SELECT id FROM animals").empty()); });
}

}  // namespace velmora::api
