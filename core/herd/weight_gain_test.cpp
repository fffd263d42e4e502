#include "core/herd/weight_gain.h"

#include <gtest/gtest.h>

#include "core/herd/herd_test_farm.h"

namespace velmora::herd {
namespace {

TEST(WeightGain, GramsPerDayBetweenTwoWeights) {
  struct Case {
    const char *older, *newer;
    double olderKg, newerKg;
    std::optional<long long> grams;
  } cases[] = {
      {"2025-11-01", "2025-11-11", 300, 305, 500},
      {"2025-11-01", "2025-11-03", 300, 298.5, -750},
      {"2025-11-01", "2025-11-04", 300, 301, 333},      // 333.3 rounds down
      {"2025-11-01", "2025-11-05", 300, 300.1, 25},     // 0.1 kg over 4 days
      {"2025-02-27", "2025-03-01", 100, 101, 500},      // across the end of February
      {"2025-11-01", "2025-11-01", 300, 310, std::nullopt},  // same date: no days to divide by
      {"2025-11-01", "2025-11-01", 300, 300, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dailyGainGrams(c.older, c.olderKg, c.newer, c.newerKg), c.grams) << c.older << " " << c.newer;
}

TEST(WeightGain, TheWeightListCarriesItsGains) {
  testing::HerdFarm f;
  const std::string id = f.add({{"tag_id", "G1"}, {"sex", "male"}, {"life_stage", "steer"}});
  for (auto [date, kg] : {std::pair{"2025-12-01", 200.0}, {"2025-12-11", 210.0}, {"2025-12-11", 211.0}})
    f.write([&](AnimalService& s) {
      f.t.clock.advance(1000);  // later rows are newer on the same date
      return s.weigh(f.owner, readWeight({{"animal_id", id}, {"date", date}, {"kg", kg}}));
    });
  const json ws = f.write([&](AnimalService& s) { return s.weights(f.farmId, id); });
  ASSERT_EQ(ws.size(), 3u);
  EXPECT_EQ(ws[0]["kg"], 211.0);
  EXPECT_EQ(ws[0]["gain_g_per_day"], nullptr);  // same date as the next older
  EXPECT_EQ(ws[1]["gain_g_per_day"], 1000);
  EXPECT_EQ(ws[2]["gain_g_per_day"], nullptr);  // the first weight
  EXPECT_EQ(ws[1]["method"], "scale");
}

}  // namespace
}  // namespace velmora::herd
