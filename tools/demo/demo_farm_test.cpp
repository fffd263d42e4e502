#include "tools/demo/demo_farm.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/testing/temp_farm.h"
#include "tools/demo/demo_herd.h"

namespace velmora::demo {
namespace {

using velmora::testing::TestCore;

json read(TestCore& t, const std::string& sql) {
  json out;
  t.core().database()->read([&](db::Sql& q) { out = q.all(sql); });
  return out;
}

// What a farm holds, without its ids and moments.
json contents(TestCore& t) {
  return json{
      {"animals", read(t, "SELECT a.tag_id, a.breed, a.sex, a.life_stage, a.dob, a.parity, a.status, a.exit_on, "
                          "a.exit_reason, d.tag_id AS dam FROM animals a LEFT JOIN animals d ON d.id = a.dam_id "
                          "ORDER BY a.tag_id")},
      {"weights", read(t, "SELECT a.tag_id, w.weighed_on, w.kg, w.method FROM animal_weights w JOIN animals a "
                          "ON a.id = w.animal_id ORDER BY a.tag_id, w.weighed_on, w.kg")},
      {"entries", read(t, "SELECT kind, entry_date, memo FROM fin_entries ORDER BY entry_date, memo")}};
}

TEST(DemoFarm, TheSameSeedMakesTheSameFarm) {
  TestCore a, b, c;
  makeDemoFarm(a.core(), {40, 3, 0, 7});
  makeDemoFarm(b.core(), {40, 3, 0, 7});
  makeDemoFarm(c.core(), {40, 3, 0, 8});
  EXPECT_EQ(contents(a), contents(b));
  EXPECT_NE(contents(a)["animals"], contents(c)["animals"]);
}

TEST(DemoFarm, AnimalsWeightsAndTheirBooks) {
  TestCore t;
  makeDemoFarm(t.core(), {300, 4, 0, 1});
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM animals")[0]["n"], 300);
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM animal_weights")[0]["n"], 1200);
  // Every animal entered the books, by purchase or birth, and every exit too.
  EXPECT_EQ(read(t, "SELECT COUNT(DISTINCT source_id) AS n FROM fin_entries WHERE kind IN ('animal_purchase', "
                    "'animal_birth')")[0]["n"],
            300);
  const json left = read(t, "SELECT COUNT(*) AS n FROM animals WHERE status <> 'active'")[0]["n"];
  EXPECT_GT(left.get<int>(), 0);
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM fin_entries WHERE kind IN ('animal_sale', 'animal_death')")[0]["n"], left);
  const json sums = read(t, "SELECT SUM(CAST(ROUND(debit * 100) AS INTEGER)) AS dr, "
                            "SUM(CAST(ROUND(credit * 100) AS INTEGER)) AS cr FROM fin_lines")[0];
  EXPECT_EQ(sums["dr"], sums["cr"]);
  // Nothing is dated after the farm's today, and calves have dams on the farm.
  const std::string today = utcDate(t.clock.nowMillis());
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM animal_weights WHERE weighed_on > '" + today + "'")[0]["n"], 0);
  EXPECT_GT(read(t, "SELECT COUNT(*) AS n FROM animals WHERE dam_id IS NOT NULL")[0]["n"].get<int>(), 0);
  // The register's own routes read it.
  auto list = t.call("GET", "/api/animals?status=active");
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.body["animals"].size(), 300u - left.get<std::size_t>());
}

TEST(DemoFarm, FiveYearsOfTreatmentsAndVaccinations) {
  TestCore t;
  makeDemoFarm(t.core(), {200, 1, 0, 3});
  const std::string today = utcDate(t.clock.nowMillis());
  auto n = [&](const std::string& sql) { return read(t, "SELECT COUNT(*) AS n FROM " + sql)[0]["n"].get<int>(); };
  EXPECT_GT(n("health_events"), 100);
  EXPECT_GT(n("vaccinations WHERE status = 'given' AND lot_id IS NOT NULL"), 500);
  EXPECT_EQ(n("health_events WHERE date > '" + today + "'") + n("vaccinations WHERE date_given > '" + today + "'"), 0);
  EXPECT_EQ(n("health_events WHERE date < '" + daysBefore(today, 5 * 365 + 1) + "'"), 0);
  // Each dose took one from its lot.
  EXPECT_EQ(read(t, "SELECT SUM(1000000 - quantity_on_hand) AS n FROM vaccine_lots")[0]["n"].get<int>(),
            n("vaccinations"));
  // The newest treatments are still under withdrawal, and costs are in the books.
  EXPECT_GT(t.call("GET", "/api/health/withdrawal").body["warnings"].size(), 0u);
  EXPECT_EQ(n("fin_entries WHERE source_type = 'health_event'"), n("health_events WHERE cost > 0"));
}

TEST(DemoFarm, YearsOfBreedingThatFollowOneAnother) {
  TestCore t;
  makeDemoFarm(t.core(), {200, 1, 0, 3});
  const std::string today = utcDate(t.clock.nowMillis());
  auto n = [&](const std::string& sql) { return read(t, "SELECT COUNT(*) AS n FROM " + sql)[0]["n"].get<int>(); };
  for (const char* type : {"heat", "service", "pregnancy_check", "calving"})
    EXPECT_GT(n(std::string("breeding_events WHERE event_type = '") + type + "'"), 10) << type;
  EXPECT_EQ(n("breeding_events WHERE date > '" + today + "' OR date < '" + daysBefore(today, 5 * 365 + 1) + "'"), 0);
  EXPECT_EQ(n("breeding_events b JOIN animals a ON a.id = b.animal_id WHERE a.sex <> 'female'"), 0);
  // Every calving comes a gestation (280 or 310 days, give or take five)
  // after a service of the same cow.
  EXPECT_EQ(n("breeding_events c WHERE c.event_type = 'calving' AND NOT EXISTS (SELECT 1 FROM breeding_events s "
              "WHERE s.animal_id = c.animal_id AND s.event_type = 'service' AND julianday(c.date) - julianday(s.date) "
              "BETWEEN 275 AND 315)"),
            0);
  // The herd's picture has every stage and figures with data.
  const json herd = t.call("GET", "/api/health/breeding").body;
  for (const char* stage : {"eligible", "bred", "pregnant"}) EXPECT_GT(herd["funnel"][stage].get<int>(), 0) << stage;
  for (const json& f : herd["figures"]) EXPECT_GT(f["n"].get<int>(), 0) << f["label"];
}

TEST(DemoFarm, MilkBookThreeMilkingsADay) {
  TestCore t, again;
  makeDemoFarm(t.core(), {60, 1, 0, 3, 20});
  makeDemoFarm(again.core(), {60, 1, 0, 3, 20});
  const std::string milk = "SELECT a.tag_id, m.date, m.session, m.volume_liters, m.fat_pct FROM milk_records m "
                           "JOIN animals a ON a.id = m.animal_id ORDER BY a.tag_id, m.date, m.session";
  const json book = read(t, milk);
  ASSERT_GT(book.size(), 0u);
  EXPECT_EQ(book, read(again, milk)) << "the same seed keeps the same milk book";
  const std::string today = utcDate(t.clock.nowMillis());
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM milk_records WHERE date > '" + today + "' OR volume_liters <= 0 "
                    "OR volume_liters > 60")[0]["n"], 0);
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM (SELECT 1 FROM milk_records GROUP BY animal_id, date, session "
                    "HAVING COUNT(*) > 1)")[0]["n"], 0);
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM milk_records m JOIN animals a ON a.id = m.animal_id "
                    "WHERE a.sex = 'male' OR a.life_stage IN ('calf', 'heifer', 'dry_cow')")[0]["n"], 0);
  EXPECT_EQ(read(t, "SELECT COUNT(DISTINCT session) AS n FROM milk_records")[0]["n"], 3);
  auto balance = t.call("GET", "/api/milk/balance?day=" + today);
  EXPECT_EQ(balance.status, 200);
  EXPECT_GT(balance.body["produced"].get<double>(), 0);
}

