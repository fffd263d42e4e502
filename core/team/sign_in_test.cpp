// Signing in on a PC alone, the throttle, and who the actor is in each
// state of the PC.
#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/team/logins.h"
#include "core/team/people.h"
#include "core/team/test_farm.h"

namespace velmora::team {
namespace {

using testing::TestFarm;

// Each test starts from a farm whose owner has a login with the ID "03001234567" and the password
// "right-pass". Once any login exists, the PC needs someone signed in before it knows the actor.
class SignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    f.db->write([&](db::Sql& sql) {
      LoginService(sql, f.clock, f.ids).setOwnerLogin(f.farm, {"Owner", "03001234567", "right-pass"});
    });
  }
  // The answer's status and code of one sign-in.
  std::pair<int, std::string> attempt(const std::string& loginId, const std::string& password) {
    // Only ApiError is caught. Its status and the body's "code" become one pair, so a test can
    // compare a whole outcome in one expectation.
    try {
      f.db->read([&](db::Sql& sql) { f.people->signIn(sql, loginId, password); });
      return {200, ""};
    } catch (const api::ApiError& e) {
      return {e.status(), e.body()["code"].get<std::string>()};
    }
  }
  // Reads the current actor in a read transaction. It throws ApiError when the PC has logins and
  // nobody is signed in, as the signed-out test shows.
  api::Actor actor() {
    api::Actor a;
    f.db->read([&](db::Sql& sql) { a = f.people->current(sql); });
    return a;
  }
  TestFarm f;
};

// "+92 300-1234567" normalises to "03001234567", the ID set in SetUp. The sign-in therefore
// succeeds as the owner, with the owner's access.
TEST_F(SignIn, NormalisesTheLoginIdAndSignsThePersonIn) {
  EXPECT_EQ(attempt("+92 300-1234567", "right-pass"), (std::pair<int, std::string>{200, ""}));
  EXPECT_EQ(actor().userId, f.farm.userId);
  EXPECT_EQ(actor().access, api::ownerAccess());
}

// A wrong password for a real ID and an unknown ID give the same 401 body, so the answer does not
// show which IDs exist.
TEST_F(SignIn, WrongLoginIdAndWrongPasswordAnswerAlike) {
  for (auto [id, pass] : {std::pair{"03001234567", "wrong-pass"}, std::pair{"nobody", "right-pass"}}) {
    try {
      f.db->read([&](db::Sql& sql) { f.people->signIn(sql, id, pass); });
      FAIL() << id;
    } catch (const api::ApiError& e) {
      EXPECT_EQ(e.status(), 401);
      EXPECT_EQ(e.body(), (json{{"error", "Wrong login ID or password."}, {"code", "wrong_sign_in"}}));
    }
  }
}

// Four failures 30 s apart span two minutes, all inside the five-minute window. The fifth failure
// blocks the ID, so even the right password then gets 429. After 60 s the block is over.
TEST_F(SignIn, FifthFailureBlocksThatLoginIdForAMinute) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(attempt("03001234567", "wrong-pass").second, "wrong_sign_in");
    f.clock.advance(30 * 1000);
  }
  // The spaced spelling normalises to the same ID, so it counts as that ID's fifth failure.
  EXPECT_EQ(attempt("0300 1234567", "wrong-pass").second, "wrong_sign_in");
  EXPECT_EQ(attempt("03001234567", "right-pass"), (std::pair<int, std::string>{429, "too_many_tries"}));
  // The throttle is kept per normalised login ID, so an unrelated ID still gets the ordinary
  // answer.
  EXPECT_EQ(attempt("somebody.else", "x-pass").second, "wrong_sign_in") << "another login ID is not blocked";
  f.clock.advance(60 * 1000);
  EXPECT_EQ(attempt("03001234567", "right-pass").first, 200);
}

// Five minutes plus 1 ms ages out all four failures. The next failure is then the only one
// counted, and the right password succeeds instead of getting 429.
TEST_F(SignIn, FailuresOlderThanFiveMinutesDoNotCount) {
  for (int i = 0; i < 4; ++i) attempt("03001234567", "wrong-pass");
  f.clock.advance(5 * 60 * 1000 + 1);
  EXPECT_EQ(attempt("03001234567", "wrong-pass").second, "wrong_sign_in");
  EXPECT_EQ(attempt("03001234567", "right-pass").first, 200);
}

// If a success did not reset the count, the second round would reach eight failures and the last
// sign-in would be blocked.
TEST_F(SignIn, SuccessClearsTheFailures) {
  for (int i = 0; i < 4; ++i) attempt("03001234567", "wrong-pass");
  EXPECT_EQ(attempt("03001234567", "right-pass").first, 200);
  for (int i = 0; i < 4; ++i) attempt("03001234567", "wrong-pass");
  EXPECT_EQ(attempt("03001234567", "right-pass").first, 200);
}

