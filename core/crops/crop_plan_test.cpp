/*
 * Drives the crop setup and read routes through a CropFarm and checks the stored rows, the page
 * shapes and the error texts returned. Each test builds its own farm. Dates the code fills itself
 * follow the test clock's day.
 */
#include <gtest/gtest.h>

#include "core/crops/crop_test_farm.h"

namespace velmora::crops {
namespace {

using testing::CropFarm;

// Most input faults come back as one generic message, while a field id from elsewhere gets its own
// message.
TEST(CropPlan, FieldsAndTheirRefusals) {
  CropFarm f;
  const std::string north = f.field("North", 4, "owned", 12000);
  // " north " collides with "North" because names compare without case, and the message shows the
  // name as read, trimmed.
  EXPECT_EQ(f.setup({{"action", "field"}, {"name", " north "}, {"acres", 2}, {"tenure", "leased"}}).body,
            (json{{"error", "There is already a field called north."}, {"code", "duplicate"}}));
  // Changing a field keeps its own name free for it.
  auto changed = f.setup({{"action", "field"}, {"id", north}, {"name", "North"}, {"acres", "5.5"}, {"tenure", "owned"},
                          {"water", "tubewell"}});
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body["id"], north);
  struct Case {
    json body;
    std::string error;
  };
  for (const auto& c : {
           // In turn: the name is below its minimum length, acres 0 fails the above-0 rule,
           // "rented" is not a tenure, an unknown id is not on the farm, and "plough" is not an
           // action.
           Case{{{"action", "field"}, {"name", ""}, {"acres", 1}, {"tenure", "owned"}}, "Please check the values and try again."},
           Case{{{"action", "field"}, {"name", "A"}, {"acres", 0}, {"tenure", "owned"}}, "Please check the values and try again."},
           Case{{{"action", "field"}, {"name", "A"}, {"acres", 1}, {"tenure", "rented"}}, "Please check the values and try again."},
           Case{{{"action", "field"}, {"id", "00000000-0000-4000-8000-0000000000aa"}, {"name", "A"}, {"acres", 1},
                 {"tenure", "owned"}},
                "That field is not on this farm."},
           Case{{{"action", "plough"}}, "Please check the values and try again."},
       }) {
    auto a = f.setup(c.body);
    EXPECT_EQ(a.status, 400) << c.body;
    EXPECT_EQ(a.body["error"], c.error) << c.body;
  }
  auto plan = f.t.call("GET", "/api/crops").body;
  // Still one field, so none of the refused bodies wrote a row.
  ASSERT_EQ(plan["fields"].size(), 1u);
  EXPECT_EQ(plan["fields"][0]["acres"], 5.5);
  EXPECT_EQ(plan["fields"][0]["water"], "tubewell");
  EXPECT_EQ(plan["can"], (json{{"money", true}, {"work", true}, {"manage", true}}));
}

TEST(CropPlan, PlanningGivesSeasonHarvestAndSteps) {
  CropFarm f;
  const std::string own = f.field("Own", 10);
  const std::string lease = f.field("Lease", 3, "leased", 40000);
  struct Case {
    std::string field, crop, date, season, harvest;
    std::size_t steps;
  };
  for (const auto& c : {
           // The leased sorghum has one step more than the owned one: its rent step.
           Case{own, "berseem", "2025-10-15", "Rabi 2025-26", "2026-05-03", 13},
           Case{own, "oats", "2026-02-10", "Rabi 2025-26", "2026-05-26", 7},
           Case{own, "maize_green", "2026-02-10", "Spring 2026", "2026-04-11", 6},
           Case{own, "sorghum", "2026-05-01", "Kharif 2026", "2026-07-15", 7},
           Case{lease, "sorghum", "2026-05-01", "Kharif 2026", "2026-07-15", 8},
       }) {
    const std::string id = f.plan(c.field, c.crop, 1, c.date);
    auto page = f.sowing(id);
    EXPECT_EQ(page["sowing"]["season_label"], c.season) << c.crop;
    EXPECT_EQ(page["sowing"]["planned_harvest_on"], c.harvest) << c.crop;
    EXPECT_EQ(page["sowing"]["status"], "planned");
    EXPECT_EQ(page["steps"].size(), c.steps) << c.crop;
    if (c.field == lease) {
      // The rent is the plan's first step, due the day before sowing.
      auto rent = f.one("SELECT label, day_offset FROM crop_steps WHERE sowing_id = ? AND step_no = 1", {id});
      EXPECT_EQ(rent["label"], "Land rent for this crop");
      EXPECT_EQ(rent["day_offset"], -1);
    }
  }
  // The lease field has 3 acres, so 4 fails the acres check in planSowing.
  EXPECT_EQ(f.setup({{"action", "sowing"}, {"field_id", lease}, {"crop", "oats"}, {"acres", 4}, {"planned_sow_on", "2026-10-01"}})
                .body["error"],
            "The field has only 3 acres.");
  // rice is not in the catalogue, so findCrop refuses it.
  EXPECT_EQ(f.setup({{"action", "sowing"}, {"field_id", own}, {"crop", "rice"}, {"acres", 1}, {"planned_sow_on", "2026-10-01"}})
                .body["error"],
            "Choose a crop from the list.");
}

TEST(CropPlan, SowingMovesStepsAndStepsAreMarked) {
  CropFarm f;
  // Sowing millet marks only its seed steps done; the water step is kept for the status checks
  // below.
  const std::string id = f.plan(f.field("A", 5), "millet", 2, "2025-04-01");
  ASSERT_EQ(f.setup({{"action", "sown"}, {"sowing_id", id}, {"date", "2025-04-10"}}).status, 200);
  auto page = f.sowing(id);
  EXPECT_EQ(page["sowing"]["status"], "active");
  EXPECT_EQ(page["sowing"]["sown_on"], "2025-04-10");
  std::string water;
  for (const auto& s : page["steps"]) {
    if (s["kind"] == "seed") {
      EXPECT_EQ(s["status"], "done");
      EXPECT_EQ(s["done_on"], "2025-04-10");
    } else {
      EXPECT_EQ(s["status"], "planned");
    }
    if (s["kind"] == "water") water = s["id"];
  }
  EXPECT_EQ(f.setup({{"action", "step"}, {"step_id", water}, {"status", "done"}}).status, 200);
  // Without a date the farm's today (the test clock's day) is the done date.
  EXPECT_EQ(f.one("SELECT done_on FROM crop_steps WHERE id = ?", {water})["done_on"], "2025-12-13");
  // Skipping after done clears done_on, as setStep writes null for any status but done.
  EXPECT_EQ(f.setup({{"action", "step"}, {"step_id", water}, {"status", "skipped"}}).status, 200);
  EXPECT_TRUE(f.one("SELECT done_on FROM crop_steps WHERE id = ?", {water})["done_on"].is_null());
  auto added = f.setup({{"action", "add_step"}, {"sowing_id", id}, {"label", "Hoeing"}, {"day_offset", 30}, {"kind", "spray"}});
  ASSERT_EQ(added.status, 200);
  // Step 6 shows that millet's plan made five steps.
  EXPECT_EQ(f.one("SELECT step_no FROM crop_steps WHERE id = ?", {added.body["id"]})["step_no"], 6);
  EXPECT_EQ(f.setup({{"action", "sown"}, {"sowing_id", id}, {"date", "2099-01-01"}}).body["error"],
            "The date cannot be in the future.");
}

TEST(CropPlan, EditDeleteAndCopySeason) {
  CropFarm f;
  const std::string a = f.field("A", 5);
  const std::string planned = f.plan(a, "berseem", 2, "2024-10-01");
  const std::string sown = f.sown(a, "oats", 2, "2024-11-01");
  f.cost(sown, "2024-11-01", "seed", "Oats seed", 9000);
  // 3 acres fits the 5-acre field. A null planned_harvest_on is sent as present, so it clears the
  // date.
  EXPECT_EQ(f.setup({{"action", "edit_sowing"}, {"sowing_id", planned}, {"acres", 3}, {"planned_harvest_on", nullptr}}).status,
            200);
  auto p = f.sowing(planned)["sowing"];
  EXPECT_EQ(p["acres"], 3.0);
  EXPECT_TRUE(p["planned_harvest_on"].is_null());
  EXPECT_EQ(p["planned_sow_on"], "2024-10-01");  // not sent, not changed

  // The oats are active, so the status check refuses them before the recorded cost is even looked
  // at.
  EXPECT_EQ(f.setup({{"action", "delete_sowing"}, {"sowing_id", sown}}).body["error"],
            "Only a planned crop with nothing recorded can be removed.");
  // Copying plans the season's crops a year on, once.
  auto copied = f.setup({{"action", "copy_season"}, {"from", "Rabi 2024-25"}});
  // Berseem planned 2024-10-01 and oats sown 2024-11-01 both fall in Rabi 2024-25. The second copy
  // finds both already planned for Rabi 2025-26.
  EXPECT_EQ(copied.body["made"], 2);
  EXPECT_EQ(f.setup({{"action", "copy_season"}, {"from", "Rabi 2024-25"}}).body["made"], 0);
  EXPECT_EQ(f.count("crop_sowings WHERE season_label = 'Rabi 2025-26' AND status = 'planned'"), 2);
  EXPECT_EQ(f.one("SELECT planned_sow_on FROM crop_sowings WHERE crop = 'oats' AND season_label = 'Rabi 2025-26'")
                ["planned_sow_on"],
            "2025-11-01");

  // The berseem is still planned with nothing recorded, so it goes along with its steps.
  EXPECT_EQ(f.setup({{"action", "delete_sowing"}, {"sowing_id", planned}}).status, 200);
  EXPECT_EQ(f.count("crop_steps WHERE sowing_id = ?", {planned}), 0);
  EXPECT_EQ(f.t.call("GET", "/api/crops/sowings/" + planned).status, 404);
  // An id that names no sowing on the farm gives 404 with code not_found.
  EXPECT_EQ(f.t.call("GET", "/api/crops/sowings/not-an-id").body,
            (json{{"error", "Crop not found"}, {"code", "not_found"}}));
}

}  // namespace
}  // namespace velmora::crops
