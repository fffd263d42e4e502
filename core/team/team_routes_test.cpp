// The team routes through the local API, signed in as the owner or as a
// manager, over a temporary farm database.
#include <gtest/gtest.h>

#include "core/team/logins.h"
#include "core/team/test_farm.h"

namespace velmora::team {
namespace {

using testing::TestFarm;

// SetUp gives the owner a login and signs in with it. Every call then acts as the owner, and the
// farm has logins, which adding staff requires.
class TeamRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    f.db->write([&](db::Sql& sql) {
      f.people->signInAs(LoginService(sql, f.clock, f.ids).setOwnerLogin(f.farm, {"Owner", "owner1", "owner-pass"}));
    });
  }
  // The clock moves 1 s before each add, so members get distinct joining times and the list order
  // is fixed. The status is checked here and the answer body returned.
  json addStaff(const std::string& name, const std::string& loginId, const std::string& job, int expectStatus = 201) {
    f.clock.advance(1000);
    auto r = f.call("POST", "/api/team/staff",
                    json{{"name", name}, {"login_id", loginId}, {"password", "staff-pass"}, {"template", job}});
    EXPECT_EQ(r.status, expectStatus) << r.body;
    return TestFarm::bodyOf(r);
  }
  // Signing out first drops the previous person's session before the new sign-in.
  void signInAs(const std::string& loginId, const std::string& password) {
    f.people->signOut();
    f.db->read([&](db::Sql& sql) { f.people->signIn(sql, loginId, password); });
  }
  // Packs the status and body together, so one EXPECT_EQ checks both against refused(). refused()
  // leaves out "code" when it is given none.
  json refusal(const api::Response& r) { return json{{"status", r.status}, {"body", TestFarm::bodyOf(r)}}; }
  static json refused(int status, const std::string& message, const char* code = nullptr) {
    json body{{"error", message}};
    if (code) body["code"] = code;
    return json{{"status", status}, {"body", body}};
  }
  TestFarm f;
};

// The owner's template is null because no job matches the owner's role and access. "used" is 3
// because it counts the owner with the two staff.
TEST_F(TeamRoutes, ListsTheOwnerFirstThenByJoining) {
  addStaff("Bilal", "bilal", "milker");
  addStaff("Asma", "asma", "vet");
  json team = TestFarm::bodyOf(f.call("GET", "/api/team"));
  ASSERT_EQ(team["members"].size(), 3u);
  EXPECT_EQ(team["members"][0]["role"], "owner");
  EXPECT_EQ(team["members"][0]["login_id"], "owner1");
  EXPECT_EQ(team["members"][0]["template"], nullptr);
  EXPECT_EQ(team["members"][1]["name"], "Bilal");
  EXPECT_EQ(team["members"][1]["template"], "milker");
  EXPECT_EQ(team["members"][1]["email"], nullptr);
  EXPECT_EQ(team["members"][2]["template"], "vet");
  EXPECT_EQ(team["my_role"], "owner");
  EXPECT_EQ(team["can_manage"], true);
  EXPECT_EQ(team["seats"], (json{{"used", 3}, {"max", nullptr}, {"plan", nullptr}}));
  EXPECT_EQ(team["invitations"], json::array());
  EXPECT_EQ(team["staff_logins"], true);
}

// The stored ID is the normalised one, so a third spelling still signs in. The new actor's access
// equals the worker job's access exactly.
TEST_F(TeamRoutes, NewStaffCanSignInWithTheirNormalisedLoginId) {
  json made = addStaff("Bilal", "+92 300-1234567", "worker");
  EXPECT_EQ(made["member"]["login_id"], "03001234567");
  EXPECT_EQ(made["member"]["role"], "worker");
  signInAs("0300 1234567", "staff-pass");
  api::Actor a;
  f.db->read([&](db::Sql& sql) { a = f.people->current(sql); });
  EXPECT_EQ(a.userId, made["member"]["user_id"]);
  EXPECT_EQ(a.access, api::findTemplate("worker")->access);
}

// A five-character password and the unknown job "boss" share the generic message. The two-letter
// "Ab" passes the emptiness check but fails the format check, so it gets its own code.
TEST_F(TeamRoutes, AddingStaffRefusals) {
  auto post = [&](json body) { return refusal(f.call("POST", "/api/team/staff", body)); };
  const std::string fill = "Enter a name, a login ID and a password of at least 6 characters, and choose a job.";
  EXPECT_EQ(post(json{{"name", "Ali"}, {"login_id", "ali"}, {"password", "12345"}, {"template", "worker"}}),
            refused(400, fill, "invalid_request"));
  EXPECT_EQ(post(json{{"name", "Ali"}, {"login_id", "ali"}, {"password", "123456"}, {"template", "boss"}}),
            refused(400, fill, "invalid_request"));
  EXPECT_EQ(post(json{{"name", "Ali"}, {"login_id", "Ab"}, {"password", "123456"}, {"template", "worker"}}),
            refused(400, "A login ID is 3 to 30 letters or digits (a dot or underscore is fine), for example a mobile number.",
                    "invalid_login_id"));
}