// A disabled login is refused with the same code as a wrong password.
TEST_F(SignIn, ADisabledLoginCannotSignIn) {
  f.db->write([&](db::Sql& sql) { LoginService(sql, f.clock, f.ids).disable(f.farm.farmId, f.farm.userId); });
  EXPECT_EQ(attempt("03001234567", "right-pass").second, "wrong_sign_in");
}

// With a login present and no session, current() refuses with 401 "signed_out". Signing out after
// a sign-in brings that refusal back.
TEST_F(SignIn, WithLoginsAndNobodySignedInTheActorIsRefused) {
  try {
    actor();
    FAIL();
  } catch (const api::ApiError& e) {
    EXPECT_EQ(e.status(), 401);
    EXPECT_EQ(e.body()["code"], "signed_out");
  }
  attempt("03001234567", "right-pass");
  f.people->signOut();
  EXPECT_THROW(actor(), api::ApiError);
}

// A farm with no logins at all needs no sign-in: the device owner acts with the owner role and
// full owner access.
TEST(Actor, WithoutLoginsTheDeviceOwnerActs) {
  TestFarm f;
  api::Actor a;
  f.db->read([&](db::Sql& sql) { a = f.people->current(sql); });
  EXPECT_EQ(a.userId, f.farm.userId);
  EXPECT_EQ(a.role, "owner");
  EXPECT_EQ(a.access, api::ownerAccess());
}

TEST(Actor, NoFarmIsSignedOut) {
  TestFarm f;
  // With no device_owner row there is no farm to act for, so current() throws.
  f.db->write([&](db::Sql& sql) { sql.run("DELETE FROM device_owner"); });
  f.db->read([&](db::Sql& sql) { EXPECT_THROW(f.people->current(sql), api::ApiError); });
}

TEST(OwnerLogin, RefusalsInTurn) {
  TestFarm f;
  struct Case {
    json body;
    const char* message;
  };
  // The cases fail the checks in turn: a blank name, 81 characters (one over 80), a login ID that
  // is too short and has a "!", and a five-character password.
  for (const auto& c : std::vector<Case>{
           {json{{"name", " "}, {"loginId", "owner1"}, {"password", "secret1"}}, "Enter the person\u2019s name."},
           {json{{"name", std::string(81, 'a')}, {"loginId", "owner1"}, {"password", "secret1"}}, "The name is too long."},
           {json{{"name", "Ali"}, {"loginId", "o!"}, {"password", "secret1"}},
            "The login ID can have letters, digits, dot and underscore, 3 to 30 long. A mobile number works."},
           {json{{"name", "Ali"}, {"loginId", "owner1"}, {"password", "12345"}}, "The password must be 6 to 72 characters."},
       }) {
    try {
      parseOwnerLogin(c.body);
      ADD_FAILURE() << c.message;
    } catch (const api::ApiError& e) {
      EXPECT_EQ(e.body(), (json{{"error", c.message}, {"code", "invalid_request"}}));
    }
  }
  f.db->write([&](db::Sql& sql) {
    LoginService logins(sql, f.clock, f.ids);
    logins.setOwnerLogin(f.farm, {"Ali", "owner1", "secret1"});
    try {
      // The owner already has a login, so a second one is refused even with a different login ID.
      logins.setOwnerLogin(f.farm, {"Ali", "owner2", "secret1"});
      ADD_FAILURE();
    } catch (const api::ApiError& e) {
      EXPECT_EQ(e.body(), (json{{"error", "The owner already has a login."}, {"code", "conflict"}}));
    }
  });
}

}  // namespace
}  // namespace velmora::team

namespace velmora::team {
namespace {

// Recording a failure drops IDs whose failures are older than the window. "a" and "b" are gone
// once "c" is recorded, leaving one tracked. "c" then gets six failures and is blocked; after
// another window the "d" failure drops "c" as well.
TEST(Throttle, ForgetsLoginIdsWhoseFailuresAgedOut) {
  FixedClock clock(testing::kStart);
  SignInThrottle throttle(clock);
  throttle.recordFailure("a");
  throttle.recordFailure("b");
  clock.advance(kThrottleWindowMs + 1);
  throttle.recordFailure("c");
  EXPECT_EQ(throttle.tracked(), 1u);
  for (int i = 0; i < 5; ++i) throttle.recordFailure("c");
  clock.advance(kThrottleWindowMs + 1);
  throttle.recordFailure("d");
  EXPECT_EQ(throttle.tracked(), 1u) << "a block that ended is forgotten too";
}

}  // namespace
}  // namespace velmora::team
