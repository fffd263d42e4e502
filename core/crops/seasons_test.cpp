/*
 * The season label and season-before tests each run a table of cases and name the failing case in
 * the message. The next-sowing-date test checks fixed dates, and the last test checks the
 * catalogue's work plans and step kinds.
 */
#include <gtest/gtest.h>

#include "core/crops/catalogue.h"
#include "core/crops/seasons.h"

namespace velmora::crops {
namespace {

TEST(CropSeasons, LabelOfADateForACrop) {
  struct Case {
    const char* date;
    const char* crop;
    const char* label;
  };
  // The cases sit on month edges (March 31, August 31 against September 1), on the century wrap of
  // the short year, and on a crop the catalogue lacks.
  for (const auto& c : {
           Case{"2025-10-15", "berseem", "Rabi 2025-26"},
           Case{"2026-02-10", "oats", "Rabi 2025-26"},
           Case{"2026-02-10", "maize_green", "Spring 2026"},
           Case{"2026-05-01", "sorghum", "Kharif 2026"},
           Case{"2026-08-31", "maize_silage_autumn", "Kharif 2026"},
           Case{"2026-09-01", "lucerne", "Rabi 2026-27"},
           Case{"2099-12-31", "wheat", "Rabi 2099-00"},
           Case{"2000-01-05", "wheat", "Rabi 1999-00"},
           Case{"2026-03-31", "not_a_crop", "Spring 2026"},
       })
    EXPECT_EQ(seasonLabel(c.date, c.crop), c.label) << c.date << " " << c.crop;
}

TEST(CropSeasons, SeasonBefore) {
  struct Case {
    const char* label;
    const char* before;
  };
  for (const auto& c : {
           Case{"Rabi 2025-26", "Rabi 2024-25"},
           Case{"Rabi 2000-01", "Rabi 1999-00"},
           Case{"Kharif 2026", "Kharif 2025"},
           Case{"Spring 2026", "Spring 2025"},
           Case{"Early 2030", "Early 2029"},
           Case{"2030", "2029"},
           Case{"Main crop", "Main crop"},
           Case{"Plot 12345", "Plot 12345"},  // five digits are no year
       })
    EXPECT_EQ(seasonBefore(c.label), c.before) << c.label;
}

TEST(CropSeasons, NextSowingDate) {
  // A date inside a sowing month comes back as it is; the other dates move to the first of the
  // next sowing month, across the year end where needed.
  EXPECT_EQ(nextSowingDate("2025-10-15", "berseem"), "2025-10-15");
  EXPECT_EQ(nextSowingDate("2025-12-13", "berseem"), "2026-09-01");
  EXPECT_EQ(nextSowingDate("2025-12-13", "maize_silage_spring"), "2026-01-01");
  EXPECT_EQ(nextSowingDate("2025-06-20", "mott"), "2025-08-01");
  // A crop the catalogue lacks falls back to today.
  EXPECT_EQ(nextSowingDate("2025-06-20", "nothing"), "2025-06-20");
}

TEST(CropCatalogue, WorkPlans) {
  // Berseem: three steps before the cuts, then five cuts each followed a
  // day later by its irrigation.
  auto berseem = workPlan("berseem", false);
  // Three steps before the cuts plus five cut and irrigation pairs make 3 + 5 × 2 = 13.
  ASSERT_EQ(berseem.size(), 13u);
  EXPECT_EQ(berseem[3].label, "Cut 1");
  EXPECT_EQ(berseem[3].day, 55);
  EXPECT_EQ(berseem[4].label, "Irrigate after cut 1");
  EXPECT_EQ(berseem[4].day, 56);
  EXPECT_EQ(berseem[11].label, "Cut 5");
  // Cuts come every 35 days from day 55, so cut n falls on day 55 + (n − 1) × 35; for cut 5 that
  // is 195.
  EXPECT_EQ(berseem[11].day, 55 + 4 * 35);
  // A leased field's crop starts with its rent, the day before sowing.
  auto leased = workPlan("sorghum", true);
  EXPECT_EQ(leased.front().kind, "land_rent");
  EXPECT_EQ(leased.front().day, -1);
  // A leased field adds exactly one step, the rent, to the plan of an owned field.
  EXPECT_EQ(leased.size(), workPlan("sorghum", false).size() + 1);
  EXPECT_EQ(workPlan("lucerne", false).back().day, 90 + 5 * 45);
  EXPECT_EQ(workPlan("maize_silage_spring", false).size(), 18u);
  EXPECT_TRUE(workPlan("unknown", false).empty());
  EXPECT_EQ(cropName("unknown"), "unknown");
  for (const auto& crop : catalogue())
    for (const auto& step : workPlan(crop.key, true)) EXPECT_TRUE(isStepKind(step.kind)) << crop.key << step.label;
}

}  // namespace
}  // namespace velmora::crops