// Removal only disables the login row, so the same ID is refused with 409 when the person is added
// again.
TEST_F(TeamRoutes, ARemovedPersonsLoginIdStaysTaken) {
  json made = addStaff("Bilal", "bilal", "milker");
  const std::string id = made["member"]["user_id"];
  EXPECT_EQ(f.call("DELETE", "/api/team/members/" + id).status, 200);
  json again = addStaff("Bilal", "bilal", "milker", 409);
  EXPECT_EQ(again, (json{{"error", "The login ID \"bilal\" is already taken. Add a number or use their mobile number."},
                         {"code", "login_id_taken"}}));
}

// The owner takes finance and money from the manager. The manager then adds an accountant, whose
// job access is clamped to the manager's own, giving finance "none" and money false. The clamped
// access no longer matches the accountant job, so the template is null while the role stays
// "accountant".
TEST_F(TeamRoutes, AManagerHandsOutAtMostWhatTheyHave) {
  json manager = addStaff("Mona", "mona", "manager");
  // The owner takes finance and money away from the manager.
  json access = api::toJson(api::ownerAccess());
  access["finance"] = "none";
  access["money"] = false;
  ASSERT_EQ(f.call("PATCH", "/api/team/members/" + manager["member"]["user_id"].get<std::string>(),
                   json{{"access", access}})
                .status,
            200);
  signInAs("mona", "staff-pass");
  json accountant = addStaff("Kamran", "kamran", "accountant");
  EXPECT_EQ(accountant["member"]["role"], "accountant");
  EXPECT_EQ(accountant["member"]["access"]["finance"], "none");
  EXPECT_EQ(accountant["member"]["access"]["money"], false);
  EXPECT_EQ(accountant["member"]["template"], nullptr);
}

// The template sets only the role; the levels come from "access" (the vet's, with crops raised to
// "record"). That access matches no job, so the answer's template is null, yet the log line still
// names the job asked for.
TEST_F(TeamRoutes, ChangingAccessTakesRoleFromTheJobAndLevelsFromAccess) {
  const std::string id = addStaff("Bilal", "bilal", "milker")["member"]["user_id"];
  json access = api::toJson(api::findTemplate("vet")->access);
  access["crops"] = "record";
  auto r = f.call("PATCH", "/api/team/members/" + id, json{{"template", "accountant"}, {"access", access}});
  ASSERT_EQ(r.status, 200) << r.body;
  json member = TestFarm::bodyOf(r)["member"];
  EXPECT_EQ(member["role"], "accountant");
  EXPECT_EQ(member["access"], access);
  EXPECT_EQ(member["template"], nullptr);
  f.db->read([&](db::Sql& sql) {
    auto logged = sql.one("SELECT details FROM farm_activity_log WHERE action = 'updated' AND entity_id = ?", {id});
    ASSERT_TRUE(logged);
    EXPECT_EQ(json::parse((*logged)["details"].get<std::string>()),
              (json{{"role", "accountant"}, {"access", access}, {"template", "accountant"}}));
  });
}

// The refusals come in order: a non-UUID fails at parsing, an empty body fails at parsing, an
// unknown UUID is not found, and a change to oneself is refused before the lookup. A manager
// without health is then refused on the owner and on the vet, but may change the milker.
TEST_F(TeamRoutes, ChangingAccessRefusals) {
  const std::string milker = addStaff("Bilal", "bilal", "milker")["member"]["user_id"];
  const std::string manager = addStaff("Mona", "mona", "manager")["member"]["user_id"];
  const std::string vet = addStaff("Asma", "asma", "vet")["member"]["user_id"];
  auto patch = [&](const std::string& id, json body) { return refusal(f.call("PATCH", "/api/team/members/" + id, body)); };
  EXPECT_EQ(patch("not-a-uuid", json{{"template", "worker"}}), refused(400, "Invalid person", "invalid_request"));
  EXPECT_EQ(patch(milker, json::object()), refused(400, "Choose a job or set the access.", "invalid_request"));
  EXPECT_EQ(patch("00000000-0000-4000-8000-999999999999", json{{"template", "worker"}}),
            refused(404, "That person is not on this farm.", "not_found"));
  // The self check runs before the owner check, so the owner patching themselves gets 400, not
  // 403.
  EXPECT_EQ(patch(f.farm.userId, json{{"template", "worker"}}),
            refused(400, "You cannot change your own access.", "invalid_request"));
  // A manager without health cannot touch the vet, nor the owner.
  json access = api::toJson(api::ownerAccess());
  access["health"] = "none";
  ASSERT_EQ(f.call("PATCH", "/api/team/members/" + manager, json{{"access", access}}).status, 200);
  signInAs("mona", "staff-pass");
  EXPECT_EQ(patch(f.farm.userId, json{{"template", "worker"}}),
            refused(403, "The owner's access cannot be changed.", "forbidden"));
  EXPECT_EQ(patch(vet, json{{"template", "worker"}}),
            refused(403, "This person has access you do not have. Ask the farm owner.", "forbidden"));
  // The milker's access lies within the manager's, so this change to the worker job goes through.
  EXPECT_EQ(f.call("PATCH", "/api/team/members/" + milker, json{{"template", "worker"}}).status, 200);
  // A milker cannot manage the team at all.
  signInAs("bilal", "staff-pass");
  // Bilal, now on the worker job, lacks Team Manage, so the route guard refuses before the service
  // runs.
  EXPECT_EQ(patch(vet, json{{"template", "worker"}}),
            refused(403, "Only someone who manages the team can do this. Ask the farm owner.", "forbidden"));
}

