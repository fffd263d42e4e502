// The milk rules as one table: each case runs its calls on a fresh farm,
// then compares what is stored.
#include <gtest/gtest.h>

#include <functional>

#include "core/milk/milk_test_farm.h"

namespace velmora::milk {
namespace {

using testing::kCowA;
using testing::kCowB;
using testing::kCowC;
using testing::MilkFarm;

// Every row defaults to this date; 2025-12-14, tomorrow, is the latest date the save takes.
constexpr const char* kDay = "2025-12-12";  // yesterday on the test clock
// The save's answer for a row it rejects as incomplete, out of range or rounding to nothing.
const json kIncomplete{{"error", "Some lines are not complete. Check them and try again."}, {"code", "invalid_request"}};
json refused(const char* code, const char* message) { return json{{"error", message}, {"code", code}}; }

// The extra keys are merged over the defaults, so a case can change session, date or id, add
// fat_pct, or set a key to null.
json row(const std::string& animal, json litres, json extra = json::object()) {
  json r{{"animal_id", animal}, {"date", kDay}, {"session", "morning"}, {"litres", litres}};
  r.update(extra);
  return r;
}
json rows(std::initializer_list<json> list) { return json{{"rows", json(list)}}; }
// The save's success answer: rows newly inserted and rows that overwrote an existing slot.
json saved(int added, int replaced) { return json{{"ok", true}, {"added", added}, {"replaced", replaced}}; }

struct Step {
  std::string method, url;
  json body;
  int status;
  // The status is always compared, whatever `expect` holds.
  json expect;  // every key given must match the answer; null checks nothing
};
Step put(json body, int status, json expect) { return {"PUT", "/api/milk/records", std::move(body), status, std::move(expect)}; }

// 100 L on the day from three cows.
std::vector<Step> hundredLitres() {
  // 40 + 35 + 25 = 100 L, all in the morning slot of kDay.
  return {put(rows({row(kCowA, 40), row(kCowB, 35), row(kCowC, 25)}), 200, saved(3, 0))};
}
// Books a milk sale of the day at rate 100 with a fixed request key; each case has a fresh farm,
// so the key never repeats.
Step sell(double litres) {
  return {"POST", "/api/finance/entries",
          json{{"action", "milk_sale"}, {"litres", litres}, {"rate", 100}, {"paid", "cash"}, {"date", kDay},
               {"key", "22222222-2222-4222-8222-000000000001"}},
          200, nullptr};
}
Step use(double calves, double home, double discarded, int status, json expect) {
  // home_l is sent as text (std::to_string gives "3.000000"), so the balance route must take
  // numbers written as strings.
  return {"PUT", "/api/milk/balance",
          json{{"day", kDay}, {"calves_l", calves}, {"home_l", std::to_string(home)}, {"discarded_l", discarded}},
          status, std::move(expect)};
}
// Runs a's steps before b's, for example the 100 L save before the sale and the balance.
std::vector<Step> join(std::vector<Step> a, std::vector<Step> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  std::string name;
  std::function<void(MilkFarm&)> setup;
  std::vector<Step> steps;
  // An SQL query run after the last step; its rows must equal `stored`.
  std::string query;  // over the stored records after the steps
  json stored;
};

// Ordered by animal so rows compare in a steady order.
const std::string kLitres = "SELECT animal_id, session, volume_liters, fat_pct FROM milk_records ORDER BY animal_id";

// The first cases exercise the save. 60 L is accepted and 60.01 refused; "0.004" rounds to nothing
// and is refused; "9.555" is stored as 9.56. A repeated slot or id in one list refuses the whole
// list, so nothing is stored. A repeated id on the same slot writes nothing, but on another slot
// it answers 409.
const std::vector<Case>& cases() {
  // The balance cases: 100 produced, 80 sold and 18 used leaves 2 L, 2.0 %, band ok; 85 sold gives
  // -3 L, band watch; nothing used leaves 100 L, band high. A day with no records gives band none
  // and shrinkPct null. The day's use row saves "1.005" as 1.01 and trims the note, and a body
  // without discarded_l is refused.
  static const std::vector<Case> all{
      {"a second save of a slot replaces its litres", nullptr,
       {put(rows({row(kCowA, 9.5)}), 200, saved(1, 0)), put(rows({row(kCowA, "10")}), 200, saved(0, 1))},
       kLitres,
       json::array({{{"animal_id", kCowA}, {"session", "morning"}, {"volume_liters", 10}, {"fat_pct", nullptr}}})},
      {"a save without fat keeps the stored fat", nullptr,
       {put(rows({row(kCowA, 9, {{"fat_pct", 4.1}})}), 200, saved(1, 0)),
        put(rows({row(kCowA, 9.5)}), 200, saved(0, 1))},
       kLitres,
       json::array({{{"animal_id", kCowA}, {"session", "morning"}, {"volume_liters", 9.5}, {"fat_pct", 4.1}}})},
      {"60 L is accepted", nullptr, {put(rows({row(kCowA, 60)}), 200, saved(1, 0))}, "SELECT volume_liters FROM milk_records",
       json::array({{{"volume_liters", 60}}})},
      {"60.01 L is refused", nullptr, {put(rows({row(kCowA, 60.01)}), 400, kIncomplete)}, kLitres, json::array()},
      {"0.004 L rounds to nothing and is refused", nullptr, {put(rows({row(kCowA, "0.004")}), 400, kIncomplete)}, kLitres,
       json::array()},
      {"litres are stored to hundredths, halves upward", nullptr, {put(rows({row(kCowA, "9.555")}), 200, saved(1, 0))},
       "SELECT volume_liters FROM milk_records", json::array({{{"volume_liters", 9.56}}})},
      {"the same slot twice refuses the whole list", nullptr,
       {put(rows({row(kCowA, 5), row(kCowB, 6), row(kCowA, 7, {{"session", nullptr}})}), 400,
            refused("invalid_request", "The same animal and milking is listed twice."))},
       kLitres, json::array()},
      {"the same id twice refuses the whole list", nullptr,
       {put(rows({row(kCowA, 5, {{"id", "11111111-1111-4111-8111-111111111111"}}),
                  row(kCowB, 6, {{"id", "11111111-1111-4111-8111-111111111111"}})}),
            400, refused("invalid_request", "The same record id is listed twice."))},
       kLitres, json::array()},
      {"a NULL milking in the database is replaced by a morning save",
       [](MilkFarm& f) {
         // The stored slot has a NULL session. The morning save replaces its litres (replaced 1),
         // and the row keeps its NULL session, as the expected row shows.
         f.exec("INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
                "VALUES ('r1', ?, ?, ?, NULL, 8, '2025-12-12T05:00:00.000Z')",
                {f.farmId, kCowA, kDay});
       },
       {put(rows({row(kCowA, 9)}), 200, saved(0, 1))}, kLitres,
       json::array({{{"animal_id", kCowA}, {"session", nullptr}, {"volume_liters", 9}, {"fat_pct", nullptr}}})},
      {"a replay by id writes nothing; the id elsewhere is a conflict", nullptr,
       {put(rows({row(kCowA, 5, {{"id", "11111111-1111-4111-8111-111111111111"}})}), 200, saved(1, 0)),
        put(rows({row(kCowA, 6, {{"id", "11111111-1111-4111-8111-111111111111"}})}), 200, saved(0, 0)),
        put(rows({row(kCowB, 6, {{"id", "11111111-1111-4111-8111-111111111111"}})}), 409,
            refused("id_conflict", "This record id is already used."))},
       kLitres,
       json::array({{{"animal_id", kCowA}, {"session", "morning"}, {"volume_liters", 5}, {"fat_pct", nullptr}}})},
      {"a date after tomorrow is refused; tomorrow is taken", nullptr,
       {put(rows({row(kCowA, 5, {{"date", "2025-12-15"}})}), 400,
            refused("invalid_request", "A date is in the future.")),
        put(rows({row(kCowA, 5, {{"date", "2025-12-14"}})}), 200, saved(1, 0))},
       "SELECT date FROM milk_records", json::array({{{"date", "2025-12-14"}}})},
      {"an animal of no farm here is refused", nullptr,
       {put(rows({row(kCowA, 5), row("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee", 5)}), 400,
            refused("invalid_request", "An animal is not on your farm."))},
       kLitres, json::array()},
      {"the photo's save needs the milking named", nullptr,
       {{"POST", "/api/milk/save", rows({row(kCowA, 5, {{"session", nullptr}})}), 400, kIncomplete},
        {"POST", "/api/milk/save", rows({row(kCowA, 5, {{"session", "evening"}, {"fat_pct", 4}})}), 200, saved(1, 0)}},
       kLitres,
       json::array({{{"animal_id", kCowA}, {"session", "evening"}, {"volume_liters", 5}, {"fat_pct", nullptr}}})},
      {"balance: 100 produced, 80 sold, 18 used is 2 L, 2.0 %, ok", nullptr,
       join(hundredLitres(), {sell(80), use(5, 3, 10, 200,
                                           {{"produced", 100}, {"sold", 80}, {"shrink", 2}, {"shrinkPct", 2.0},
                                            {"band", "ok"}, {"saved", true}, {"calves", 5}, {"home", 3}})}),
       "SELECT COUNT(*) AS n FROM milk_records", json::array({{{"n", 3}}})},
      {"balance: 85 sold gives -3 L, -3.0 %, watch", nullptr,
       join(hundredLitres(),
            {sell(85), use(5, 3, 10, 200, {{"shrink", -3}, {"shrinkPct", -3.0}, {"band", "watch"}}),
             {"GET", std::string("/api/milk/balance?day=") + kDay, nullptr, 200,
              {{"shrink", -3}, {"band", "watch"}, {"discarded", 10}}}}),
       "SELECT COUNT(*) AS n FROM milk_records", json::array({{{"n", 3}}})},
      {"balance: nothing accounted for above 4 % is high", nullptr,
       join(hundredLitres(), {use(0, 0, 0, 200, {{"shrink", 100}, {"shrinkPct", 100.0}, {"band", "high"}})}),
       "SELECT COUNT(*) AS n FROM milk_day_use", json::array({{{"n", 1}}})},
      {"balance: a day without records", nullptr,
       {{"GET", "/api/milk/balance?day=2025-12-01", nullptr, 200,
         {{"day", "2025-12-01"}, {"ready", true}, {"saved", false}, {"produced", 0}, {"shrink", 0},
          {"shrinkPct", nullptr}, {"band", "none"}, {"suggestedDiscard", {{"litres", 0}, {"animals", 0}}}}}},
       "SELECT COUNT(*) AS n FROM milk_day_use", json::array({{{"n", 0}}})},
      {"balance: milk of a treated cow is the suggested discard",
       [](MilkFarm& f) {
         // Cow B's withdrawal runs from 12-10 to 12-13 and covers kDay, so its 35 L is the
         // suggested discard.
         f.exec("INSERT INTO health_events (id, farm_id, animal_id, event_type, date, withdrawal_end_date) "
                "VALUES ('h1', ?, ?, 'treatment', '2025-12-10', '2025-12-13')",
                {f.farmId, kCowB});
       },
       join(hundredLitres(), {{"GET", std::string("/api/milk/balance?day=") + kDay, nullptr, 200,
                               {{"suggestedDiscard", {{"litres", 35}, {"animals", 1}}}}}}),
       "SELECT COUNT(*) AS n FROM milk_records", json::array({{{"n", 3}}})},
      {"balance: the cows whose milk of the day is withheld, with their first safe milking",
       [](MilkFarm& f) {
         // Cow A is treated 12-01 to 12-05 and cow B 12-10 to 12-15. Each balance day lists only
         // the cow treated then, with until_time 06:00 on the end date; nothing is saved, so no
         // records exist.
         f.exec("INSERT INTO health_events (id, farm_id, animal_id, event_type, date, withdrawal_end_date) "
                "VALUES ('h1', ?, ?, 'treatment', '2025-12-10', '2025-12-15'), "
                "('h2', ?, ?, 'treatment', '2025-12-01', '2025-12-05')",
                {f.farmId, kCowB, f.farmId, kCowA});
       },
       {{"GET", "/api/milk/balance?day=2025-12-01", nullptr, 200,
         {{"withdrawals", json::array({{{"animal_id", kCowA},
                                        {"sessions", {"afternoon", "evening", "morning"}},
                                        {"until", "2025-12-05"},
                                        {"until_time", "06:00"}}})}}},
        {"GET", "/api/milk/balance?day=2025-12-12", nullptr, 200,
         {{"withdrawals", json::array({{{"animal_id", kCowB},
                                        {"sessions", {"afternoon", "evening", "morning"}},
                                        {"until", "2025-12-15"},
                                        {"until_time", "06:00"}}})}}}},
       "SELECT COUNT(*) AS n FROM milk_records", json::array({{{"n", 0}}})},
      {"the day's use is saved once, then updated", nullptr,
       {use(1, 2, 3, 200, {{"saved", true}}),
        {"PUT", "/api/milk/balance",
         json{{"day", kDay}, {"calves_l", "1.005"}, {"home_l", 0}, {"discarded_l", 0}, {"note", "  rain  "}}, 200,
         {{"calves", 1.01}, {"note", "rain"}}},
        {"PUT", "/api/milk/balance", json{{"day", kDay}, {"calves_l", 1}, {"home_l", 0}}, 400,
         refused("invalid_request", "Enter litres as numbers (0 if none).")},
        {"PUT", "/api/milk/balance", json{{"day", "2025-12-15"}, {"calves_l", 1}, {"home_l", 0}, {"discarded_l", 0}},
         400, refused("invalid_request", "The day cannot be in the future.")}},
       "SELECT day, calves_l, note FROM milk_day_use",
       json::array({{{"day", kDay}, {"calves_l", 1.01}, {"note", "rain"}}})},
  };
  // All cases run in order, each on its own fresh farm.
  return all;
}

// One test walks the whole table; SCOPED_TRACE names the failing case.
TEST(MilkEdgeCases, Table) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    MilkFarm f;
    // Runs before any step and writes straight into the tables.
    if (c.setup) c.setup(f);
    for (const Step& s : c.steps) {
      // A null body is sent as no body, as for the GET steps.
      auto a = s.body.is_null() ? f.t.call(s.method, s.url) : f.t.call(s.method, s.url, s.body);
      // A status mismatch ends the case at once, since later steps depend on this one.
      ASSERT_EQ(a.status, s.status) << s.method << " " << s.url << " " << a.body.dump();
      // Only the listed keys are compared, so a step checks part of the answer; a null expect
      // checks the status only.
      if (s.expect.is_object()) {
        for (auto& [key, want] : s.expect.items()) EXPECT_EQ(a.body[key], want) << key << " in " << a.body.dump();
      }
    }
    // The stored rows after every step; for a refused save this shows nothing was written.
    EXPECT_EQ(f.all(c.query), c.stored);
  }
}

}  // namespace
}  // namespace velmora::milk
