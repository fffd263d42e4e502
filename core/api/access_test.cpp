/*
 * Tests the access record rules: how stored JSON becomes a record, what each role gets with
 * nothing stored, covering and clamping one record by another, template matching, and the refusals
 * and abilities derived from a record. Expected records come from levels(), and refusals are
 * checked through the status and body of the thrown ApiError. Parameterised rows carry a name or
 * an index, so a failing row can be found.
 */
#include "core/api/access.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/api/capabilities.h"
#include "core/api/permissions.h"

namespace velmora::api {
namespace {

// Builds an expected record: each listed area gets its level, every other area keeps what a
// default Access holds, and money is false unless asked for.
Access levels(std::initializer_list<std::pair<Area, Level>> set, bool money = false) {
  Access a;
  for (auto [area, level] : set) a[area] = level;
  a.money = money;
  return a;
}

// Team asked at record and reports asked at manage both come back at view, and a finance level
// turns money on even against a stored false.
TEST(NormalizeAccess, CapsLevelsPerAreaAndFinanceForcesMoney) {
  const Access a = normalizeAccess(json{{"team", "record"}, {"reports", "manage"}, {"finance", "view"}, {"money", false}});
  EXPECT_EQ(a[Area::Team], Level::View);
  EXPECT_EQ(a[Area::Reports], Level::View);
  EXPECT_EQ(a[Area::Finance], Level::View);
  EXPECT_TRUE(a.money);
}

// An unknown area key, a level that is not a string, a money value that is not a boolean and a
// word that is not a level are each dropped, leaving the empty record; a JSON array is not read as
// a record at all.
TEST(NormalizeAccess, IgnoresWhatIsNotALevel) {
  const Access a = normalizeAccess(json{{"herd", "boss"}, {"milk", 3}, {"money", "yes"}, {"colour", "manage"}});
  EXPECT_EQ(a, emptyAccess());
  EXPECT_EQ(normalizeAccess(json::array({"manage"})), emptyAccess());
}

// stored is the record as JSON text inside a json value, or null from nullptr when nothing is
// stored; name is printed when a row fails.
struct StoredCase {
  const char* name;
  std::string role;
  json stored;
  Access expected;
};

class EffectiveAccess : public ::testing::TestWithParam<StoredCase> {};

TEST_P(EffectiveAccess, ReadsTheStoredRecord) {
  EXPECT_EQ(effectiveAccess(GetParam().role, GetParam().stored), GetParam().expected) << GetParam().name;
}

// A record without a feed key gains feed from ration: manage gives feed manage, view gives feed
// view only alongside finance at record, and view alone gives none. A feed key that is present is
// kept, even at none. An owner always gets owner access. With nothing stored, a worker gets the
// worker template, a manager the owner record, and an unknown role nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectiveAccess,
    ::testing::Values(
        StoredCase{"no feed, ration manage", "worker", R"({"ration":"manage"})",
                   levels({{Area::Ration, Level::Manage}, {Area::Feed, Level::Manage}})},
        StoredCase{"no feed, ration view and finance record", "accountant", R"({"ration":"view","finance":"record"})",
                   levels({{Area::Ration, Level::View}, {Area::Finance, Level::Record}, {Area::Feed, Level::View}}, true)},
        StoredCase{"no feed, ration view alone", "worker", R"({"ration":"view"})", levels({{Area::Ration, Level::View}})},
        StoredCase{"feed given is kept", "worker", R"({"ration":"manage","feed":"none"})",
                   levels({{Area::Ration, Level::Manage}})},
        StoredCase{"empty object is not upgraded", "worker", "{}", emptyAccess()},
        StoredCase{"text that is not JSON", "worker", "{not json", emptyAccess()},
        StoredCase{"owner with anything stored", "owner", R"({"herd":"none","money":false})", ownerAccess()},
        StoredCase{"worker without stored access", "worker", nullptr, findTemplate("worker")->access},
        StoredCase{"manager without stored access", "manager", nullptr, ownerAccess()},
        StoredCase{"unknown role without stored access", "visitor", nullptr, emptyAccess()}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(OwnerAccess, ReportsStopAtView) {
  const Access o = ownerAccess();
  EXPECT_EQ(o[Area::Reports], Level::View);
  for (Area a : kAreas)
    if (a != Area::Reports) {
      EXPECT_EQ(o[a], Level::Manage) << areaKey(a);
    }
  EXPECT_TRUE(o.money);
}

// Covering needs money when the target has it, and every target area at or above its level: milk
// manage lacks money, and herd manage leaves milk uncovered.
TEST(CoversAccess, MoneyMustBeCoveredToo) {
  const Access target = levels({{Area::Milk, Level::View}}, true);
  EXPECT_FALSE(coversAccess(levels({{Area::Milk, Level::Manage}}, false), target));
  EXPECT_TRUE(coversAccess(levels({{Area::Milk, Level::View}}, true), target));
  EXPECT_FALSE(coversAccess(levels({{Area::Herd, Level::Manage}}, true), target));
}

TEST(ClampAccess, NeverGivesMoreThanTheActorHas) {
  // A manager without finance makes an accountant: no finance, and money
  // only because the manager has it.
  const Access manager = levels({{Area::Herd, Level::Manage}, {Area::Milk, Level::Record}, {Area::Team, Level::Manage}}, true);
  // Herd and milk come back at view, finance drops out because the manager has none, and team
  // stays absent although the manager manages it.
  const Access got = clampAccess(findTemplate("accountant")->access, manager);
  EXPECT_EQ(got, levels({{Area::Herd, Level::View}, {Area::Milk, Level::View}}, true));
  Access noMoney = manager;
  noMoney.money = false;
  EXPECT_FALSE(clampAccess(findTemplate("accountant")->access, noMoney).money);
}

// A template matches only when the record equals it exactly and the role is the template's role:
// the milker record as a manager, the milker record with health added, and the owner record all
// find none.
TEST(MatchTemplate, NeedsTheSameRoleAndRecord) {
  EXPECT_EQ(matchTemplate(findTemplate("milker")->access, "worker")->key, "milker");
  EXPECT_EQ(matchTemplate(findTemplate("milker")->access, "manager"), nullptr);
  Access adjusted = findTemplate("milker")->access;
  adjusted[Area::Health] = Level::View;
  EXPECT_EQ(matchTemplate(adjusted, "worker"), nullptr);
  EXPECT_EQ(matchTemplate(ownerAccess(), "owner"), nullptr);
}

struct RefusalCase {
  Level held;
  Level needed;
  const char* message;
};

class RequireAccessDefault : public ::testing::TestWithParam<RefusalCase> {};

// Each refusal is a 403 with code forbidden, naming the area by its display name.
TEST_P(RequireAccessDefault, NamesTheArea) {
  Actor actor{"u", "f", "worker", levels({{Area::Herd, GetParam().held}})};
  try {
    requireAccess(actor, Area::Herd, GetParam().needed);
    FAIL() << "no refusal";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status(), 403);
    EXPECT_EQ(e.body(), (json{{"error", GetParam().message}, {"code", "forbidden"}}));
  }
}

// The sentence depends on what is held: none gives no access whatever is needed, view short of
// record says the area can only be looked at, and record short of manage says only a manager can
// act.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequireAccessDefault,
    ::testing::Values(
        RefusalCase{Level::View, Level::Record, "You can look at Herd & animals but not record in it. Ask the farm owner."},
        RefusalCase{Level::None, Level::Record, "You do not have access to Herd & animals. Ask the farm owner."},
        RefusalCase{Level::Record, Level::Manage, "Only someone who manages Herd & animals can do this. Ask the farm owner."},
        RefusalCase{Level::None, Level::View, "You do not have access to Herd & animals. Ask the farm owner."}));

TEST(RequireMoney, OnlyExactlyTrue) {
  Actor actor{"u", "f", "worker", emptyAccess()};
  EXPECT_THROW(requireMoney(actor), ApiError);
  actor.access.money = true;
  EXPECT_NO_THROW(requireMoney(actor));
}

struct AbilityCase {
  Domain domain;
  Ability ability;
  Access access;
  bool expected;
};

class Abilities : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(Abilities, FollowTheAccessRecord) {
  EXPECT_EQ(can(GetParam().access, GetParam().domain, GetParam().ability), GetParam().expected);
}

// The third row fails although finance is at manage and money is on, because booking also needs
// the crops area seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Abilities,
    ::testing::Values(
        // Booking crops needs money and either crops or finance at record.
        AbilityCase{Domain::Crops, Ability::Book, levels({{Area::Crops, Level::View}, {Area::Finance, Level::Record}}, true), true},
        AbilityCase{Domain::Crops, Ability::Book, levels({{Area::Crops, Level::Record}}, false), false},
        AbilityCase{Domain::Crops, Ability::Book, levels({{Area::Finance, Level::Manage}}, true), false},
        AbilityCase{Domain::Crops, Ability::Money, levels({{Area::Crops, Level::View}}, true), true},
        AbilityCase{Domain::FeedStore, Ability::Work, levels({{Area::Feed, Level::Record}}), true},
        AbilityCase{Domain::FeedStore, Ability::View, levels({{Area::Ration, Level::Manage}}), false},
        // Pricing feed: money, ration seen, and ration manage or finance record.
        AbilityCase{Domain::Ration, Ability::Price, levels({{Area::Ration, Level::View}, {Area::Finance, Level::Record}}, true), true},
        AbilityCase{Domain::Ration, Ability::Price, levels({{Area::Ration, Level::Record}}, true), false},
        AbilityCase{Domain::Ration, Ability::Price, levels({{Area::Ration, Level::Manage}}, true), true},
        AbilityCase{Domain::Tmr, Ability::View, levels({{Area::Ration, Level::View}}), true},
        AbilityCase{Domain::Tmr, Ability::Work, levels({{Area::Ration, Level::Record}}), false},
        AbilityCase{Domain::Tmr, Ability::Work, levels({{Area::Ration, Level::Manage}}), true}));