// A second removal is not found because the member row is gone. The login row stays with
// disabled_at set, so loginsExist still holds. The log names the owner as actor, and the milker
// job's role is "worker".
TEST_F(TeamRoutes, RemovingKeepsTheLoginRowAndTheFarmStillHasLogins) {
  const std::string id = addStaff("Bilal", "bilal", "milker")["member"]["user_id"];
  auto del = [&](const std::string& who) { return refusal(f.call("DELETE", "/api/team/members/" + who)); };
  EXPECT_EQ(del(f.farm.userId), refused(400, "You cannot remove yourself.", "invalid_request"));
  EXPECT_EQ(f.call("DELETE", "/api/team/members/" + id).status, 200);
  EXPECT_EQ(del(id), refused(404, "That person is not on this farm.", "not_found"));
  EXPECT_EQ(TestFarm::bodyOf(f.call("GET", "/api/team"))["members"].size(), 1u);
  f.db->read([&](db::Sql& sql) {
    auto login = sql.one("SELECT disabled_at FROM local_logins WHERE id = ?", {id});
    ASSERT_TRUE(login);
    EXPECT_TRUE((*login)["disabled_at"].is_string());
    EXPECT_TRUE(f.people->loginsExist(sql));
    auto logged = sql.one("SELECT user_id, details FROM farm_activity_log WHERE action = 'deleted' AND entity_id = ?", {id});
    ASSERT_TRUE(logged);
    EXPECT_EQ((*logged)["user_id"], f.farm.userId);
    EXPECT_EQ(json::parse((*logged)["details"].get<std::string>()),
              (json{{"role", "worker"}, {"login_id", "bilal"}, {"login_blocked", true}}));
  });
}

TEST_F(TeamRoutes, SettingSomeonesPassword) {
  const std::string id = addStaff("Bilal", "bilal", "milker")["member"]["user_id"];
  auto set = [&](const std::string& who, const std::string& password) {
    return refusal(f.call("POST", "/api/team/members/" + who + "/password", json{{"password", password}}));
  };
  // The short password is refused when parsing; the owner is refused by the service.
  EXPECT_EQ(set(id, "12345"), refused(400, "The password needs at least 6 characters.", "invalid_request"));
  EXPECT_EQ(set(f.farm.userId, "new-owner-pass"),
            refused(403, "The owner's password cannot be changed here.", "forbidden"));
  EXPECT_EQ(f.call("POST", "/api/team/members/" + id + "/password", json{{"password", "fresh-pass"}}).status, 200);
  EXPECT_NO_THROW(signInAs("bilal", "fresh-pass"));
}

// The taken-ID check runs before any insert, so the 409 leaves the combined row count of logins,
// members and log lines unchanged.
TEST_F(TeamRoutes, ARefusalWritesNothing) {
  addStaff("Bilal", "bilal", "milker");
  int before = 0, after = 0;
  auto count = [&](int& n) {
    f.db->read([&](db::Sql& sql) {
      n = (*sql.one("SELECT (SELECT COUNT(*) FROM local_logins) + (SELECT COUNT(*) FROM farm_members) + "
                    "(SELECT COUNT(*) FROM farm_activity_log) AS n"))["n"]
              .get<int>();
    });
  };
  count(before);
  addStaff("Bilal again", "bilal", "milker", 409);
  count(after);
  EXPECT_EQ(before, after);
}

// Without SetUp the farm has no logins and the device owner acts, so adding staff is refused until
// the owner sets a login.
TEST(TeamWithoutLogins, StaffWaitForTheOwnersOwnLogin) {
  TestFarm f;
  auto r = f.call("POST", "/api/team/staff",
                  json{{"name", "Bilal"}, {"login_id", "bilal"}, {"password", "staff-pass"}, {"template", "milker"}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(TestFarm::bodyOf(r), (json{{"error", "Set your own login first."}, {"code", "conflict"}}));
}

}  // namespace
}  // namespace velmora::team
