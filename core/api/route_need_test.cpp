// Walks every row of the route table against every job and the owner, and
// against a PC where nobody is signed in. A route added without a line in
// `kExpected` fails here: say who may call it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/api/api_error.h"
#include "core/api/need.h"
#include "core/app/route_table.h"
#include "core/team/logins.h"
#include "core/team/test_farm.h"

namespace velmora::api {
namespace {

using team::testing::TestFarm;

// One line of the expected permissions: which callers pass a route's need, and what status and
// body every other caller must get.
struct Expect {
  std::set<std::string> allowed;  // "owner" or job template keys
  // Never checked on rows where allowed holds every caller, such as the kEveryone rows, which
  // carry 0 and a null body because nobody is refused.
  int status = 403;
  json refusal;  // the answer's body for everyone else
  // Looked up first for a refused job; a job absent from it is held to refusal.
  std::map<std::string, json> refusalFor = {};  // where one job is refused in other words
};

// Every caller the walk tries: the owner plus each job template key that actorFor turns into an
// actor.
const std::set<std::string> kEveryone{"owner", "manager", "accountant", "worker", "milker", "feeder", "vet", "storekeeper"};

// The expected body of a forbidden refusal: the words under error and forbidden under code,
// compared whole with ApiError::body.
json teamRefusal() {
  return json{{"error", "Only someone who manages the team can do this. Ask the farm owner."}, {"code", "forbidden"}};
}

json exportRefusal() {
  return json{{"error", "Only the farm owner and Team managers can export records. Ask the farm owner."},
              {"code", "forbidden"}};
}

// Finance is the owner's, a manager's and an accountant's.
const std::set<std::string> kFinance{"owner", "manager", "accountant"};

json financeRefusal() {
  return json{{"error", "You do not have access to Finance & milk sales. Ask the farm owner."}, {"code", "forbidden"}};
}

// Anyone who sees herd, milk or health; the store keeper sees none of them.
const std::set<std::string> kSeesAnimals{"owner", "manager", "accountant", "worker", "milker", "feeder", "vet"};
const std::set<std::string> kHerdManagers{"owner", "manager"};

json noHerd() { return json{{"error", "You do not have access to Herd & animals. Ask the farm owner."}, {"code", "forbidden"}}; }
json herdRefusal(const char* message) { return json{{"error", message}, {"code", "forbidden"}}; }
// Callers who see the herd but do not manage it are expected to get the manage words, which
// accessRefusal gives when View is held. The store keeper sees no herd, so it gets the no-access
// words through refusalFor instead.
Expect herdManage() {
  return {kHerdManagers, 403, herdRefusal("Only someone who manages Herd & animals can do this. Ask the farm owner."),
          {{"storekeeper", noHerd()}}};
}

// Health is seen by these four and managed by three of them; the accountant, milker, feeder and
// store keeper are refused on every health read.
const std::set<std::string> kHealthViewers{"owner", "manager", "worker", "vet"};
const std::set<std::string> kHealthManagers{"owner", "manager", "vet"};
json noHealth() {
  return json{{"error", "You do not have access to Health & breeding. Ask the farm owner."}, {"code", "forbidden"}};
}

// Milk: seen by whoever has it at view; recorded by the owner, a manager,
// a worker and a milker.
const std::set<std::string> kSeesMilk{"owner", "manager", "accountant", "worker", "milker", "vet"};
const std::set<std::string> kRecordsMilk{"owner", "manager", "worker", "milker"};
json noMilk() { return json{{"error", "You do not have access to Milk. Ask the farm owner."}, {"code", "forbidden"}}; }
// One fixed sentence for every job outside the recorders, whether or not it sees milk, so no
// refusalFor entry is needed.
Expect recordsMilk() {
  return {kRecordsMilk, 403, json{{"error", "You cannot record milk. Ask the farm owner."}, {"code", "forbidden"}}};
}

const std::set<std::string> kSeesRation{"owner", "manager", "accountant", "worker", "feeder", "storekeeper"};
// The expected body has only an error field, so the ration and crop needs must refuse without a
// code.
json noRation() { return json{{"error", "You do not have access to Ration. Ask the farm owner."}}; }
// Crops: seen by whoever has them at view; the refusals carry no code.
const std::set<std::string> kCropViewers{"owner", "manager", "accountant", "worker", "feeder"};
json noCrops() { return json{{"error", "You do not have access to Crops. Ask the farm owner."}}; }

// These routes are also gated by their section, which the walk turns on before it starts.
const std::set<std::string> kFeedStoreViewers{"owner", "manager", "accountant", "storekeeper"};
json noFeedStore() {
  return json{{"error", "You do not have access to the Feed store. Ask the farm owner."}, {"code", "forbidden"}};
}

json noTmr() {
  return json{{"error", "You do not have access to Ration and TMR. Ask the farm owner."}, {"code", "forbidden"}};
}

// Keyed by the method, a space and the route's path pattern exactly as the route table writes it,
// so a renamed path or parameter needs its key changed too. The map is built on the first call and
// kept for the whole run.
const std::map<std::string, Expect>& expected() {
  static const std::map<std::string, Expect> table{
      {"GET /api/animals", {kSeesAnimals, 403, noHerd()}},
      {"POST /api/animals", {kHerdManagers, 403, herdRefusal("Only someone who manages the herd can add animals.")}},
      {"GET /api/animal/:id", {kSeesAnimals, 403, noHerd()}},
      {"PATCH /api/animal/:id", herdManage()},
      {"DELETE /api/animal/:id", herdManage()},
      {"GET /api/animal/:id/weight", {kSeesAnimals, 403, noHerd()}},
      {"POST /api/animal/:id/weight",
       {{"owner", "manager", "worker"}, 403, herdRefusal("You cannot record weights. Ask the farm owner.")}},
      {"POST /api/animal/:id/event",
       {kHerdManagers, 403, herdRefusal("Only someone who manages the herd can record a sale, cull or death.")}},
      {"GET /api/milk/records", {kSeesMilk, 403, noMilk()}},
      // Rations: seen by whoever holds Ration at view; each action of the
      // POST then asks for its own ability.
      {"GET /api/ration", {kSeesRation, 403, noRation()}},
      {"POST /api/ration", {kSeesRation, 403, noRation()}},
      {"PUT /api/milk/records", recordsMilk()},
      {"POST /api/milk/save", recordsMilk()},
      {"GET /api/milk/balance", {kSeesMilk, 403, noMilk()}},
      {"PUT /api/milk/balance", recordsMilk()},
      {"POST /api/milk/read-image", recordsMilk()},
      {"GET /api/milk/days", {kSeesMilk, 403, noMilk()}},
      {"POST /api/animals/import",
       {kHerdManagers, 403, herdRefusal("Only someone who manages the herd can import animals.")}},
      {"POST /api/milk/import/check",
       {{"owner", "manager", "worker", "milker"}, 403, herdRefusal("You cannot record milk. Ask the farm owner.")}},
      {"GET /api/team", {{"owner", "manager"}, 403, teamRefusal()}},
      {"POST /api/team/staff", {{"owner", "manager"}, 403, teamRefusal()}},
      {"PATCH /api/team/members/:userId", {{"owner", "manager"}, 403, teamRefusal()}},
      {"DELETE /api/team/members/:userId", {{"owner", "manager"}, 403, teamRefusal()}},
      {"POST /api/team/members/:userId/password", {{"owner", "manager"}, 403, teamRefusal()}},
      {"GET /api/finance/summary", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/milk-defaults", {kFinance, 403, financeRefusal()}},
      {"GET /api/milk/sales", {kFinance, 403, financeRefusal()}},
      {"POST /api/milk/sales", {kFinance, 403, financeRefusal()}},
      {"POST /api/milk/sales/read-slip", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/reports", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/parties", {kFinance, 403, financeRefusal()}},
      {"POST /api/finance/parties", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/parties/:id", {kFinance, 403, financeRefusal()}},
      {"PATCH /api/finance/parties/:id", {kFinance, 403, financeRefusal()}},
      {"POST /api/finance/entries", {kFinance, 403, financeRefusal()}},
      {"POST /api/finance/entries/:id/reverse", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/period", {kFinance, 403, financeRefusal()}},
      {"POST /api/finance/period", {kFinance, 403, financeRefusal()}},
      {"GET /api/finance/animal/:id", {kFinance, 403, financeRefusal()}},
      // Health: the recorders check rights that depend on the category or action.
      // Crops: seen at view; an action's own ability is checked by its handler.
      {"GET /api/crops", {kCropViewers, 403, noCrops()}},
      {"GET /api/crops/sowings/:id", {kCropViewers, 403, noCrops()}},
      {"POST /api/crops/setup", {kCropViewers, 403, noCrops()}},
      {"POST /api/crops/records", {kCropViewers, 403, noCrops()}},
      {"POST /api/crops/records/:id/undo",
       {{"owner", "manager", "accountant"}, 403, json{{"error", "You cannot record crop costs or sales. Ask the farm owner."}}}},
      {"GET /api/crops/reports",
       {{"owner", "manager", "accountant"}, 403, json{{"error", "You cannot see crop money. Ask the farm owner."}}}},
      // Feed store: seen at view; each action's own ability is checked by its handler.
      {"GET /api/feed-store", {kFeedStoreViewers, 403, noFeedStore()}},
      {"POST /api/feed-store", {kFeedStoreViewers, 403, noFeedStore()}},
      // TMR: seen by whoever holds Ration at view; every action asks for manage.
      {"GET /api/tmr", {kSeesRation, 403, noTmr()}},
      {"POST /api/tmr", {kSeesRation, 403, noTmr()}},
      {"GET /api/health/data", {kHealthViewers, 403, noHealth()}},
      {"GET /api/health/timeline", {kHealthViewers, 403, noHealth()}},
      {"GET /api/health/withdrawal", {kHealthViewers, 403, noHealth()}},
      {"GET /api/health/breeding", {kHealthViewers, 403, noHealth()}},
      {"GET /api/health/tasks",
       {kHealthViewers, 403, json{{"error", "You do not have access to Health."}, {"code", "forbidden"}}}},
      {"POST /api/health/products",
       {kHealthManagers, 403, herdRefusal("Only someone who manages Health can add products")}},
      {"POST /api/health/lots",
       {kHealthManagers, 403, herdRefusal("Only farm owners or managers can add vaccine stock")}},
      {"PUT /api/health/settings",
       {kHealthManagers, 403, herdRefusal("Only farm owners or managers can edit health settings")}},
      {"POST /api/health-record", {kEveryone, 0, nullptr}},
      {"POST /api/vaccination", {kEveryone, 0, nullptr}},
      {"GET /api/farm", {kEveryone, 0, nullptr}},
      {"PATCH /api/farm", {{"owner"}, 403, json{{"error", "Only the farm owner can change the farm details."}}}},
      {"GET /api/farm/sections", {kEveryone, 0, nullptr}},
      {"PUT /api/farm/sections",
       {{"owner", "manager"}, 403, json{{"error", "Only the farm owner or a manager can turn sections on or off."}}}},
      {"POST /api/farm/export", {{"owner"}, 403, json{{"error", "Only the farm owner can download the farm's data."}}}},
      {"GET /api/export/records", {{"owner", "manager"}, 403, exportRefusal()}},
      {"POST /api/export/records", {{"owner", "manager"}, 403, exportRefusal()}},
  };
  return table;
}

// The owner is built through ownerActor; any other caller is built from its job template's role
// and access, under one shared staff user id.
Actor actorFor(const std::string& who, const std::string& farmId) {
  if (who == "owner") return ownerActor("owner-user", farmId);
  const JobTemplate* t = findTemplate(who);
  return Actor{"staff-user", farmId, std::string(t->role), t->access};
}

// Any path parameter takes a well-formed id.
std::string concretePath(const std::string& pattern) {
  // The loop runs one index past the end so the last segment is flushed. For example,
  // /api/animal/:id gives an empty first segment, then api, animal and the fixed id in place of
  // :id, with no slash after the last segment.
  std::string out, seg;
  for (std::size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || pattern[i] == '/') {
      // rfind from position 0 tests whether the segment starts with a colon.
      out += seg.rfind(':', 0) == 0 ? "00000000-0000-4000-8000-999999999999" : seg;
      if (i < pattern.size()) out += '/';
      seg.clear();
    } else {
      seg += pattern[i];
    }
  }
  return out;
}

// Calls checkNeed directly, so only the stated need is tested, not the checks a handler makes
// later that depend on an action or a field.
TEST(RouteNeeds, EveryRouteAgainstEveryJob) {
  TestFarm f;
  // Turns both sections on so section needs never refuse; otherwise even the owner, who must pass,
  // would meet 404 section_off on the feed store routes.
  f.db->write([&](db::Sql& sql) { sql.run("UPDATE farms SET sections = '{\"feed_store\":true,\"tmr\":true}'"); });
  for (const Route& route : velmora::routeTable()) {
    const std::string key = route.method + " " + route.path;
    auto it = expected().find(key);
    // ASSERT ends the whole test at the first route without a line, since that row cannot be
    // judged.
    ASSERT_NE(it, expected().end()) << key << " has no line in the expected permissions";
    for (const std::string& who : kEveryone) {
      const Actor actor = actorFor(who, f.farm.farmId);
      std::optional<ApiError> refused;
      // Each caller is checked in its own read, and the refusal is carried out of the lambda. Only
      // ApiError is caught, so any other exception fails the test.
      f.db->read([&](db::Sql& sql) {
        try {
          checkNeed(route.need, actor, sql);
        } catch (const ApiError& e) {
          refused = e;
        }
      });
      // For example, PATCH /api/animal/:id must pass the owner and a manager, give the store
      // keeper the body from refusalFor, and give the remaining five jobs the herd-manage words.
      if (it->second.allowed.count(who)) {
        EXPECT_FALSE(refused) << key << " refused " << who << ": " << refused->what();
      } else {
        ASSERT_TRUE(refused) << key << " let " << who << " through";
        EXPECT_EQ(refused->status(), it->second.status) << key << " " << who;
        auto own = it->second.refusalFor.find(who);
        EXPECT_EQ(refused->body(), own != it->second.refusalFor.end() ? own->second : it->second.refusal)
            << key << " " << who;
      }
    }
  }
}

// The need GET /api/feed-store states: its section, then the feed store's
// view ability.
TEST(RouteNeeds, SectionOffIsOffForTheOwnerToo) {
  TestFarm f;
  // The section is checked before the ability, so the owner, who would pass the ability, still
  // meets the 404.
  const Need feedStore = needAbility(Domain::FeedStore, Ability::View, Section::FeedStore);
  const Actor owner = actorFor("owner", f.farm.farmId);
  // The fresh test farm must have the feed store off, because this first check expects even the
  // owner to be refused.
  f.db->read([&](db::Sql& sql) {
    try {
      checkNeed(feedStore, owner, sql);
      ADD_FAILURE() << "open with its section off";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status(), 404);
      EXPECT_EQ(e.body(), (json{{"error", "This section is not turned on for this farm. Ask the owner or a manager to "
                                          "turn it on in Settings."},
                                 {"code", "section_off"}}));
    }
  });
  // Writes the whole sections value, turning the feed store on and leaving tmr out.
  f.db->write([&](db::Sql& sql) { sql.run("UPDATE farms SET sections = '{\"feed_store\":true}'"); });
  f.db->read([&](db::Sql& sql) {
    EXPECT_NO_THROW(checkNeed(feedStore, owner, sql));
    // With the section on, the owner passes the ability while a milker is still refused; only the
    // exception type is checked here.
    EXPECT_THROW(checkNeed(feedStore, actorFor("milker", f.farm.farmId), sql), ApiError);
  });
}

// The need the animal list states: any of herd, milk or health at view,
// refused with the herd/view words.
TEST(RouteNeeds, AnyOfSeveralAreas) {
  TestFarm f;
  const Need animals = needAnyOf({{Area::Herd, Level::View}, {Area::Milk, Level::View}, {Area::Health, Level::View}});
  // Builds an actor that holds one area at View and nothing else; Finance also turns money on.
  auto only = [&](Area area) {
    Access a;
    a[area] = Level::View;
    if (area == Area::Finance) a.money = true;
    return Actor{"u", f.farm.farmId, "worker", a};
  };
  f.db->read([&](db::Sql& sql) {
    // Holding any one of the three entries is enough, so both the milker and an actor holding
    // Health alone pass.
    EXPECT_NO_THROW(checkNeed(animals, actorFor("milker", f.farm.farmId), sql));
    EXPECT_NO_THROW(checkNeed(animals, only(Area::Health), sql));
    try {
      // Finance alone holds none of the three, so checkNeed refuses with the first entry, Herd at
      // View. The actor is below View on herd, so accessRefusal gives the no-access words for Herd
      // & animals.
      checkNeed(animals, only(Area::Finance), sql);
      ADD_FAILURE() << "finance alone lists animals";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.body()["error"], "You do not have access to Herd & animals. Ask the farm owner.");
    }
  });
}

// Every route must answer 401 signed_out before either its need or its parse is reached.
TEST(RouteNeeds, SignedOutEveryRouteAnswers401) {
  TestFarm f;
  f.db->write([&](db::Sql& sql) {
    // Gives the farm an owner login; no call below signs in with it.
    team::LoginService(sql, f.clock, f.ids).setOwnerLogin(f.farm, {"Owner", "owner1", "secret1"});
  });
  for (const Route& route : velmora::routeTable()) {
    // A body that no parse accepts: the 401 must come before validation.
    auto r = f.call(route.method, concretePath(route.path), json{{"junk", true}});
    EXPECT_EQ(r.status, 401) << route.method << " " << route.path;
    EXPECT_EQ(TestFarm::bodyOf(r), (json{{"error", "Sign in first."}, {"code", "signed_out"}})) << route.path;
  }
}

// An ActorSource that gives the same actor for every request and ignores the database, so LocalApi
// always sees one fixed caller.
class FixedActor final : public ActorSource {
 public:
  explicit FixedActor(Actor a) : actor_(std::move(a)) {}
  Actor current(db::Sql&) override { return actor_; }

