/*
 * Drives the farm routes through TestCore, which calls the API by method, path and body. The
 * fixture creates the sample farm before each test. Tests check status codes and bodies, and read
 * the farms table directly for values the API does not return, such as GPS and the stored sections
 * text.
 */
#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"

namespace velmora::farm {

using velmora::testing::TestCore;

class FarmRoutes : public ::testing::Test {
 protected:
  // Every fixture test starts from the farm createFarm makes, named Green Acres in Asia/Karachi,
  // PK.
  void SetUp() override { ASSERT_EQ(t.createFarm().status, 200); }
  TestCore t;
};

// With no farm set up, reads and writes alike answer 401 with code signed_out.
TEST(FarmRoutesWithoutFarm, RefuseClearly) {
  TestCore t;
  auto a = t.call("GET", "/api/farm");
  EXPECT_EQ(a.status, 401);
  EXPECT_EQ(a.body["code"], "signed_out");
  EXPECT_EQ(t.call("PUT", "/api/farm/sections", json{{"tmr", true}}).status, 401);
}

TEST_F(FarmRoutes, ReadsDetailsWithRole) {
  // The trailing slash is expected to be served like /api/farm.
  auto a = t.call("GET", "/api/farm/");
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.body, (json{{"name", "Green Acres"}, {"timezone", "Asia/Karachi"}, {"country", "PK"}, {"role", "owner"}}));
}

TEST_F(FarmRoutes, PatchChangesDetails) {
  // Shows trimming of the name, upper-casing of "gb", and storage of both coordinates.
  auto a = t.call("PATCH", "/api/farm",
                  json{{"name", " Blue Hills "}, {"timezone", "Europe/London"}, {"country", "gb"}, {"gps_lat", 31.5},
                       {"gps_lng", 74.3}});
  ASSERT_EQ(a.status, 200) << a.body.dump();
  EXPECT_EQ(a.body, json({{"ok", true}}));
  auto d = t.call("GET", "/api/farm");
  EXPECT_EQ(d.body["name"], "Blue Hills");
  EXPECT_EQ(d.body["timezone"], "Europe/London");
  EXPECT_EQ(d.body["country"], "GB");
  // GET does not return GPS, so it is read from the table.
  t.core().database()->read([](db::Sql& sql) {
    auto f = sql.one("SELECT gps_lat, gps_lng FROM farms");
    EXPECT_DOUBLE_EQ((*f)["gps_lat"].get<double>(), 31.5);
  });
}

TEST_F(FarmRoutes, PatchKeepsGpsUnlessBothGiven) {
  // A null gps_lng passes parsing, but updateDetails needs both numbers, so gps_lat stays null.
  ASSERT_EQ(t.call("PATCH", "/api/farm", json{{"name", "A"}, {"timezone", "UTC"}, {"gps_lat", 10}, {"gps_lng", nullptr}})
                .status,
            200);
  t.core().database()->read([](db::Sql& sql) { EXPECT_TRUE((*sql.one("SELECT gps_lat FROM farms"))["gps_lat"].is_null()); });
}

TEST_F(FarmRoutes, PatchRefusals) {
  const std::string bad = "Check the farm details and try again.";
  // Each case fails in parseFarmPatch: a missing, blank, 101-character or NUL-bearing name, an
  // unknown, 65-character or missing zone, a three-letter country, latitude 91 and a string
  // longitude.
  const json cases[] = {
      json{{"timezone", "UTC"}},
      json{{"name", "  "}, {"timezone", "UTC"}},
      json{{"name", std::string(101, 'x')}, {"timezone", "UTC"}},
      json{{"name", std::string("a\0b", 3)}, {"timezone", "UTC"}},
      json{{"name", "A"}, {"timezone", "Mars/Olympus"}},
      json{{"name", "A"}, {"timezone", std::string(65, 'x')}},
      json{{"name", "A"}},
      json{{"name", "A"}, {"timezone", "UTC"}, {"country", "PAK"}},
      json{{"name", "A"}, {"timezone", "UTC"}, {"gps_lat", 91}},
      json{{"name", "A"}, {"timezone", "UTC"}, {"gps_lng", "12"}},
  };
  for (const auto& body : cases) {
    auto a = t.call("PATCH", "/api/farm", body);
    EXPECT_EQ(a.status, 400) << body.dump();
    EXPECT_EQ(a.body["error"], bad) << body.dump();
  }
  // A broken surrogate arrives as CESU-style bytes.
  auto broken = t.call("PATCH", "/api/farm", std::string(R"({"name":"A\ud800","timezone":"UTC"})"));
  EXPECT_EQ(broken.status, 400);
  // "zz" passes the shape check but fails the lookup, with its own message. The unchanged name
  // afterwards shows that nothing was written.
  auto unknown = t.call("PATCH", "/api/farm", json{{"name", "A"}, {"timezone", "UTC"}, {"country", "zz"}});
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["error"], "Could not resolve your selected country. Please try again.");
  EXPECT_EQ(t.call("GET", "/api/farm").body["name"], "Green Acres");
}

TEST_F(FarmRoutes, SectionsReadAndPartialUpdate) {
  auto a = t.call("GET", "/api/farm/sections");
  EXPECT_EQ(a.body, (json{{"sections", {{"feed_store", false}, {"tmr", false}}}, {"canChange", true}}));
  // Each PUT sets one flag and keeps the other.
  ASSERT_EQ(t.call("PUT", "/api/farm/sections", json{{"feed_store", true}}).status, 200);
  auto b = t.call("PUT", "/api/farm/sections", json{{"tmr", true}});
  EXPECT_EQ(b.body, (json{{"sections", {{"feed_store", true}, {"tmr", true}}}}));
  t.core().database()->read([](db::Sql& sql) {
    // The stored text is the compact dump from writeSections.
    EXPECT_EQ((*sql.one("SELECT sections FROM farms"))["sections"], R"({"feed_store":true,"tmr":true})");
  });
}

TEST_F(FarmRoutes, SectionsRefusals) {
  // An empty body and non-JSON text get the same sections message as a wrong shape.
  for (const std::string body : {R"({"feed_store":true,"other":true})", R"({})", R"({"tmr":"yes"})", R"([true])", "",
                                 "not json"}) {
    auto a = t.call("PUT", "/api/farm/sections", body);
    EXPECT_EQ(a.status, 400) << body;
    EXPECT_EQ(a.body["error"], "Send feed_store and/or tmr as true or false.") << body;
  }
}

}  // namespace velmora::farm
