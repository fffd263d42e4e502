/*
 * Exercises vaccine courses and the vaccination routes end to end on a HealthFarm fixture: doses
 * go through the health-record route, lots through the lots route and campaigns through the
 * vaccination route. Each test checks both the JSON answer and the rows left in vaccinations,
 * vaccine_lots and vaccination_campaigns. VaccineFarm adds helpers that create a lot, give a dose
 * with a default tag and template, and read a lot's stock. The dates assume the fixture's farm day
 * is 2025-12-13: a dose dated then is given, one dated a day later is scheduled, and a lot
 * expiring on 12-12 is already expired.
 */
#include <gtest/gtest.h>

#include "core/health/health_test_farm.h"
#include "core/health/vaccine_protocols.h"

namespace velmora::health {
namespace {

using testing::HealthFarm;
using testing::kBlackleg;
using testing::kFmd;

// Traces the course arithmetic in farm time. The FMD name gives 2 primary doses 21 days apart, so
// dose 1 on 03-01 is due again on 03-22. Dose 2 and every later dose use the 150-day booster:
// 03-22 + 150 = 08-19.
TEST(VaccineProtocols, NextDose) {
  const FarmTime time("Asia/Karachi");
  // A null primary_interval_days is not a number, so the 21-day default stays.
  const ProtocolShape fmd = protocolShape(json{{"name", "Foot-and-mouth (FMD)"}, {"primary_interval_days", nullptr}});
  EXPECT_EQ(nextDueDate(fmd, 1, "2025-03-01", time), "2025-03-22");
  EXPECT_EQ(nextDueDate(fmd, 2, "2025-03-22", time), "2025-08-19");
  EXPECT_EQ(nextDueDate(fmd, 5, "2025-03-22", time), "2025-08-19");
  // With an empty name, target_disease "FMD" still matches, and the row's 28 days replaces 21,
  // giving 03-29.
  const ProtocolShape own = protocolShape(json{{"name", "", }, {"target_disease", "FMD"}, {"primary_interval_days", 28}});
  EXPECT_EQ(nextDueDate(own, 1, "2025-03-01", time), "2025-03-29");
  // A non-FMD row has one primary dose and no booster, so no dose has a next date.
  const ProtocolShape blackleg = protocolShape(json{{"name", "Bovine Blackleg"}});
  EXPECT_EQ(nextDueDate(blackleg, 1, "2025-03-01", time), std::nullopt);
  EXPECT_EQ(nextDueDate(blackleg, 2, "2025-03-01", time), std::nullopt);
}

// Lots default to the FMD vaccine with an expiry well after the farm day.
struct VaccineFarm : HealthFarm {
  std::string lot(const char* number, int doses, const char* expiry = "2026-06-30", const char* templ = kFmd) {
    // Expects the lot to be accepted and returns its id, or an empty string if the answer carries
    // none.
    auto r = t.call("POST", "/api/health/lots",
                    json{{"template_id", templ}, {"lot_number", number}, {"expiry_date", expiry},
                         {"quantity_on_hand", doses}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body.value("id", "");
  }
  // Posts a vaccination health record defaulting to cow C001 and the FMD template, so each test
  // states only what it varies.
  velmora::testing::Answer give(json fields) {
    fields["category"] = "vaccination";
    if (!fields.contains("animal_tag")) fields["animal_tag"] = "C001";
    if (!fields.contains("template_id")) fields["template_id"] = kFmd;
    return t.call("POST", "/api/health-record", fields);
  }
  long long onHand(const std::string& lotId) {
    return one("SELECT quantity_on_hand FROM vaccine_lots WHERE id = ?", {lotId})["quantity_on_hand"];
  }
};

TEST(Vaccinations, DoseTakesOneFromItsLot) {
  VaccineFarm f;
  const std::string lot = f.lot("AB12", 3);
  // The lot is found although the number differs in case. 12-13 + 21 days gives the 01-03 due
  // date.
  auto r = f.give({{"lot_number", "ab12"}, {"date_given", "2025-12-13"}, {"product", "Aftovax"}, {"notes", "calm"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body["status"], "given");
  EXPECT_EQ(r.body["next_due_date"], "2026-01-03");
  EXPECT_EQ(r.body["warnings"], nullptr);
  EXPECT_EQ(f.onHand(lot), 2);
  const json row = f.one("SELECT * FROM vaccinations");
  EXPECT_EQ(row["lot_id"], lot);
  // The stored lot_number keeps the spelling given with the dose, not the lot's.
  EXPECT_EQ(row["lot_number"], "ab12");
  // A given dose stores its day as midnight UTC.
  EXPECT_EQ(row["given_at"], "2025-12-13T00:00:00Z");
  // The product is folded into notes ahead of the user's text, joined by " | ".
  EXPECT_EQ(row["notes"], "product: Aftovax | calm");
  // The acting user, as the lot's creator was.
  EXPECT_EQ(row["administered_by"], f.one("SELECT created_by FROM vaccine_lots")["created_by"]);

  // Tomorrow on the farm: scheduled, no given_at, nothing taken.
  const std::string calf = f.animal("K001", "calf");
  r = f.give({{"animal_tag", "K001"}, {"lot_number", "AB12"}, {"date_given", "2025-12-14"}});
  EXPECT_EQ(r.body["status"], "scheduled");
  EXPECT_EQ(f.one("SELECT given_at FROM vaccinations WHERE animal_id = ?", {calf})["given_at"], nullptr);
  EXPECT_EQ(f.onHand(lot), 2);
}

TEST(Vaccinations, WarningsAndLotsNotFound) {
  VaccineFarm f;
  const std::string old = f.lot("OLD1", 5, "2025-12-12");
  // With no date given the dose takes the farm day, which is after the lot's 12-12 expiry, so only
  // a warning is raised.
  auto r = f.give({{"lot_number", "OLD1"}});
  EXPECT_EQ(r.body["warnings"], (json{"Lot OLD1 is expired (expiry 2025-12-12)"}));
  EXPECT_EQ(f.onHand(old), 4);  // an expired lot still gives its dose
  f.animal("C002", "milking_cow");
  r = f.give({{"animal_tag", "C002"}});
  // Without a lot number the dose succeeds with a traceability warning.
  EXPECT_EQ(r.body["warnings"], (json{"Lot number is missing — traceability will be incomplete"}));
  f.animal("C003", "milking_cow");
  // A lot number that matches no lot is not refused: the dose keeps the number with a null lot_id
  // and takes no stock.
  r = f.give({{"animal_tag", "C003"}, {"lot_number", "ZZ9"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(f.one("SELECT lot_id, lot_number FROM vaccinations WHERE lot_number = 'ZZ9'"),
            (json{{"lot_id", nullptr}, {"lot_number", "ZZ9"}}));
}

// 12-06 is 5 days after dose 1 of the same template, inside kDoseMinGapDays, so it is a duplicate
// and answered 409. 12-08 is exactly 7 days after and is accepted.
TEST(Vaccinations, DuplicateDoseWithinSevenDays) {
  VaccineFarm f;
  ASSERT_EQ(f.give({{"date_given", "2025-12-01"}, {"template_id", kBlackleg}}).status, 200);
  auto r = f.give({{"date_given", "2025-12-06"}, {"template_id", kBlackleg}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["error"], "Validation failed");
  EXPECT_EQ(r.body["errors"],
            (json{"Duplicate dose 1 for this animal future within the 7d minimum gap (last: 2025-12-01)"}));
  EXPECT_EQ(f.give({{"date_given", "2025-12-08"}, {"template_id", kBlackleg}}).status, 200);
}

TEST(Vaccinations, LotRunsOut) {
  VaccineFarm f;
  const std::string lot = f.lot("ONE", 1);
  f.animal("C002", "milking_cow");
  ASSERT_EQ(f.give({{"lot_number", "ONE"}}).status, 200);
  auto r = f.give({{"animal_tag", "C002"}, {"lot_number", "ONE"}});
  // The second dose finds the lot at 0 and is refused 400 rather than 409, since it is neither a
  // duplicate nor part of a campaign. Nothing is written and the stock stays at 0.
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body, (json{{"error", "Validation failed"},
                          {"errors", {"Lot ONE is out of stock (quantity_on_hand = 0)"}},
                          {"warnings", json::array()}}));
  EXPECT_EQ(f.onHand(lot), 0);
  EXPECT_EQ(f.count("vaccinations"), 1);
}

// The same command id with the same fields is answered as a replay, so the lot loses only one of
// its five doses.
TEST(Vaccinations, ReplayTakesNothingMore) {
  VaccineFarm f;
  const std::string lot = f.lot("AB12", 5);
  const json cmd{{"id", "6a1f0d3e-2b7c-4c1d-9e8f-0123456789ab"}, {"animal_id", f.cow}, {"template_id", kFmd},
                 {"lot_number", "AB12"}};
  EXPECT_EQ(f.dose(f.owner, cmd)["replayed"], false);
  EXPECT_EQ(f.dose(f.owner, cmd)["replayed"], true);
  EXPECT_EQ(f.onHand(lot), 4);
  // Reusing the id with a different template conflicts with the stored dose and is refused 409.
  json other = cmd;
  other["template_id"] = kBlackleg;
  EXPECT_EQ(testing::refusalOf([&] { f.dose(f.owner, other); }).first, 409);
  json noTemplate = cmd;
  noTemplate.erase("template_id");
  EXPECT_EQ(testing::refusalOf([&] { f.dose(f.owner, noTemplate); }),
            (std::pair<int, json>{400, json{{"error", "template_id is required"}}}));
  // Without an id there is no replay to find, so the unknown template is refused with the
  // invalid_request code.
  json unknown = cmd;
  unknown.erase("id");
  unknown["template_id"] = "00000000-0000-4000-8000-0000000000ff";
  EXPECT_EQ(testing::refusalOf([&] { f.dose(f.owner, unknown); }),
            (std::pair<int, json>{400, json{{"error", "Unknown vaccine protocol template"}, {"code", "invalid_request"}}}));
}

TEST(Vaccinations, CampaignIsAllOrNothing) {
  VaccineFarm f;  // C001 plus 11 more milking cows
  for (int i = 2; i <= 12; ++i) f.animal("C0" + std::to_string(10 + i), "milking_cow");
  f.animal("K001", "calf");
  // A lot of 10 cannot cover the 12 lactating cows. The campaign therefore fails with a 409 naming
  // the animal that ran out, and nothing of it remains: no dose, no campaign, stock still 10.
  const std::string lot = f.lot("TEN", 10);
  const json campaign{{"action", "implement"}, {"template_id", kFmd}, {"target_group", "lactating_cows"},
                      {"planned_date", "2025-12-13"}, {"lot_number", "TEN"}};
  auto r = f.t.call("POST", "/api/vaccination", campaign);
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["error"], "Validation failed");
  EXPECT_TRUE(r.body.contains("animal_id"));
  EXPECT_EQ(r.body["errors"], (json{"Lot TEN is out of stock (quantity_on_hand = 0)"}));
  EXPECT_EQ(f.count("vaccinations"), 0);
  EXPECT_EQ(f.count("vaccination_campaigns"), 0);
  EXPECT_EQ(f.onHand(lot), 10);

  // A plan, then carried out for the calves: the plan is marked done.
  auto plan = f.t.call("POST", "/api/vaccination",
                       json{{"action", "plan"}, {"template_id", kFmd}, {"target_group", "calves"},
                            {"planned_date", "2025-12-13"}, {"frequency", "annual"}});
  ASSERT_EQ(plan.status, 200);
  json calves = campaign;
  calves["target_group"] = "calves";
  r = f.t.call("POST", "/api/vaccination", calves);
  ASSERT_EQ(r.status, 200) << r.body;
  // The existing calves plan is carried out rather than a new campaign being made, so the answer
  // carries the plan's id.
  EXPECT_EQ(r.body["campaign_id"], plan.body["id"]);
  EXPECT_EQ(r.body["given_count"], 1);
  EXPECT_EQ(f.onHand(lot), 9);
  EXPECT_EQ(f.one("SELECT implemented, completed_date FROM vaccination_campaigns"),
            (json{{"implemented", 1}, {"completed_date", "2025-12-13"}}));
  // A group with no animals is carried out with nothing given.
  json dry = campaign;
  dry["target_group"] = "dry_cows";
  // With no animal in dry_cows, a campaign row is still written as implemented, making two
  // implemented campaigns.
  r = f.t.call("POST", "/api/vaccination", dry);
  EXPECT_EQ(r.body["given_count"], 0);
  EXPECT_EQ(f.count("vaccination_campaigns WHERE implemented = 1"), 2);
}

TEST(Vaccinations, CampaignRefusals) {
  VaccineFarm f;
  auto post = [&](json b) { return f.t.call("POST", "/api/vaccination", b); };
  // The action is checked first, then the template, then the herd group. The unknown-template
  // refusal here has no code.
  EXPECT_EQ(post({{"action", "run"}}).body, (json{{"error", "action must be \"plan\" or \"implement\""}}));
  EXPECT_EQ(post({{"action", "plan"}}).body, (json{{"error", "template_id is required"}}));
  EXPECT_EQ(post({{"action", "implement"}, {"template_id", kFmd}, {"target_group", "goats"}}).body,
            (json{{"error", "target_group \"goats\" is not a valid herd group"}}));
  EXPECT_EQ(post({{"action", "plan"}, {"template_id", "00000000-0000-4000-8000-0000000000ff"}}).body,
            (json{{"error", "Unknown vaccine protocol template"}}));
}

TEST(Vaccinations, Lots) {
  VaccineFarm f;
  f.lot("AB12", 5);
  auto r = f.t.call("POST", "/api/health/lots",
                    json{{"template_id", kFmd}, {"lot_number", "ab12"}, {"expiry_date", "2026-01-01"},
                         {"quantity_on_hand", 1}});
  // Lot numbers are unique per vaccine without regard to case: ab12 clashes with FMD's AB12 but
  // not with Blackleg.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body, (json{{"error", "Lot \"ab12\" of this vaccine is already in stock."}, {"code", "duplicate_lot"}}));
  f.lot("ab12", 5, "2026-01-01", kBlackleg);  // another vaccine may use it
  // An impossible date, an empty lot number, negative stock and missing stock all get the same
  // generic message.
  const json bad[] = {
      {{"template_id", kFmd}, {"lot_number", "X"}, {"expiry_date", "2026-02-30"}, {"quantity_on_hand", 1}},
      {{"template_id", kFmd}, {"lot_number", ""}, {"expiry_date", "2026-01-01"}, {"quantity_on_hand", 1}},
      {{"template_id", kFmd}, {"lot_number", "X"}, {"expiry_date", "2026-01-01"}, {"quantity_on_hand", -1}},
      {{"template_id", kFmd}, {"lot_number", "X"}, {"expiry_date", "2026-01-01"}},
  };
  for (const json& b : bad) {
    r = f.t.call("POST", "/api/health/lots", b);
    EXPECT_EQ(r.body, (json{{"error", "Check the lot details (vaccine, lot number, expiry date and doses) and try again."},
                            {"code", "invalid_request"}}))
        << b;
  }
  r = f.t.call("POST", "/api/health/lots",
               json{{"template_id", "00000000-0000-4000-8000-0000000000ff"}, {"lot_number", "X"},
                    {"expiry_date", "2026-01-01"}, {"quantity_on_hand", 1}});
  // An unknown template gets its own message rather than the generic one.
  EXPECT_EQ(r.body["error"], "Choose a vaccine from the list.");
}

}  // namespace
}  // namespace velmora::health
