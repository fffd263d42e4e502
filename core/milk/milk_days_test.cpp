// GET /api/milk/days: one row per day of the span, whatever the records
// hold, with the litres of each slot's record and the animals milked.
#include <gtest/gtest.h>

#include "core/milk/milk_test_farm.h"
#include "core/util/dates.h"

namespace velmora::milk {
namespace {

using testing::kCowA;
using testing::kCowB;
using testing::MilkFarm;

// One row of a PUT /api/milk/records body; the slot is animal, date and session.
json row(const std::string& date, const std::string& animal, const std::string& session, double litres) {
  return json{{"animal_id", animal}, {"date", date}, {"session", session}, {"litres", litres}};
}

// A day of the answer as the test expects it.
json day(const std::string& date, double litres, int animals) {
  // `animals` counts the distinct animals milked that day, not the milkings.
  return json{{"date", date}, {"litres", litres}, {"animals", animals}};
}

// Each case saves rows through the route, inserts raw rows, then checks the whole answer of GET
// /api/milk/days for its query.
struct Case {
  std::string name;
  std::vector<json> saved;                     // rows saved through PUT /api/milk/records
  // An empty farm id is swapped for the test farm's id before the insert. Raw rows allow what the
  // route refuses, such as a second row in one slot or a bad date.
  std::vector<db::Params> stored;    // rows put straight into the table: id, farm, animal, date, session, litres, created_at
  std::string query;
  json days;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      {"a cow milked twice a day counts once among the animals",
       {row("2025-12-10", kCowA, "morning", 5.25), row("2025-12-10", kCowA, "evening", 4.5)},
       {},
       "since=2025-12-10&until=2025-12-10",
       json::array({day("2025-12-10", 9.75, 1)})},
      {"days with no milk are there with 0, oldest first",
       {row("2025-12-08", kCowA, "morning", 6), row("2025-12-10", kCowB, "evening", 3)},
       {},
       "since=2025-12-07&until=2025-12-11",
       json::array({day("2025-12-07", 0, 0), day("2025-12-08", 6, 1), day("2025-12-09", 0, 0), day("2025-12-10", 3, 1),
                    day("2025-12-11", 0, 0)})},
      {"a span without any record",
       {},
       {},
       "since=2025-12-12&until=2025-12-13",
       json::array({day("2025-12-12", 0, 0), day("2025-12-13", 0, 0)})},
      {"two cows over three milkings; records outside the span left out",
       {row("2025-12-11", kCowA, "morning", 3), row("2025-12-11", kCowA, "afternoon", 2.1),
        row("2025-12-11", kCowB, "evening", 4.4), row("2025-12-10", kCowB, "morning", 50),
        row("2025-12-12", kCowB, "morning", 50)},
       {},
       "since=2025-12-11&until=2025-12-11",
       json::array({day("2025-12-11", 9.5, 2)})},
      {"tenths add up exactly",
       {row("2025-12-12", kCowA, "morning", 0.1), row("2025-12-12", kCowA, "afternoon", 0.1),
        row("2025-12-12", kCowA, "evening", 0.1)},
       {},
       "since=2025-12-12&until=2025-12-12",
       json::array({day("2025-12-12", 0.3, 1)})},
      {"two rows in one slot from a sync: only the older counts",
       {},
       {{"r2", "", kCowA, "2025-12-12", "morning", 9.0, "2025-12-12T06:00:00.000Z"},
        {"r1", "", kCowA, "2025-12-12", "morning", 7.0, "2025-12-12T05:00:00.000Z"}},
       "since=2025-12-12&until=2025-12-12",
       json::array({day("2025-12-12", 7, 1)})},
      {"another farm's milk and a date that is not a day are left out",
       {row("2025-12-12", kCowB, "evening", 2)},
       {{"x1", "other-farm", kCowA, "2025-12-12", "morning", 40.0, "2025-12-12T05:00:00.000Z"},
        {"x2", "", kCowA, "2025-12-12x", "morning", 40.0, "2025-12-12T05:00:00.000Z"}},
       "since=2025-12-12&until=2025-12-13",
       json::array({day("2025-12-12", 2, 1), day("2025-12-13", 0, 0)})},
  };
  // Built once and shared by every run of the test.
  return all;
}

TEST(MilkDays, LitresAndAnimalsOfEachDay) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    MilkFarm f;
    // The saved rows go through the route's checks and rounding; any refusal stops the case.
    if (!c.saved.empty()) ASSERT_EQ(f.t.call("PUT", "/api/milk/records", json{{"rows", c.saved}}).status, 200);
    for (auto s : c.stored) {
      // Parameter 1 is the farm id.
      if (std::get<std::string>(s[1].get()).empty()) s[1] = f.farmId;
      f.exec("INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             s);
    }
    // The route is called with exactly the query of the case.
    const auto a = f.t.call("GET", "/api/milk/days?" + c.query);
    ASSERT_EQ(a.status, 200) << a.body.dump();
    // The body must match exactly: one entry per day of the span, oldest first, with days that
    // have no milk included as 0.
    EXPECT_EQ(a.body, (json{{"days", c.days}}));
  }
}