 private:
  Actor actor_;
};

TEST(RouteNeeds, CheckedBeforeTheHandlerRuns) {
  TestFarm f;
  bool ran = false;
  // A one-row table whose need admits only the owner role; the handler records whether it ran.
  std::vector<Route> table{route("POST", "/api/thing", RouteKind::Write, needRole({"owner"}, "Owners only."),
                                 makeHandler<int>([](const RequestParts&) { return 1; },
                                                  [&](Context&, const int&) {
                                                    ran = true;
                                                    return json{{"ok", true}};
                                                  }))};
  FixedActor worker(actorFor("worker", f.farm.farmId));
  LocalApi api(table, ApiDeps{*f.db, f.clock, f.ids, worker, nullptr, false});
  auto r = api.serve(requestFromUrl("POST", "/api/thing", "{}"));
  EXPECT_EQ(r.status, 403);
  // No code field, because checkNeed throws role refusals through apiErrorNoCode.
  EXPECT_EQ(json::parse(r.body), (json{{"error", "Owners only."}}));
  // ran staying false shows the need refused before run was called.
  EXPECT_FALSE(ran);
}

// An import is refused before its file is looked at: 501 on a computer
// without a spreadsheet reader, and the need (herd manage) before reading,
// so someone who may not import learns that rather than what is wrong
// with the file.
TEST(RouteNeeds, UploadsRefuseBeforeTheFileIsRead) {
  TestFarm f;
  FixedActor worker(actorFor("worker", f.farm.farmId));
  // A multipart body with one part named file, whose bytes are not a readable spreadsheet, so
  // reaching the reader would fail for some other reason.
  const std::string junk = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x.xlsx\"\r\n\r\nPK junk\r\n--b--\r\n";
  // reader says whether this computer has a spreadsheet reader; each call builds a new LocalApi
  // over the real route table.
  auto upload = [&](bool reader) {
    LocalApi api(velmora::routeTable(), ApiDeps{*f.db, f.clock, f.ids, worker, nullptr, reader});
    Request r = requestFromUrl("POST", "/api/animals/import", junk);
    // requestFromUrl takes no content type, so it is set afterwards, with the boundary b that the
    // body uses.
    r.contentType = "multipart/form-data; boundary=b";
    Response answer = api.serve(r);
    return std::pair{answer.status, json::parse(answer.body)};
  };
  // Without a reader, the 501 comes first, even for a worker whose need would refuse anyway.
  EXPECT_EQ(upload(false), std::pair(501, json{{"error", "Importing animals from a file is not available on this computer yet."},
                                               {"code", "not_available"}}));
  // With a reader, the worker meets the import's need, herd manage, and gets its 403 rather than a
  // complaint about the junk file.
  EXPECT_EQ(upload(true), std::pair(403, json{{"error", "Only someone who manages the herd can import animals."},
                                              {"code", "forbidden"}}));
}

}  // namespace
}  // namespace velmora::api