// The farm `velmora demo` makes, as a newcomer reads it: money in hand, the
// milk sold near the milk recorded, figures mostly inside their ranges, and
// a short "Do not sell" list.
TEST(DemoFarm, AFarmANewcomerBelieves) {
  TestCore t;
  DemoOptions o;  // what `velmora demo` makes: 120 animals, five years of health
  o.milkDays = 90;
  makeDemoFarm(t.core(), o);

  const json money = t.call("GET", "/api/finance/summary").body["money"];
  EXPECT_GT(money["cash"].get<double>(), 0) << money.dump();
  EXPECT_GE(money["bank"].get<double>(), 0) << money.dump();
  EXPECT_GE(money["wallet"].get<double>(), 0) << money.dump();
  // Not only today: cash never ran out on any day of the books.
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM (SELECT l.entry_date, SUM(SUM(l.debit_p - l.credit_p)) OVER "
                    "(ORDER BY l.entry_date) AS running FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id "
                    "WHERE a.code = '1000' GROUP BY l.entry_date) WHERE running < 0")[0]["n"],
            0);

  // The last full month: the litres sold through the books are the litres
  // recorded less what the calves drank and the house used.
  const std::string today = utcDate(t.clock.nowMillis());
  const std::string monthStart = daysBefore(today.substr(0, 8) + "01", 1).substr(0, 8) + "01";
  const std::string monthEnd = daysBefore(today.substr(0, 8) + "01", 1);
  double recorded = 0, sold = 0, used = 0;
  const auto days = t.call("GET", "/api/milk/days?since=" + monthStart + "&until=" + monthEnd);
  ASSERT_EQ(days.status, 200) << days.body;
  for (const json& d : days.body["days"]) {
    recorded += d["litres"].get<double>();
    const json b = t.call("GET", "/api/milk/balance?day=" + d["date"].get<std::string>()).body;
    sold += b["sold"].get<double>();
    used += b["calves"].get<double>() + b["home"].get<double>();
  }
  ASSERT_GT(recorded, 0) << monthStart << " to " << monthEnd << ": " << days.body.dump().substr(0, 300);
  EXPECT_GE(sold / recorded, 0.8) << sold << " L sold of " << recorded << " L";
  EXPECT_LE(sold + used, recorded) << "never more sold than was milked";
  EXPECT_GE(sold + used, recorded - 31) << "every day's milk is sold or used, bar part of a litre";

  // A few animals under withdrawal today, not a third of the herd.
  std::set<std::string> held;
  const auto withdrawal = t.call("GET", "/api/health/withdrawal");
  ASSERT_EQ(withdrawal.status, 200) << withdrawal.body;
  for (const json& w : withdrawal.body["warnings"]) held.insert(w["animal_id"]);
  EXPECT_GE(held.size(), 1u);
  EXPECT_LE(held.size(), 3u);

  // The treatment figure cards: most inside their ranges, mastitis among them.
  const std::set<std::string> cards{"MASTITIS_REVIEW", "MASTITIS_CURE_REVIEW", "TREATMENT_REVIEW",
                                    "WITHDRAWAL_REVIEW", "LAMENESS_REVIEW", "KETOSIS_REVIEW",
                                    "MILKFEVER_REVIEW", "METRITIS_REVIEW", "TREATMENT_COST_REVIEW"};
  std::map<std::string, std::string> state;
  const auto tasks = t.call("GET", "/api/health/tasks?horizon=month");
  ASSERT_EQ(tasks.status, 200) << tasks.body;
  for (const json& task : tasks.body["tasks"])
    if (cards.count(task["ruleId"])) state[task["ruleId"]] = task["meta"]["kpi"]["state"];
  ASSERT_EQ(state.size(), cards.size());
  int alarms = 0;
  for (const auto& [card, s] : state) alarms += s == "alarm";
  EXPECT_LE(alarms, 2) << json(state).dump();
  EXPECT_NE(state["MASTITIS_REVIEW"], "alarm") << json(state).dump();
}

TEST(DemoFarm, RefusesAFolderThatHasAFarm) {
  TestCore t;
  t.createFarm();
  try {
    makeDemoFarm(t.core(), {});
    ADD_FAILURE() << "made a demo farm over a farm";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "This data folder already has a farm.");
  }
  EXPECT_EQ(read(t, "SELECT COUNT(*) AS n FROM animals")[0]["n"], 0);
}

}  // namespace
}  // namespace velmora::demo