// The answer is one row per day however many records a day holds, so a
// large farm's week is never cut short.
TEST(MilkDays, ManyRecordsStillOneRowPerDay) {
  MilkFarm f;
  // Inserts 6000 rows. i / 1000 gives the day offset 0 to 5 and i % 1000 the cow, so each of the
  // six days holds 1000 cows at 2.5 L, which is 2500 L.
  f.exec(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
      "INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
      "SELECT 'm' || i, ?, 'cow-' || (i % 1000), date('2025-12-07', '+' || (i / 1000) || ' days'), 'morning', 2.5, "
      "'2025-12-01T00:00:00.000Z' FROM n",
      {f.farmId});
  // Spans seven days, the last of which has no rows.
  const json days = f.t.call("GET", "/api/milk/days?since=2025-12-07&until=2025-12-13").body["days"];
  ASSERT_EQ(days.size(), 7u);
  // Each full day is one row with every cow counted, not cut off at some page size.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(days[i], day(addDays("2025-12-07", i), 2500, 1000)) << i;
  EXPECT_EQ(days[6], day("2025-12-13", 0, 0));
}

TEST(MilkDays, RefusesASpanItCannotAnswer) {
  MilkFarm f;
  // Missing, impossible or non-date days all share this one answer.
  const json choose{{"error", "Choose a day."}, {"code", "invalid_request"}};
  struct Bad {
    std::string query;
    json body;
  };
  // 2025-02-30 is not a real day and is refused like a missing one. 2024-12-01 to 2025-12-02 is
  // 367 days counting both ends, one more than allowed.
  for (const Bad& b : std::vector<Bad>{
           {"", choose},
           {"since=2025-12-01", choose},
           {"until=2025-12-01", choose},
           {"since=2025-02-30&until=2025-03-01", choose},
           {"since=2025-12-01&until=tomorrow", choose},
           {"since=2025-12-10&until=2025-12-09",
            {{"error", "The start date is after the end date."}, {"code", "invalid_request"}}},
           {"since=2024-12-01&until=2025-12-02", {{"error", "Choose at most 366 days."}, {"code", "invalid_request"}}},
       }) {
    // Every bad query answers 400 with exactly the expected body.
    const auto a = f.t.call("GET", "/api/milk/days?" + b.query);
    EXPECT_EQ(a.status, 400) << b.query;
    EXPECT_EQ(a.body, b.body) << b.query;
  }
  // No 29 February falls between these dates, so the span is 365 days.
  EXPECT_EQ(f.t.call("GET", "/api/milk/days?since=2024-12-01&until=2025-11-30").body["days"].size(), 365u);
  // The span takes in 2024-02-29 and so reaches the limit of 366 days, which is still accepted.
  EXPECT_EQ(f.t.call("GET", "/api/milk/days?since=2023-12-01&until=2024-11-30").body["days"].size(), 366u)
      << "a leap year's 366 days";
}

}  // namespace
}  // namespace velmora::milk
