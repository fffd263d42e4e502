// A group's batch, whether a feeding went as planned, and the intake.
#include <gtest/gtest.h>

#include "core/tmr/batch.h"

namespace velmora::tmr {
namespace {

// Makes every key a grain feed with the given dry matter percentage.
feed::FeedList listWith(std::initializer_list<std::pair<const char*, double>> dm) {
  std::vector<feed::FarmRow> rows;
  for (auto [key, pct] : dm) {
    feed::FarmRow r{key};
    r.custom = json{{"name", key}, {"kind", "grain"}, {"dm", pct}};
    rows.push_back(r);
  }
  return feed::FeedList(rows);
}

TEST(TmrBatch, FortyHeadWithThreePerCentExtra) {
  const auto feeds = listWith({{"silage_x", 35}, {"grain_x", 88}, {"salt_x", 99}});
  // none_x has 0 kg and gets no row. The factor is 40 × 1.03 = 41.2, so 28 kg of silage becomes
  // 1153.6 and 0.05 kg of salt becomes 2.06.
  const Batch b = batchFor({{"silage_x", 28}, {"grain_x", 2.5}, {"salt_x", 0.05}, {"none_x", 0}}, feeds, 40, 3);
  ASSERT_EQ(b.rows.size(), 3u);
  EXPECT_DOUBLE_EQ(b.rows[0].kg, 1153.6);
  EXPECT_DOUBLE_EQ(b.rows[1].kg, 103.0);
  EXPECT_DOUBLE_EQ(b.rows[2].kg, 2.06);
  EXPECT_DOUBLE_EQ(b.totalKg, 1258.66);
  // (1153.6 × 35 + 103 × 88 + 2.06 × 99) / 1258.66
  EXPECT_DOUBLE_EQ(b.dmPct, 39.44);
  // With 0 head the factor is 0, but a line above 0 kg still makes a row, of 0 kg.
  EXPECT_TRUE(batchFor({{"silage_x", 28}}, feeds, 0, 3).rows[0].kg == 0);
  // A feed missing from the list adds no dry matter.
  EXPECT_DOUBLE_EQ(batchFor({{"missing", 10}}, feeds, 1, 0).dmPct, 0);
}

TEST(TmrBatch, AsPlannedWithinFiveHundredthsOfAKilogram) {
  const std::vector<FedLine> plan{{"a", 1153.6}, {"b", 103}};
  struct Case {
    std::vector<FedLine> fed;
    bool planned;
  };
  // The plan is a at 1153.6 and b at 103. Amounts within 0.05 either way match, a missing or extra
  // feed fails, and an extra feed at 0 kg is ignored.
  for (const Case& c : std::vector<Case>{
           {{{"a", 1153.64}, {"b", 103}}, true},
           {{{"a", 1153.66}, {"b", 103}}, false},
           {{{"a", 1153.55}, {"b", 102.95}}, true},
           {{{"a", 1153.6}}, false},
           {{{"a", 1153.6}, {"b", 103}, {"c", 1}}, false},
           {{{"a", 1153.6}, {"b", 103}, {"c", 0}}, true},
       })
    EXPECT_EQ(asPlanned(plan, c.fed), c.planned) << c.fed.size();
}

TEST(TmrBatch, IntakeOfAFeeding) {
  // 1258 − 58 = 1200 kg eaten over 40 head is 30 kg each, and 45% of that is 13.5 kg of dry
  // matter.
  auto in = intakeOf(1258, 58, 40, 45);
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(in->asFed, 30.0);
  EXPECT_DOUBLE_EQ(*in->dm, 13.5);
  EXPECT_FALSE(intakeOf(0, std::nullopt, 40, 45));
  EXPECT_FALSE(intakeOf(100, std::nullopt, 0, 45));
  // With a dry matter percentage of 0, only the as-fed intake is given.
  EXPECT_FALSE(intakeOf(100, std::nullopt, 4, 0)->dm);
  EXPECT_DOUBLE_EQ(intakeOf(100, 500, 4, 50)->asFed, 0);  // more left than fed
}

}  // namespace
}  // namespace velmora::tmr
