// The store's number rules as tables: units to grams, and the running
// average over sequences of movements.
#include <gtest/gtest.h>

#include <vector>

#include "core/feed_store/store_rules.h"

namespace velmora::feed_store {
namespace {

// Each row gives a typed quantity, unit and bag weight, and the grams gramsOf must return once qty
// × kg-per-unit is rounded to two decimals of a kilogram.
TEST(StoreRules, UnitsToKilograms) {
  struct Case {
    double qty;
    const char* unit;
    std::optional<double> bagKg;
    Grams grams;
  };
  // 12.345 kg rounds to 12.35, giving 12,350 g. 0.004 kg rounds to nothing. A bag needs a weight
  // above 0, and "sack" is not a known unit.
  for (const Case& c : std::vector<Case>{
           {3, "maund", {}, 120'000},
           {2, "tonne", {}, 2'000'000},
           {10, "bag", 50, 500'000},
           {1.5, "bag", 37.5, 56'250},
           {12.345, "kg", {}, 12'350},      // halves go up at two decimals
           {0.005, "kg", {}, 10},
           {0.004, "kg", {}, 0},            // rounds to nothing
           {1.001, "maund", {}, 40'040},
           {0.333, "tonne", {}, 333'000},
           {3, "bag", {}, 0},               // a bag without its weight
           {3, "bag", 0.0, 0},
           {0, "kg", {}, 0},
           {5, "sack", {}, 0},
       })
    EXPECT_EQ(gramsOf(c.qty, c.unit, c.bagKg), c.grams) << c.qty << " " << c.unit;
}

// gramsFromKg keeps the sign, and kgFromGrams divides by 10 and then by 100, so -120,000 g reads
// back as -120.0 kg.
TEST(StoreRules, StoredKilogramsRoundTrip) {
  EXPECT_EQ(gramsFromKg(-100.0), -100'000);
  EXPECT_EQ(gramsFromKg(0.07), 70);
  EXPECT_DOUBLE_EQ(kgFromGrams(1'258'660), 1258.66);
  EXPECT_DOUBLE_EQ(kgFromGrams(-120'000), -120.0);
}

// A movement in: grams and paise added; out: grams taken at the average.
struct Step {
  // '+' adds g and paid straight to the stock; '-' goes through takeOut.
  char dir;  // '+' in with money, '-' out
  Grams g;
  Cents paid = 0;
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
  Grams g;
  Cents value;
  std::optional<double> average;
  bool lastShort = false;
};

TEST(StoreRules, RunningAverageOverSequences) {
  for (const Sequence& s : std::vector<Sequence>{
           {"10 bags of 50 kg for Rs 40,000", {{'+', 500'000, 4'000'000}}, 500'000, 4'000'000, 80.0},
           {"then 600 kg fed out", {{'+', 500'000, 4'000'000}, {'-', 600'000}}, -100'000, 0, std::nullopt, true},
           {"fed out with nothing in store", {{'-', 25'000}}, -25'000, 0, std::nullopt, true},
           {"two prices average out",
            {{'+', 100'000, 1'000'000}, {'+', 300'000, 4'500'000}},
            400'000, 5'500'000, 137.5},
           {"a third out at the average, rounded to the paisa",
            {{'+', 300'000, 1'000'000}, {'-', 100'000}},
            200'000, 666'667, 33.33},
           {"the last kilograms take what value is left",
            {{'+', 300'000, 1'000'000}, {'-', 100'000}, {'-', 100'000}, {'-', 100'000}},
            0, 0, std::nullopt},
           {"buying after going short starts from the purchase",
            {{'-', 50'000}, {'+', 150'000, 300'000}},
            100'000, 300'000, 30.0},
           {"own crop adds kilograms without money",
            {{'+', 100'000, 1'000'000}, {'+', 100'000, 0}, {'-', 50'000}},
            150'000, 750'000, 50.0},
       }) {
    Stock st;
    bool lastShort = false;
    for (const Step& step : s.steps) {
      if (step.dir == '+') {
        // An in step clears the flag, so lastShort reflects only the final step.
        st = {st.g + step.g, st.value + step.paid};
        lastShort = false;
      } else {
        // Taking more than is held costs the whole value and leaves 0 paise with negative grams.
        // In the 600 kg case that leaves -100,000 g and 0 paise.
        const TakeOut t = takeOut(st, step.g);
        EXPECT_GE(t.cost, 0) << s.name;
        st = t.after;
        lastShort = t.shortfall;
      }
    }
    EXPECT_EQ(st.g, s.g) << s.name;
    EXPECT_EQ(st.value, s.value) << s.name;
    EXPECT_EQ(averagePerKg(st), s.average) << s.name;
    EXPECT_EQ(lastShort, s.lastShort) << s.name;
  }
}

TEST(StoreRules, TakingOutKeepsValueWhole) {
  // Whatever goes out, cost and what stays add up to what was there.
  const Stock s{700'000, 1'234'567};
  // Covers a small take, takes that round, a take of exactly all and a take of more than is held.
  for (Grams x : {10, 1'000, 123'450, 699'990, 700'000, 800'000}) {
    const TakeOut t = takeOut(s, x);
    EXPECT_EQ(t.cost + t.after.value, s.value) << x;
    EXPECT_EQ(t.after.g, s.g - x) << x;
    EXPECT_GE(t.after.value, 0) << x;
  }
  // 1,234,567 × 7,000 / 700,000 = 12,345.67 paise, half up to 12,346.
  EXPECT_EQ(valueAtAverage(s, 7'000), 12'346);  // 12,345.67 × 1/100, half up
  // Stock at or below zero grams has no average, so a counted gain is worth 0.
  EXPECT_EQ(valueAtAverage(Stock{-5'000, 0}, 7'000), 0);
}

}  // namespace
}  // namespace velmora::feed_store
