/*
 * Table tests of the sale pricing rules. Each Case pairs a milk test with the rate, SNF and TS
 * expected from one card, or with no rate when the card must refuse the test. expectCases prices
 * every case against the card and tags each failure with the case's text.
 */
#include "core/milk/sale_pricing.h"

#include <gtest/gtest.h>

namespace velmora::milk {
namespace {

// Standards and per-point rates that are left out stay empty, so a fat_snf card can be built with
// some of them missing.
RateCard cardOf(const char* basis, double base, double ts = 13, std::optional<double> fat = {},
                std::optional<double> snf = {}, std::optional<double> fatRate = {}, std::optional<double> snfRate = {}) {
  RateCard c;
  c.basis = basis;
  c.baseRate = base;
  c.standardTs = ts;
  c.standardFat = fat;
  c.standardSnf = snf;
  c.fatRate = fatRate;
  c.snfRate = snfRate;
  return c;
}

struct Case {
  const char* what;
  MilkTest test;
  std::optional<double> rate;    // none: refused
  std::optional<double> snf, ts;  // as worked out
};

void expectCases(const RateCard& card, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto priced = priceByCard(card, c.test);
    // A refusal must carry exactly the message priceByCard returns; std::get throws if a Priced
    // came back instead.
    if (!c.rate) {
      EXPECT_EQ(std::get<std::string>(priced),
                "This buyer pays on fat and SNF: enter the fat and the SNF (or the lactometer reading).")
          << c.what;
      continue;
    }
    // ASSERT returns from expectCases, so the cases after a wrong kind of answer are not checked.
    ASSERT_TRUE(std::holds_alternative<Priced>(priced)) << c.what;
    const Priced& p = std::get<Priced>(priced);
    EXPECT_DOUBLE_EQ(p.rate, *c.rate) << c.what;
    // SNF and TS are compared exactly, not within a tolerance, so the expected values must be the
    // two-decimal results the pricing rounds to.
    EXPECT_EQ(p.solids.snf, c.snf) << c.what;
    EXPECT_EQ(p.solids.ts, c.ts) << c.what;
  }
}

TEST(SalePricing, FlatPricePerLitre) {
  expectCases(cardOf("litre", 152.5), {
      {"no test needed", {}, 152.5, std::nullopt, std::nullopt},
      {"a test does not change the price", {4.0, 8.5, std::nullopt}, 152.5, 8.5, 12.5},
      {"SNF from the lactometer is still worked out", {4.0, std::nullopt, 28}, 152.5, 8.6, 12.6},
  });
}

TEST(SalePricing, TotalSolidsAgainstAStandard) {
  // Worked example: 200 × 14.3 / 13 = 220. In the lactometer case, SNF is 0.25 × 28 + 0.22 × 4.0 +
  // 0.72 = 8.6, TS is 12.6, and 200 × 12.6 / 13 = 193.846 rounds to 193.85.
  expectCases(cardOf("ts", 200, 13), {
      {"base 200 at 13%, milk at 14.3%", {4.3, 10.0, std::nullopt}, 220.0, 10.0, 14.3},
      {"at the standard", {4.5, 8.5, std::nullopt}, 200.0, 8.5, 13.0},
      {"lactometer 28 with fat 4.0 gives SNF 8.60", {4.0, std::nullopt, 28}, 193.85, 8.6, 12.6},
      // SNF 8.359 rounds to 8.36 before TS (12.06) and the rate (185.538):
      // rounded only at the end it would be 185.52.
      {"each step rounds", {3.7, std::nullopt, 27.3}, 185.54, 8.36, 12.06},
      {"a typed SNF wins over the lactometer", {4.0, 9.0, 28}, 200.0, 9.0, 13.0},
      {"fat without SNF or lactometer", {4.0, std::nullopt, std::nullopt}, std::nullopt, {}, {}},
      {"lactometer without fat", {std::nullopt, std::nullopt, 28}, std::nullopt, {}, {}},
      {"nothing", {}, std::nullopt, {}, {}},
  });
  // A standard of 12.5 gives a third decimal to round: 200 × 12.6 / 12.5 = 201.6.
  expectCases(cardOf("ts", 190, 12.5), {{"other standard", {4.1, 8.45, std::nullopt}, 190.76, 8.45, 12.55}});
}

TEST(SalePricing, FatAndSnfPointsAgainstStandards) {
  // Base 180 at fat 4.0 and SNF 8.5, with 10 per fat point and 5 per SNF point. Fat 3.5 and SNF
  // 8.0 give 180 − 5 − 2.5 = 172.5; fat 4.6 and SNF 8.9 give 180 + 6 + 2 = 188.
  RateCard card = cardOf("fat_snf", 180, 13, 4.0, 8.5, 10, 5);
  expectCases(card, {
      {"below both standards", {3.5, 8.0, std::nullopt}, 172.5, 8.0, 11.5},
      {"above both", {4.6, 8.9, std::nullopt}, 188.0, 8.9, 13.5},
      {"from the lactometer", {4.0, std::nullopt, 28}, 180.5, 8.6, 12.6},
      {"needs both", {3.5, std::nullopt, std::nullopt}, std::nullopt, {}, {}},
  });
  // 10 + (2 − 6) × 10 + (8 − 9) × 5 = −35, which the pricing clamps to 0.
  expectCases(cardOf("fat_snf", 10, 13, 6.0, 9.0, 10, 5), {{"never below zero", {2.0, 8.0, std::nullopt}, 0.0, 8.0, 10.0}});
  // With no SNF standard and no SNF rate, only fat counts: 180 + (4.25 − 4.0) × 10 = 182.5, and TS
  // is 4.25 + 7.0 = 11.25.
  expectCases(cardOf("fat_snf", 180, 13, 4.0, std::nullopt, 10, std::nullopt),
              {{"a missing standard is the reading, a missing rate nothing", {4.25, 7.0, std::nullopt}, 182.5, 7.0, 11.25}});
}

TEST(SalePricing, RoundingAndCycles) {
  // 172.505 has a half in the third decimal and rounds up to 172.51; 0.004 rounds down to 0.
  EXPECT_DOUBLE_EQ(priceRound(172.505), 172.51);
  EXPECT_DOUBLE_EQ(priceRound(1.005), 1.01) << "a half written in binary just below it still rounds up";
  EXPECT_DOUBLE_EQ(priceRound(0.004), 0.0);
  EXPECT_DOUBLE_EQ(snfFromLactometer(28, 4.0), 8.6);
  EXPECT_EQ(cycleDays("weekly"), 7);
  EXPECT_EQ(cycleDays("fortnightly"), 15);
  EXPECT_EQ(cycleDays("monthly"), 30);
}

}  // namespace
}  // namespace velmora::milk
