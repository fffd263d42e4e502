// The milk a day balance offers as thrown away comes from the same
// withdrawal as the "do not add to tank" warnings, whatever set it.
#include <gtest/gtest.h>

#include "core/milk/milk_test_farm.h"

namespace velmora::milk {
namespace {

using namespace velmora::milk::testing;

constexpr const char* kDay = "2025-12-12";  // the day whose milk is weighed (farm in Asia/Karachi)

// cow points at a fixture cow id; the loop below turns kCowA into tag C001 and any other cow into
// C002.
struct Treatment {
  const std::string* cow;
  json fields;  // date, admin_time, milk_withdrawal_days, withdrawal_end_date …
};

// litres and animals are the expected suggestedDiscard, and withdrawals is the expected list of
// held milkings.
struct Case {
  const char* name;
  std::vector<Treatment> treatments;
  double litres;  // suggested discard
  int animals;
  json withdrawals;  // what the milk screen is told of the day
};

// Cow A gives 10, 11 and 12 L in the morning, afternoon and evening of the
// day; cow B 5, 6 and 7 L; cow C 20 L in the morning.
void milkTheDay(MilkFarm& f) {
  // The day totals 71 L: cow A gives 33, cow B 18 and cow C 20. Cow C is never treated, so its
  // milk never appears in a discard.
  json rows = json::array();
  const std::pair<const std::string*, std::vector<double>> given[] = {{&kCowA, {10, 11, 12}}, {&kCowB, {5, 6, 7}}};
  const char* sessions[] = {"morning", "afternoon", "evening"};
  for (const auto& [cow, litres] : given)
    for (int i = 0; i < 3; ++i)
      rows.push_back({{"animal_id", *cow}, {"date", kDay}, {"session", sessions[i]}, {"litres", litres[i]}});
  rows.push_back({{"animal_id", kCowC}, {"date", kDay}, {"session", "morning"}, {"litres", 20}});
  auto a = f.t.call("PUT", "/api/milk/records", json{{"rows", rows}});
  ASSERT_EQ(a.status, 200) << a.body.dump();
}

// One expected entry: the sessions of the day that are withheld, and the date and time of the
// first safe milking.
json held(const std::string& cow, std::vector<std::string> sessions, const char* until, const char* time) {
  return {{"animal_id", cow}, {"sessions", sessions}, {"until", until}, {"until_time", time}};
}

// Every session, listed in the same order the expected entries use.
const std::vector<std::string> kAll{"afternoon", "evening", "morning"};

TEST(WithheldMilk, FollowsTheWithdrawalWhateverSetIt) {
  // Expected discards are worked from the milk above. All of cow A's day is 10 + 11 + 12 = 33 L,
  // and both cows together give 33 + 18 = 51. Cow A's morning and afternoon alone are 21. Cow B's
  // afternoon and evening give 6 + 7 = 13.
  const Case cases[] = {
      {"milk days only: treated the day before with 4 days",
       {{&kCowA, {{"date", "2025-12-11"}, {"milk_withdrawal_days", 4}}}},
       33, 1, json::array({held(kCowA, kAll, "2025-12-15", "06:00")})},
      {"end date only, ending the next day: the whole day",
       {{&kCowA, {{"date", "2025-12-10"}, {"withdrawal_end_date", "2025-12-13"}}}},
       33, 1, json::array({held(kCowA, kAll, "2025-12-13", "06:00")})},
      {"end date only, ending that day: its 06:00 milking is the first safe one",
       {{&kCowA, {{"date", "2025-12-10"}, {"withdrawal_end_date", kDay}}}}, 0, 0, json::array()},
      {"days and an end date: the days set the withdrawal, as in the warnings",
       {{&kCowA, {{"date", "2025-12-11"}, {"milk_withdrawal_days", 1}, {"withdrawal_end_date", "2025-12-20"}}}},
       0, 0, json::array()},
      {"two overlapping treatments of one cow, and a second cow",
       {{&kCowA, {{"date", "2025-12-10"}, {"milk_withdrawal_days", 3}}},
        {&kCowA, {{"date", "2025-12-11"}, {"milk_withdrawal_days", 1}}},
        {&kCowB, {{"date", kDay}, {"milk_withdrawal_days", 2}}}},
       51, 2,
       json::array({held(kCowA, kAll, "2025-12-13", "06:00"), held(kCowB, kAll, "2025-12-14", "06:00")})},
      {"the first safe milking inside the day: the evening's milk may be sold",
       {{&kCowA, {{"date", "2025-12-10"}, {"admin_time", "15:00"}, {"milk_withdrawal_days", 2}}}},
       21, 1, json::array({held(kCowA, {"afternoon", "morning"}, kDay, "22:00")})},
      {"treated at 10:00 on the day: the morning's milk was drawn before the drug",
       {{&kCowB, {{"date", kDay}, {"admin_time", "10:00"}, {"milk_withdrawal_days", 2}}}},
       13, 1, json::array({held(kCowB, {"afternoon", "evening"}, "2025-12-14", "14:00")})},
      {"a withdrawal long over", {{&kCowA, {{"date", "2025-12-01"}, {"milk_withdrawal_days", 3}}}}, 0, 0,
       json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new farm for each case keeps one case's treatments out of the next.
    MilkFarm f;
    milkTheDay(f);
    for (const Treatment& t : c.treatments) {
      json body = t.fields;
      body["category"] = "treatment";
      body["animal_tag"] = *t.cow == kCowA ? "C001" : "C002";
      body["event_type"] = "mastitis";
      body["drug"] = "Penstrep";
      auto a = f.t.call("POST", "/api/health-record", body);
      ASSERT_EQ(a.status, 200) << a.body.dump();
    }
    auto b = f.t.call("GET", std::string("/api/milk/balance?day=") + kDay);
    ASSERT_EQ(b.status, 200) << b.body.dump();
    // Withdrawal never changes production: 33 + 18 + 20 = 71.
    EXPECT_EQ(b.body["produced"], 71);
    EXPECT_EQ(b.body["suggestedDiscard"], (json{{"litres", c.litres}, {"animals", c.animals}}));
    EXPECT_EQ(b.body["withdrawals"], c.withdrawals);
  }
}

}  // namespace
}  // namespace velmora::milk
