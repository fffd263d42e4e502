// The session through the program's front door: the owner's login made
// with the farm, status, sign-in and sign-out, and changing one's own
// password. A fresh Core is a restart: everyone is signed out.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/core.h"
#include "core/team/test_farm.h"

namespace velmora::team {
namespace {

class Session : public ::testing::Test {
 protected:
  // Hashing at 1000 iterations keeps each test fast. Each test gets its own random temporary
  // directory for the database.
  void SetUp() override {
    setHashIterations(1000);
    dir = std::filesystem::temp_directory_path() / ("velmora-session-" + randomHex(8));
    start();
  }
  void TearDown() override {
    // The Core is destroyed before its directory is removed, and errors from the removal are
    // ignored.
    core.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Replacing the Core is a restart: in-memory sessions are lost while the database in dir stays.
  void start() {
    core.reset();
    core = std::make_unique<Core>(CoreOptions{dir.string(), &clock, &ids, 1});
  }
  // A null body is sent as empty text, not as the text "null".
  api::Response call(const std::string& method, const std::string& path, const json& body = nullptr) {
    return core->handle(api::requestFromUrl(method, path, body.is_null() ? "" : body.dump()));
  }
  json status() { return json::parse(call("GET", "/api/app/status").body); }
  // Stops the current test at once when the farm is not created.
  void makeFarm(const json& login) {
    auto r = call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}, {"login", login}});
    ASSERT_EQ(r.status, 200) << r.body;
  }

  std::filesystem::path dir;
  // The clock moves only when a test calls advance, so idle-lock times are exact.
  FixedClock clock{testing::kStart};
  testing::CountingIds ids;
  std::unique_ptr<Core> core;
};

// All-blank login fields are not filled, so the farm has no logins and no person is signed in, yet
// requests still succeed.
TEST_F(Session, FarmWithoutLoginOpensForTheDeviceOwner) {
  makeFarm(json{{"name", ""}, {"loginId", ""}, {"password", ""}});
  EXPECT_EQ(status()["loginsExist"], false);
  EXPECT_EQ(status()["person"], nullptr);
  EXPECT_EQ(call("GET", "/api/farm").status, 200);
}

TEST_F(Session, OwnerLoginAtSetUpSignsTheOwnerInUntilARestart) {
  // The typed mobile number is stored in normalized form, and making the farm with a login signs
  // the owner in.
  makeFarm(json{{"name", "Ali Raza"}, {"loginId", "+92 300 1234567"}, {"password", "owner-pass"}});
  json s = status();
  EXPECT_EQ(s["loginsExist"], true);
  EXPECT_EQ(s["person"]["loginId"], "03001234567");
  EXPECT_EQ(s["person"]["name"], "Ali Raza");
  EXPECT_EQ(s["person"]["role"], "owner");
  EXPECT_EQ(s["person"]["access"]["reports"], "view");
  EXPECT_EQ(s["person"].contains("password"), false);
  EXPECT_EQ(call("GET", "/api/team").status, 200);

  // After the restart the login still exists, so requests are refused until sign-in. Note that the
  // sign-in body uses login_id.
  start();
  EXPECT_EQ(status()["person"], nullptr);
  EXPECT_EQ(call("GET", "/api/farm").status, 401);
  auto in = call("POST", "/api/app/sign-in", json{{"login_id", "03001234567"}, {"password", "owner-pass"}});
  ASSERT_EQ(in.status, 200) << in.body;
  EXPECT_EQ(json::parse(in.body)["person"]["role"], "owner");
  EXPECT_EQ(call("GET", "/api/farm").status, 200);
  EXPECT_EQ(call("POST", "/api/app/sign-out").status, 200);
  EXPECT_EQ(call("GET", "/api/farm").status, 401);
}

