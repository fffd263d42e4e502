/*
 * Tests the ration code's main paths. They cover barState's bands, requirement for milking cattle,
 * buffalo and severe heat, and evaluate on a mixed ration with priced, unpriced and unknown feeds.
 * They also cover the texts, levels and order of checks, and feedingSheet's loading order, premix
 * and added water. Feeds come from the shared test lists, and priced sets prices on the named
 * keys.
 */
#include <gtest/gtest.h>

#include "core/ration/checks.h"
#include "core/ration/evaluation.h"
#include "core/ration/feeding_sheet.h"
#include "core/ration/ration_test_feeds.h"

namespace velmora::ration {
namespace {

using testing::dryFar;
using testing::milkingCows;
using testing::priced;

// Cases sit just either side of each band edge, on a milking and a dry group.
TEST(BarState, Bands) {
  const Group milking = milkingCows(), dry = dryFar();
  struct Case {
    const char* key;
    double pct;
    const Group* g;
    State expected;
  };
  // 92 and 105 are still ok for intake, so both ends of the ok band are inclusive. 105.1 is
  // already high.
  const Case cases[] = {
      {"intake", 84.9, &milking, State::Short}, {"intake", 91, &milking, State::Low},
      {"intake", 92, &milking, State::Ok},      {"intake", 105, &milking, State::Ok},
      {"intake", 105.1, &milking, State::High}, {"intake", 115.1, &milking, State::Over},
      {"energy", 89.9, &milking, State::Short}, {"energy", 94.9, &milking, State::Low},
      {"energy", 110, &milking, State::Ok},     {"energy", 110.1, &milking, State::High},
      {"energy", 125, &milking, State::High},   {"energy", 125.1, &milking, State::Over},
      {"energy", 119, &dry, State::High},       {"energy", 121, &dry, State::Over},
      {"protein", 121, &dry, State::High},      {"protein", 126, &dry, State::Over},
      {"ca", 89, &milking, State::Short},       {"ca", 94, &milking, State::Low},
      {"ca", 300, &milking, State::Ok},
  };
  for (const Case& c : cases)
    EXPECT_EQ(barState(c.key, c.pct, *c.g), c.expected) << c.key << " at " << c.pct;
}

// Checks energy as maintenance plus milk, that intake stays within bounds, and that crude protein
// is at least 12 % of intake (12 × dmi × 10 g).
TEST(Requirement, MilkingCowAndBuffalo) {
  const Requirement cow = requirement(milkingCows(), 35);
  EXPECT_TRUE(cow.nel);
  // Holstein-type maintenance: 0.1 × 500^0.75; milk 20 L × NEL of 4 % fat, 3.3 % protein milk.
  EXPECT_NEAR(cow.maintenance, 0.1 * std::pow(500, 0.75), 1e-9);
  EXPECT_NEAR(cow.milk, 20 * (0.0929 * 4 + 0.0585 * 3.3 + 0.0395 * 4.85), 1e-9);
  EXPECT_NEAR(cow.energy, cow.maintenance + cow.milk, 1e-9);
  EXPECT_GT(cow.dmi, 15);
  EXPECT_LT(cow.dmi, 0.04 * 500);
  EXPECT_TRUE(cow.mp.has_value());
  EXPECT_GE(cow.cp, 12 * cow.dmi * 10 - 1e-9);
  EXPECT_NEAR(cow.fcm, 0.4 * 20 + 0.04 * 15 * 20, 1e-9);

  // For a buffalo the NEL basis is off, mp is unset, and intake is the lower of two body-weight
  // lines. Calcium is on a total basis while magnesium stays on an absorbed one.
  Group buffalo = milkingCows(10);
  buffalo.species = Species::Buffalo;
  buffalo.bw = 525;
  buffalo.fatPct = 6.5;
  buffalo.proteinPct = 3.9;
  const Requirement b = requirement(buffalo, 35);
  EXPECT_FALSE(b.nel);
  EXPECT_FALSE(b.mp.has_value());
  EXPECT_NEAR(b.dmi, std::min(0.025 * 525 + 1.0, 0.032 * 525), 1e-9);
  EXPECT_FALSE(b.ca.absorbed);
  EXPECT_TRUE(b.mg.absorbed);

  // Severe heat raises maintenance by a fifth and lowers intake.
  Group hot = milkingCows();
  hot.heat = Weather::Severe;
  EXPECT_NEAR(requirement(hot, 35).maintenance, cow.maintenance * 1.2, 1e-9);
  EXPECT_LT(requirement(hot, 35).dmi, cow.dmi);
}

TEST(Evaluate, StarterRationAgainstItsGroup) {
  const auto feeds = priced({{"wheat_straw", 12}, {"wheat_bran", 60}, {"canola_meal", 110}});
  const std::vector<Line> lines = {{"maize_silage", 28},       {"wheat_straw", 1},        {"maize_grain", 2.5},
                                   {"wheat_bran", 1.5},         {"canola_meal", 2.5},      {"cottonseed_cake_undec", 1.5},
                                   {"mineral_mixture", 0.15},   {"limestone", 0.12},       {"salt", 0.05},
                                   {"no_such_feed", 3}};
  const Evaluation e = evaluate(milkingCows(), lines, feeds);
  // no_such_feed is skipped, so as-fed weight is the other nine lines: 28 + 1 + 2.5 + 1.5 + 2.5 +
  // 1.5 + 0.15 + 0.12 + 0.05 = 37.32.
  EXPECT_NEAR(e.totals.asFed, 37.32, 1e-9) << "a feed missing from the list is skipped";
  EXPECT_NEAR(e.totals.dm, 28 * 0.3 + 0.928 + 2.5 * 0.863 + 1.5 * 0.87 + 2.5 * 0.89 + 1.5 * 0.93 + 0.15 * 0.99 + 0.12 + 0.05,
              1e-9);
  // Unpriced keys follow line order, and the unknown feed is absent because it was skipped before
  // pricing.
  EXPECT_EQ(e.totals.unpriced, (std::vector<std::string>{"cottonseed_cake_undec", "mineral_mixture", "limestone", "salt"}));
  EXPECT_FALSE(e.money.complete);
  // Cost counts what is lost before the manger.
  EXPECT_NEAR(e.totals.cost, 28 * 22 / 0.88 + 1 * 12 / 0.95 + 2.5 * 77 / 0.97 + 1.5 * 60 / 0.97 + 2.5 * 110 / 0.97, 1e-9);
  ASSERT_EQ(e.bars.size(), 9u);
  EXPECT_EQ(e.bars[0].label, "Dry matter");
  EXPECT_TRUE(e.bar("k")->detail);
  EXPECT_FALSE(e.bar("p")->detail);
  // For milking cows the energy factor on de is 0.56.
  EXPECT_NEAR(e.energy, e.totals.de * 0.56, 1e-9);
  ASSERT_TRUE(e.milkByEnergy && e.milkByProtein);
  EXPECT_GT(*e.milkByEnergy, 10);
  EXPECT_NEAR(e.pct.forage, (28 * 0.3 + 0.928) / e.totals.dm * 100, 1e-9);
  ASSERT_TRUE(e.waterLitres);
  EXPECT_GT(*e.waterLitres, 0);
}

// At 25 L, silage and straw alone leave energy and protein short. checks must name both, list
// warnings bad then warn then info, and end the facts with dry matter.
TEST(Checks, ShortRationNamesEnergyAndProtein) {
  const std::vector<Line> lines = {{"maize_silage", 20}, {"wheat_straw", 4}};
  const Evaluation e = evaluate(milkingCows(25), lines, testing::libraryOnly());
  EXPECT_EQ(e.bar("energy")->state, State::Short);
  EXPECT_EQ(e.bar("protein")->state, State::Short);
  const Checks c = checks(milkingCows(25), lines, testing::libraryOnly(), e);
  ASSERT_FALSE(c.warnings.empty());
  std::vector<std::string> texts;
  for (const auto& w : c.warnings) texts.push_back(w.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Energy is short: milk will fall or the animals will lose weight."),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Protein is short: milk and milk protein will fall."), texts.end());
  // Bad before warn before info.
  auto rank = [](const std::string& l) { return l == "bad" ? 0 : l == "warn" ? 1 : 2; };
  for (std::size_t i = 1; i < c.warnings.size(); ++i)
    EXPECT_LE(rank(c.warnings[i - 1].level), rank(c.warnings[i].level));
  EXPECT_EQ(c.facts.back().label, "Ration dry matter");
}

// A close-up dry group on berseem and lucerne with 0.2 kg urea. It must get the close_up warning,
// a bad limit_urea warning with the limit written by plain, and urea advice, but no berseem
// advice.
TEST(Checks, DryCloseWithBerseemAndOverLimitUrea) {
  Group g = dryFar();
  g.cls = Stage::DryClose;
  const std::vector<Line> lines = {{"wheat_straw", 6}, {"berseem", 20}, {"lucerne_hay", 2}, {"urea", 0.2}};
  const feed::FeedList list = testing::libraryOnly();
  const Checks c = checks(g, lines, list, evaluate(g, lines, list));
  auto find = [&](const std::string& id) -> const Warning* {
    for (const auto& w : c.warnings)
      if (w.id == id) return &w;
    return nullptr;
  };
  ASSERT_NE(find("close_up"), nullptr);
  // rfind from position 0 tests that the text starts with this prefix.
  EXPECT_EQ(find("close_up")->text.rfind("Berseem, fresh and Lucerne hay are rich in calcium and potassium. In the "
                                         "last three weeks",
                                         0),
            0u);
  ASSERT_NE(find("limit_urea"), nullptr);
  EXPECT_EQ(find("limit_urea")->level, "bad") << "an additive over its limit";
  EXPECT_EQ(find("limit_urea")->text,
            "Urea (feed use): 0.2 kg is over the limit of 0.135 kg a day. Too much urea poisons the animal and can "
            "kill within hours.");
  EXPECT_EQ(find("advice_berseem"), nullptr) << "legume advice is left out close to calving";
  ASSERT_NE(find("advice_urea"), nullptr);
  // An empty ration has no dry matter, so checks returns no facts.
  EXPECT_TRUE(checks(g, {}, list, evaluate(g, {}, list)).facts.empty()) << "nothing without dry matter";
}

// Straw comes first, then grain and cake. Limestone and salt, each under 0.5 kg, become one premix
// row placed just before silage.
TEST(FeedingSheet, PremixGoesBeforeSilageAndWaterIsWorkedOut) {
  const std::vector<Line> lines = {{"maize_silage", 20}, {"limestone", 0.12}, {"wheat_straw", 3},
                                   {"salt", 0.05},       {"maize_grain", 3},  {"canola_meal", 2}};
  const FeedingSheet s = feedingSheet(lines, testing::libraryOnly(), 10);
  std::vector<std::string> order;
  for (const auto& r : s.rows) order.push_back(r.key);
  EXPECT_EQ(order, (std::vector<std::string>{"wheat_straw", "maize_grain", "canola_meal", "premix", "maize_silage"}));
  const SheetRow& premix = s.rows[3];
  EXPECT_EQ(premix.name, "Premix (weigh and blend first)");
  // Premix per head is 0.12 + 0.05 kg.
  EXPECT_NEAR(premix.kgHead, 0.17, 1e-9);
  ASSERT_EQ(premix.parts.size(), 2u);
  EXPECT_EQ(premix.parts[0].name, "Limestone powder (chuna pathar)");
  EXPECT_NEAR(s.rows.back().running, s.batch, 1e-9);
  // Per head 20 + 0.12 + 3 + 0.05 + 3 + 2 = 28.17 kg, for 10 head with the default 3 % allowance.
  EXPECT_NEAR(s.batch, 28.17 * 10 * 1.03, 1e-9);
  EXPECT_DOUBLE_EQ(s.water, 0) << "a wet mix needs no water";

  // 88 % dry matter, 10 kg a head for 10 head: (8.8 / 0.5 − 10) × 10 × 1.03.
  feed::FarmRow dry{"wheat_straw"};
  dry.dm = 88;
  const FeedingSheet d = feedingSheet({{"wheat_straw", 10}}, feed::FeedList(std::vector<feed::FarmRow>{dry}), 10);
  EXPECT_NEAR(d.water, 78.28, 1e-9);
  EXPECT_NEAR(d.dmPct, 88, 1e-9);
  // Zero head gives a zero batch.
  EXPECT_TRUE(feedingSheet({{"wheat_straw", 10}}, testing::libraryOnly(), 0).batch == 0);
}

}  // namespace
}  // namespace velmora::ration