// A crops refusal carries only the error text, while a TMR refusal carries code forbidden; TMR
// Book falls to the manage sentence.
TEST(Abilities, CropsAndRationRefuseWithoutCode) {
  Actor actor{"u", "f", "worker", emptyAccess()};
  try {
    requireAbility(actor, Domain::Crops, Ability::Work);
    FAIL();
  } catch (const ApiError& e) {
    EXPECT_EQ(e.body(), (json{{"error", "You cannot record field work. Ask the farm owner."}}));
  }
  try {
    requireAbility(actor, Domain::Tmr, Ability::Book);
    FAIL();
  } catch (const ApiError& e) {
    EXPECT_EQ(e.body(), (json{{"error", "Only someone who manages Ration can set up TMR groups and record feeding."},
                              {"code", "forbidden"}}));
  }
}

// Plain money follows the money flag alone, report money also needs finance at view, and crops
// money needs crops seen, which this actor lacks.
TEST(HidingMoney, ReportsAlsoNeedFinance) {
  Actor actor{"u", "f", "worker", levels({{Area::Reports, Level::View}}, true)};
  EXPECT_TRUE(seesMoney(actor));
  EXPECT_FALSE(seesReportMoney(actor));
  actor.access[Area::Finance] = Level::View;
  EXPECT_TRUE(seesReportMoney(actor));
  EXPECT_FALSE(seesMoneyIn(actor, Domain::Crops));
}

}  // namespace
}  // namespace velmora::api