TEST_F(Session, ABadOwnerLoginCreatesNoFarm) {
  // "a" is too short for a login ID, so the whole request fails with 400 and the app stays in
  // setup.
  auto r = call("POST", "/api/app/farm",
                json{{"name", "Green Acres"}, {"country", "PK"}, {"login", {{"name", "Ali"}, {"loginId", "a"}, {"password", "owner-pass"}}}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(json::parse(r.body)["code"], "invalid_request");
  EXPECT_EQ(status()["phase"], "setup");
}

// The farm is made with no login and the owner sets it afterwards, which signs them in; a second
// owner-login is a 409 conflict.
TEST_F(Session, OwnerSetsTheLoginLater) {
  makeFarm(nullptr);
  auto r = call("POST", "/api/app/owner-login", json{{"name", "Ali"}, {"loginId", "ali"}, {"password", "owner-pass"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(status()["loginsExist"], true);
  EXPECT_EQ(status()["person"]["loginId"], "ali");
  auto again = call("POST", "/api/app/owner-login", json{{"name", "Ali"}, {"loginId", "ali2"}, {"password", "owner-pass"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(json::parse(again.body), (json{{"error", "The owner already has a login."}, {"code", "conflict"}}));
  // Once signed out, the farm has logins and there is no owner fallback, so owner-login answers
  // 401.
  call("POST", "/api/app/sign-out");
  EXPECT_EQ(call("POST", "/api/app/owner-login", json{{"name", "X"}, {"loginId", "xyz"}, {"password", "other-pass"}}).status,
            401);
}

TEST_F(Session, ChangingOwnPassword) {
  makeFarm(json{{"name", "Ali"}, {"loginId", "ali"}, {"password", "owner-pass"}});
  // A wrong current password gives 401 even though the new password is long enough. A too-short
  // new password gives 400 only once the current one checks.
  auto wrong = call("POST", "/api/app/password", json{{"current", "nope-nope"}, {"next", "new-pass"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(json::parse(wrong.body), (json{{"error", "The current password is wrong."}, {"code", "wrong_password"}}));
  EXPECT_EQ(call("POST", "/api/app/password", json{{"current", "owner-pass"}, {"next", "short"}}).status, 400);
  EXPECT_EQ(call("POST", "/api/app/password", json{{"current", "owner-pass"}, {"next", "new-pass"}}).status, 200);
  call("POST", "/api/app/sign-out");
  // Signed out, the change is refused with signed_out even with the right current password.
  auto signedOut = call("POST", "/api/app/password", json{{"current", "new-pass"}, {"next", "newer-pass"}});
  EXPECT_EQ(json::parse(signedOut.body), (json{{"error", "Sign in first."}, {"code", "signed_out"}}));
  // After the change, the old password no longer signs in.
  EXPECT_EQ(call("POST", "/api/app/sign-in", json{{"login_id", "ali"}, {"password", "owner-pass"}}).status, 401);
  EXPECT_EQ(call("POST", "/api/app/sign-in", json{{"login_id", "ali"}, {"password", "new-pass"}}).status, 200);
}

// The idle lock also holds in the core: a signed-in person who makes no
// request for the lock's minutes (and the half minute the page may take to
// report input) is signed out, and their next write is refused.
TEST_F(Session, AnIdleSessionEndsWithTheLocksMinutes) {
  makeFarm(json{{"name", "Ali Raza"}, {"loginId", "ali"}, {"password", "owner-pass"}});
  constexpr Millis kMinute = 60'000;
  // 15 minutes idle is under the limit of 15 minutes plus 30 seconds, and the request restarts the
  // count.
  clock.advance(15 * kMinute);
  EXPECT_EQ(call("GET", "/api/farm").status, 200) << "a request is use";
  // Exactly 930000 ms idle is at the limit but not past it, so the activity call succeeds and
  // resets the count.
  clock.advance(15 * kMinute + 30'000);
  EXPECT_EQ(call("POST", "/api/app/activity").status, 200) << "at the lock's edge";
  // 960000 ms is past 930000 ms, so the write is refused and the person is gone.
  clock.advance(16 * kMinute);
  const auto write = call("POST", "/api/animals", json{{"tag_id", "C001"}, {"sex", "female"}});
  EXPECT_EQ(write.status, 401);
  EXPECT_EQ(json::parse(write.body)["code"], "signed_out");
  EXPECT_EQ(status()["person"], nullptr);
  EXPECT_EQ(call("POST", "/api/app/activity").status, 401);

  // Signing in again starts afresh, with the minutes the page keeps.
  auto in = call("POST", "/api/app/sign-in", json{{"login_id", "ali"}, {"password", "owner-pass"}, {"lock_minutes", 1}});
  // With lock_minutes 1 the limit is 60000 + 30000 = 90000 ms.
  ASSERT_EQ(in.status, 200);
  // Exactly 90000 ms idle still passes.
  clock.advance(kMinute + 30'000);
  EXPECT_EQ(call("GET", "/api/farm").status, 200);
  // 90001 ms is one past the limit, so this request and the next get 401.
  clock.advance(kMinute + 30'001);
  EXPECT_EQ(call("GET", "/api/farm").status, 401);
  EXPECT_EQ(call("GET", "/api/animals").status, 401);
}

TEST_F(Session, WithoutLoginsNothingLocks) {
  makeFarm(json{{"name", ""}, {"loginId", ""}, {"password", ""}});
  // A whole day idle: with no logins there is no person to lock out, so requests keep working.
  clock.advance(24 * 60 * 60'000);
  EXPECT_EQ(call("GET", "/api/farm").status, 200);
  EXPECT_EQ(call("POST", "/api/app/activity").status, 200);
}

// Strings, fractions, negatives, out-of-range and absent values all fall back to 15.
TEST(IdleLock, MinutesFromThePage) {
  const struct {
    json given;
    int minutes;
  } cases[] = {{json(1), 1}, {json(240), 240}, {json(30), 30}, {json(0), 15}, {json(241), 15}, {json(1.5), 15},
               {json("30"), 15}, {json(-5), 15}, {json(nullptr), 15}, {json(), 15}};
  for (const auto& c : cases) EXPECT_EQ(lockMinutesFrom(c.given), c.minutes) << c.given.dump();
  // The limit is strict: 930000 ms idle holds and 930001 ms ends the session.
  EXPECT_FALSE(idleLockEnded(0, 15 * 60'000 + 30'000, 15));
  EXPECT_TRUE(idleLockEnded(0, 15 * 60'000 + 30'001, 15));
}

}  // namespace
}  // namespace velmora::team
