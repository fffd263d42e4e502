/*
 * Tests the least-cost suggestion on library feeds: the rounding steps, the refusal texts, which
 * need is named when the model cannot solve, and whether the solver's answer is the cheapest.
 * satisfies and costAt recheck an LP solution apart from solve by summing each variable's
 * coefficients into its rows. The grid and random-cost tests use them to compare solve's optimum
 * with other feasible points. The last test drives the linear program directly: equalities,
 * infeasibility, removing a row, and an unbounded case.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/feed/feed_library.h"
#include "core/ration/ration_test_feeds.h"
#include "core/ration/suggest.h"

namespace velmora::ration {
namespace {

using testing::dryFar;
using testing::milkingCows;
using testing::priced;

// The model's rows hold at x (kg of dry matter per variable), within a
// small tolerance.
bool satisfies(const LpModel& m, const std::vector<double>& x, double tol = 1e-6) {
  // lhs[i] is each row's value at x. The tolerance grows with the bound sizes, so rows counted in
  // grams are not failed by float error; e.g. a row bounded 0..100 allows 1e-6 * 101.
  std::vector<double> lhs(m.rows.size(), 0);
  for (std::size_t j = 0; j < m.vars.size(); ++j)
    for (auto [row, a] : m.vars[j].coef) lhs[row] += a * x[j];
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const LpRow& r = m.rows[i];
    const double scale = 1 + std::abs(r.lower.value_or(0)) + std::abs(r.upper.value_or(0));
    if (r.lower && lhs[i] < *r.lower - tol * scale) return false;
    if (r.upper && lhs[i] > *r.upper + tol * scale) return false;
  }
  return true;
}

// The objective at x, from the model's own costs, for comparison with solve's objective.
double costAt(const LpModel& m, const std::vector<double>& x) {
  double c = 0;
  for (std::size_t j = 0; j < m.vars.size(); ++j) c += m.vars[j].cost * x[j];
  return c;
}

// Traced: 12.24 / 0.5 = 24.48, which rounds to 24 and gives 12.0; straw 0.2 in 0.5 steps gives 0;
// salt 0.004 in 0.01 steps gives 0; urea 0.0951 gives 0.1; bypass fat 0.37 / 0.05 = 7.4, which
// rounds to 7 and gives 0.35; canola 2.36 gives 23.6, then 24, then 2.4.
TEST(RoundToStep, StepsByKind) {
  struct Case {
    const char* key;
    double kg, expected;
  };
  const Case cases[] = {{"maize_silage", 12.26, 12.5}, {"maize_silage", 12.24, 12.0}, {"wheat_straw", 0.2, 0},
                        {"limestone", 0.123, 0.12},    {"salt", 0.004, 0},          {"urea", 0.0951, 0.1},
                        {"bypass_fat_99", 0.37, 0.35}, {"maize_grain", 2.34, 2.3},  {"canola_meal", 2.36, 2.4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(roundToStep(*feed::libraryFeed(c.key), c.kg), c.expected) << c.key;
}

// Unknown keys and repeated feeds are dropped before counting, so each of the first three calls
// has one candidate. The price message names the unpriced variable feeds in candidate order, lines
// first and extras after.
TEST(Suggest, RefusesTooFewFeedsAndMissingPrices) {
  const auto feeds = priced({{"maize_silage", 22}});
  EXPECT_EQ(suggest(milkingCows(), {{"maize_silage", 28}}, {}, feeds).reason, "Add at least two feeds first.");
  EXPECT_EQ(suggest(milkingCows(), {{"maize_silage", 28}, {"no_such_feed", 2}}, {"also_missing"}, feeds).reason,
            "Add at least two feeds first.")
      << "keys outside the feed list are left out";
  EXPECT_EQ(suggest(milkingCows(), {{"maize_silage", 28}, {"maize_silage", 2}}, {}, feeds).reason,
            "Add at least two feeds first.")
      << "each feed once";
  EXPECT_EQ(suggest(milkingCows(), {{"maize_silage", 28}, {"wheat_straw", 2}}, {"canola_meal"}, feeds).reason,
            "Enter a price for Wheat straw (local), Canola meal first.");
  // The mineral mixture and sodium bicarbonate keep their amounts and need no price.
  const auto enough = priced({{"maize_silage", 22}, {"wheat_straw", 12}, {"maize_grain", 77}, {"canola_meal", 110},
                              {"limestone", 20}, {"dcp", 335}, {"salt", 30}});
  const Suggestion s = suggest(milkingCows(),
                               {{"maize_silage", 28}, {"wheat_straw", 1}, {"maize_grain", 4}, {"canola_meal", 3},
                                {"mineral_mixture", 0.15}, {"sodium_bicarbonate", 0.2}},
                               {"limestone", "dcp", "salt"}, enough);
  // Whether this solves is not asserted, so the fixed amounts are checked only when it does.
  EXPECT_EQ(s.reason.find("Enter a price"), std::string::npos) << s.reason;
  if (s.ok) {
    auto kgOf = [&](const std::string& key) {
      for (const Line& l : s.lines)
        if (l.feed == key) return l.kg;
      return 0.0;
    };
    EXPECT_DOUBLE_EQ(kgOf("mineral_mixture"), 0.15);
    EXPECT_DOUBLE_EQ(kgOf("sodium_bicarbonate"), 0.2);
  }
}

// The expected text is rebuilt by the same scan suggest runs, so the test checks that suggest
// follows the table's order rather than fixing which need is named.
TEST(Suggest, SilageAndStrawAloneCannotFeedMilkingCows) {
  const auto feeds = priced({{"maize_silage", 22}, {"wheat_straw", 12}});
  const std::vector<Line> lines = {{"maize_silage", 20}, {"wheat_straw", 4}};
  const Suggestion s = suggest(milkingCows(25), lines, {}, feeds);
  EXPECT_FALSE(s.ok);
  // The words are those of the first row, in the table's order, whose
  // removal lets the model solve; the model itself says which one.
  const SuggestModel m = suggestModel(milkingCows(25), lines, {}, feeds, evaluate(milkingCows(25), lines, feeds));
  ASSERT_NE(solve(m.lp).status, LpStatus::Optimal);
  std::string expected =
      "No ration from these feeds meets every need. Add a feed that supplies what is short (see the warnings) and try "
      "again.";
  for (std::size_t i = 0; i < m.words.size(); ++i)
    if (!m.words[i].empty() && solve(m.lp.without(static_cast<int>(i))).status == LpStatus::Optimal) {
      expected = "No ration from these feeds fits: " + m.words[i] + ".";
      break;
    }
  EXPECT_EQ(s.reason, expected);
}

TEST(Suggest, NamesEnergyWhenOnlyEnergyCannotBeMet) {
  // 35 litres from maize silage and soybean meal: every need but energy fits.
  const auto feeds = priced({{"maize_silage", 22}, {"soybean_meal", 150}});
  // Energy must be the first row, in table order, whose removal lets this model solve.
  const Suggestion s = suggest(milkingCows(35), {{"maize_silage", 30}, {"soybean_meal", 3}}, {}, feeds);
  EXPECT_EQ(s.reason,
            "No ration from these feeds fits: these feeds cannot supply enough energy at this intake; add a grain, a "
            "richer forage or bypass fat.");
}

// Dry cows on silage, soybean meal and straw: meeting protein brings more
// energy than a dry cow should have. Leaving out protein, the energy
// ceiling or the forage floor would each let it solve; the reason names
// the first of them in the table's order.
TEST(Suggest, DryCowsNameTheFirstRowWhoseRemovalSolves) {
  // protein comes before energy_max and forage in needRows, so its words are the ones returned.
  const auto feeds = priced({{"maize_silage", 22}, {"soybean_meal", 150}, {"wheat_straw", 12}});
  const std::vector<Line> lines = {{"maize_silage", 25}, {"soybean_meal", 1}, {"wheat_straw", 1}};
  const SuggestModel m = suggestModel(dryFar(), lines, {}, feeds, evaluate(dryFar(), lines, feeds));
  std::vector<std::string> solvesWithout;
  for (std::size_t i = 0; i < m.words.size(); ++i)
    if (!m.words[i].empty() && solve(m.lp.without(static_cast<int>(i))).status == LpStatus::Optimal)
      solvesWithout.push_back(m.lp.rows[i].name);
  EXPECT_EQ(solvesWithout, (std::vector<std::string>{"protein", "energy_max", "forage"}));
  EXPECT_EQ(suggest(dryFar(), lines, {}, feeds).reason,
            "No ration from these feeds fits: these feeds cannot supply enough protein; add a protein cake or meal.");
}

// The second call's present ration is the first answer. It is refused because it meets energy,
// protein, calcium and phosphorus and re-solving saves under half a percent.
TEST(Suggest, ACheapestRationIsAlreadyAboutAsCheap) {
  const auto feeds = priced({{"maize_silage", 22}, {"wheat_straw", 12}, {"maize_grain", 77}, {"canola_meal", 110},
                             {"wheat_bran", 60}, {"limestone", 20}, {"dcp", 335}, {"salt", 30}});
  const std::vector<Line> start = {{"maize_silage", 30}, {"wheat_straw", 1}, {"maize_grain", 3},
                                   {"canola_meal", 3},   {"wheat_bran", 1.5}, {"limestone", 0.1},
                                   {"dcp", 0.05},        {"salt", 0.05}};
  const Suggestion first = suggest(milkingCows(), start, {}, feeds);
  ASSERT_TRUE(first.ok) << first.reason;
  // Steps: silage in 0.5 kg, minerals in 0.01 kg.
  for (const Line& l : first.lines) {
    const feed::Feed& f = *feeds.find(l.feed);
    // Only forage and mineral steps are checked, because none of these feeds is an additive or a
    // fat.
    const double step = f.forage ? 0.5 : f.kind == feed::Kind::Mineral ? 0.01 : 0.1;
    EXPECT_NEAR(l.kg / step, std::round(l.kg / step), 1e-6) << l.feed;
    EXPECT_GT(l.kg, 0);
  }
  EXPECT_LT(first.after->money.cost, first.before->money.cost);
  // Asked again from its own answer, nothing cheaper is left to find.
  const Suggestion again = suggest(milkingCows(), first.lines, {}, feeds);
  EXPECT_EQ(again.reason, "This ration is already about as cheap as these feeds and prices allow.");
}

// A 3-feed case: the solver's optimum is the cheapest point a fine grid
// finds, within one grid step of each feed's cost.
TEST(Suggest, OptimumMatchesABruteForceGrid) {
  // Every grid point is checked against the model's rows; with 0.05 steps up to 7 that is about
  // 140 values per feed.
  const auto feeds = priced({{"lucerne_hay", 40}, {"maize_silage", 22}, {"wheat_straw", 12}});
  const Group g = dryFar();
  const std::vector<Line> lines = {{"lucerne_hay", 4}, {"maize_silage", 15}, {"wheat_straw", 2}};
  const SuggestModel m = suggestModel(g, lines, {}, feeds, evaluate(g, lines, feeds));
  ASSERT_TRUE(m.refusal.empty());
  ASSERT_EQ(m.lp.vars.size(), 3u);
  const LpResult r = solve(m.lp);
  ASSERT_EQ(r.status, LpStatus::Optimal);
  ASSERT_TRUE(satisfies(m.lp, r.values));

  // Each forage's own cap, 70 % of the 9.9 kg the group eats, bounds the grid.
  const double step = 0.05;
  double best = 1e300;
  for (double a = 0; a <= 7; a += step)
    for (double b = 0; b <= 7; b += step)
      for (double c = 0; c <= 7; c += step) {
        const std::vector<double> x = {a, b, c};
        if (satisfies(m.lp, x)) best = std::min(best, costAt(m.lp, x));
      }
  ASSERT_LT(best, 1e300) << "the grid finds a feasible ration";
  double slack = 0;
  // The grid can miss the optimum by at most one step on each variable, so the allowed gap is the
  // sum of cost * step; e.g. costs of 50, 30 and 15 give 0.05 * 95 = 4.75.
  for (const LpVar& v : m.lp.vars) slack += v.cost * step;
  // Every grid point that passes is feasible, so the optimum can be no dearer than the grid's
  // best.
  EXPECT_LE(r.objective, best + 1e-9);
  EXPECT_LE(best - r.objective, slack);
}

// Any feasible ration costs at least the optimum: other corners of the same
// model, found by minimising random costs, never beat it.
TEST(Suggest, NeverDearerThanAFeasibleRationItCouldStartFrom) {
  const auto feeds = priced({{"maize_silage", 22}, {"wheat_straw", 12}, {"maize_grain", 77}, {"canola_meal", 110},
                             {"wheat_bran", 60}, {"cottonseed_cake_undec", 90}, {"limestone", 20}, {"dcp", 335},
                             {"salt", 30}});
  const std::vector<Line> lines = {{"maize_silage", 28}, {"wheat_straw", 1}, {"maize_grain", 2.5},
                                   {"wheat_bran", 1.5},  {"canola_meal", 2.5}, {"cottonseed_cake_undec", 1.5},
                                   {"limestone", 0.12},  {"dcp", 0.05},        {"salt", 0.05}};
  const SuggestModel m = suggestModel(milkingCows(), lines, {}, feeds, evaluate(milkingCows(), lines, feeds));
  const LpResult best = solve(m.lp);
  ASSERT_EQ(best.status, LpStatus::Optimal);
  // A fixed seed keeps the random costs the same on each run. Each cost vector leads solve to some
  // feasible point of the same region, and that point is judged by the original costs.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> price(0, 50);
  int checked = 0;
  for (int round = 0; round < 30; ++round) {
    LpModel other = m.lp;
    for (LpVar& v : other.vars) v.cost = price(rng);
    const LpResult corner = solve(other);
    if (corner.status != LpStatus::Optimal) continue;
    ASSERT_TRUE(satisfies(m.lp, corner.values));
    EXPECT_GE(costAt(m.lp, corner.values), best.objective - 1e-7);
    ++checked;
  }
  // Every round must solve: the region is the one best came from, and the drawn costs are never
  // negative.
  EXPECT_EQ(checked, 30);
}

// x and y must sum to exactly 2; x costs 1 and y costs 3, so all 2 go to x and the objective is 2.
// Adding x ≤ 1 and y ≤ 0 makes the sum unreachable. Without row 2 (y ≤ 0), x = 1 and y = 1 fit.
// Cost -1 on z above a floor has no bound.
TEST(LinearProgram, InfeasibleUnboundedAndEqualities) {
  LpModel m;
  const int row = m.addRow("sum", 2, 2);
  m.vars.push_back({"x", 1, {{row, 1}}});
  m.vars.push_back({"y", 3, {{row, 1}}});
  LpResult r = solve(m);
  ASSERT_EQ(r.status, LpStatus::Optimal);
  EXPECT_NEAR(r.objective, 2, 1e-9);
  EXPECT_NEAR(r.values[0], 2, 1e-9);

  LpModel bad = m;
  bad.vars[0].coef.push_back({bad.addRow("small", std::nullopt, 1), 1});
  bad.vars[1].coef.push_back({bad.addRow("none", std::nullopt, 0), 1});
  EXPECT_EQ(solve(bad).status, LpStatus::Infeasible);
  EXPECT_EQ(solve(bad.without(2)).status, LpStatus::Optimal);

  LpModel open;
  open.vars.push_back({"z", -1, {{open.addRow("floor", 1, std::nullopt), 1}}});
  EXPECT_EQ(solve(open).status, LpStatus::Unbounded);
}

}  // namespace
}  // namespace velmora::ration
