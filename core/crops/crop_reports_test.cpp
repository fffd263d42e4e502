/*
 * Checks the crop reports through the CropFarm fixture, which makes fields, sowings, costs, cuts,
 * sales and undos and then reads a report's JSON body back, and checks the budget totals directly
 * on a list of lines. Each test that needs a farm builds its own, so every figure asserted here
 * can be traced from the records made just above it. A refused request is checked through the
 * error text in its body.
 */
#include <gtest/gtest.h>

#include "core/crops/crop_budgets.h"
#include "core/crops/crop_test_farm.h"

namespace velmora::crops {
namespace {

using testing::CropFarm;

TEST(CropReports, FullCostAddsOwnLandRentOnly) {
  CropFarm f;
  const std::string own = f.sown(f.field("Own", 2, "owned", 12000), "sorghum", 2, "2025-03-01");
  const std::string lease = f.sown(f.field("Lease", 2, "leased", 12000), "sorghum", 2, "2025-03-01");
  for (const auto& s : {own, lease}) f.cost(s, "2025-03-01", "seed", "Sorghum seed", 1000);
  // Both fields are 2 acres at 12000 a year. The costing runs to 2025-08-30, which is 182 days
  // after sowing, so the owned field adds 12000 × 2 × 182 / 365 = 11967 of rent and the leased
  // field adds none.
  auto r = f.report("report=costing&today=2025-08-30").body;
  ASSERT_EQ(r["sowings"].size(), 2u);
  for (const auto& s : r["sowings"]) {
    EXPECT_EQ(s["cost"], 1000.0);
    // 1000 spread over 2 acres gives 500. No cut was recorded, so there is no cost per tonne.
    EXPECT_EQ(s["perAcre"], 500);
    EXPECT_TRUE(s["perTonne"].is_null());
    EXPECT_EQ(s["fullCost"], s["sowing_id"] == own ? 12967.0 : 1000.0) << s["field_name"];
  }
  // A season filter that matches no sowing gives an empty list, not an error.
  EXPECT_EQ(f.report("report=costing&season=Kharif%202024").body["sowings"].size(), 0u);
  EXPECT_EQ(f.report("report=nothing").body["error"], "Unknown report.");
  EXPECT_EQ(f.report("report=accounts&from=2025-07-01&to=2025-06-30").body["error"], "Choose a valid period.");
  EXPECT_EQ(f.report("report=compare").body["error"], "Choose a crop.");
  EXPECT_EQ(f.report("report=draft&crop=oats").body["error"], "Choose a crop and season.");
}

TEST(CropReports, CompareSeasonsOfACrop) {
  CropFarm f;
  const std::string a = f.field("A", 10);
  // Three berseem sowings of 2 acres, one in each Rabi season, each with fertiliser of bags × rate
  // and 4000 of ploughing.
  for (const auto& [date, bags, rate] : {std::tuple{"2023-10-01", 1, 15000}, std::tuple{"2024-10-01", 2, 16000},
                                         std::tuple{"2025-10-01", 3, 17000}}) {
    const std::string s = f.sown(a, "berseem", 2, date);
    f.cost(s, date, "fertiliser", "DAP", bags * rate, {{"quantity", bags}, {"unit", "bag"}, {"rate", rate}});
    f.cost(s, date, "land_prep", "Ploughing", 4000);
  }
  auto r = f.report("report=compare&crop=berseem").body;
  // Seasons are listed newest first. Without a or b in the query, b is the newest season and a is
  // the one before it.
  EXPECT_EQ(r["seasons"], (json{"Rabi 2025-26", "Rabi 2024-25", "Rabi 2023-24"}));
  EXPECT_EQ(r["b"], "Rabi 2025-26");
  EXPECT_EQ(r["a"], "Rabi 2024-25");
  const json& cats = r["result"]["categories"];
  ASSERT_EQ(cats.size(), 2u);
  // Ploughing per acre is 4000 / 2 = 2000 in both seasons. Its shares are 2000 / 18000 = 11.1% and
  // 2000 / 27500 = 7.3%.
  EXPECT_EQ(cats[0], (json{{"category", "land_prep"}, {"a", 2000}, {"b", 2000}, {"aShare", 11.1}, {"bShare", 7.3},
                           {"change", 0}}));
  // Fertiliser per acre is 2 × 16000 / 2 = 16000 against 3 × 17000 / 2 = 25500, a rise of 9500 /
  // 16000 = 59.4%, shown as 59.
  EXPECT_EQ(cats[1]["a"], 16000);
  EXPECT_EQ(cats[1]["b"], 25500);
  EXPECT_EQ(cats[1]["change"], 59);
  // Items in category order: land preparation before fertiliser.
  const json& dap = r["result"]["items"][1];
  EXPECT_EQ(dap["item"], "DAP");
  // Bags per acre are 2 / 2 = 1.0 and 3 / 2 = 1.5. aQtyAtBRate prices a's quantity at b's rate:
  // 1.0 × 17000.
  EXPECT_EQ(dap["a"], (json{{"qtyPerAcre", 1.0}, {"rate", 16000}, {"perAcre", 16000}}));
  EXPECT_EQ(dap["b"], (json{{"qtyPerAcre", 1.5}, {"rate", 17000}, {"perAcre", 25500}}));
  EXPECT_EQ(dap["aQtyAtBRate"], 17000);
  const json& plough = r["result"]["items"][0];
  // Ploughing was recorded without a quantity, so its quantity per acre is null.
  EXPECT_TRUE(plough["a"]["qtyPerAcre"].is_null());
  EXPECT_EQ(r["result"]["totals"]["a"], 18000);
  EXPECT_EQ(r["result"]["totals"]["b"], 27500);
  EXPECT_TRUE(r["result"]["totals"]["yieldA"].is_number());
  // No cut was recorded, so season b has no cost per tonne.
  EXPECT_TRUE(r["result"]["totals"]["perTonneB"].is_null());
  EXPECT_EQ(f.report("report=compare&crop=berseem&a=Rabi%202023-24").body["a"], "Rabi 2023-24");

  // Without the season before, the newest other season.
  for (const char* date : {"2022-09-05", "2023-09-05", "2025-09-05"}) f.sown(a, "lucerne", 1, date);
  // No lucerne was sown in 2024, so a falls back to the season of the 2023 sowing.
  EXPECT_EQ(f.report("report=compare&crop=lucerne").body["a"], "Rabi 2023-24");
  // One season only: nothing to compare against.
  f.sown(a, "sorghum", 1, "2025-05-01");
  auto one = f.report("report=compare&crop=sorghum").body;
  EXPECT_TRUE(one["a"].is_null());
  EXPECT_EQ(one["b"], "Kharif 2025");
  // A crop with no sowings gives a null result.
  EXPECT_EQ(f.report("report=compare&crop=oats").body["result"], nullptr);
}

TEST(CropReports, AccountsBalanceTheFields) {
  CropFarm f;
  const std::string field = f.field("A", 10);
  const std::string supplier = f.t.call("POST", "/api/finance/parties", json{{"kind", "supplier"}, {"name", "Zamindar Store"}})
                                   .body["party"]["id"];
  // Sown and costed before the period starts, so its 4000 of seed is the opening standing crop and
  // last year's seed spending.
  const std::string b = f.sown(field, "sorghum", 2, "2025-06-01");
  f.cost(b, "2025-06-01", "seed", "Sorghum seed", 4000);
  f.cost(b, "2025-08-01", "water", "Canal water (abiana)", 1000);
  // Abandoned inside the period, so its 4000 of seed and 1000 of water are lost: 5000.
  f.record({{"action", "abandon"}, {"sowing_id", b}, {"date", "2025-09-01"}});
  const std::string a = f.sown(field, "oats", 3, "2025-10-15");
  f.cost(a, "2025-10-15", "fertiliser", "Urea", 10000);
  // The 9000 kg cut gives 9 tonnes and moves the 10000 of urea to harvested. The transport
  // recorded after it shows as direct cost only.
  f.cut(a, "2025-12-01", 9000, true);
  f.cost(a, "2025-12-02", "transport", "Trolley to farm", 500);
  const std::string undone = f.cost(a, "2025-12-02", "other", "Ushr", 900)["id"];
  // The 900 of Ushr and its undo cancel, so neither shows in any figure.
  f.undo(undone, "cost");
  const std::string c = f.sown(field, "maize_green", 2, "2025-11-01");
  // The maize seed is bought on credit. The sowing is still standing at the close, and the 3000 is
  // owed to the supplier.
  f.cost(c, "2025-11-01", "seed", "Maize seed (open pollinated)", 3000, {{"paid", "credit"}, {"party_id", supplier}});
  f.record({{"action", "sale"}, {"sowing_id", a}, {"date", "2025-12-05"}, {"what", "straw"}, {"amount", 700}, {"paid", "cash"}});

  auto r = f.report("report=accounts&from=2025-07-01&to=2026-06-30").body;
  EXPECT_EQ(r["standingOpening"], 4000.0);
  EXPECT_EQ(r["standingClosing"], 3000.0);
  EXPECT_EQ(r["harvested"], (json{{"fertiliser", 10000.0}}));
  EXPECT_EQ(r["lost"], 5000.0);
  // Harvested 10000 plus lost 5000 plus direct 500, less 700 of straw sales, gives 14800.
  EXPECT_EQ(r["netCost"], 10000.0 + 5000 + 500 - 700);
  EXPECT_EQ(r["tonnes"], 9.0);
  EXPECT_EQ(r["acresCropped"], 5.0);
  EXPECT_EQ(r["growingCropsInBooks"], 3000.0);
  EXPECT_EQ(r["sales"], (json{{"fodder", 0.0}, {"grain", 0.0}, {"straw", 700.0}}));
  double into = 0;
  for (const auto& s : r["spent"]) into += s["intoField"].get<double>();
  // The standing crop balances. Opening 4000, plus 14000 put into fields (water 1000, urea 10000,
  // maize seed 3000), less closing 3000, equals harvested plus lost: 15000.
  EXPECT_EQ(r["standingOpening"].get<double>() + into - r["standingClosing"].get<double>(), 10000.0 + 5000);
  json transport, seed;
  for (const auto& s : r["spent"]) {
    if (s["category"] == "transport") transport = s;
    if (s["category"] == "seed") seed = s;
  }
  EXPECT_EQ(transport, (json{{"category", "transport"}, {"intoField", 0.0}, {"direct", 500.0}, {"lastYear", 0.0}}));
  EXPECT_EQ(seed["lastYear"], 4000.0);
  ASSERT_EQ(r["standing"].size(), 1u);
  EXPECT_EQ(r["standing"][0]["sowing_id"], c);
  ASSERT_EQ(r["payables"].size(), 1u);
  EXPECT_EQ(r["payables"][0], (json{{"id", supplier}, {"name", "Zamindar Store"}, {"owed", 3000.0}, {"spentInPeriod", 3000.0}}));
}

TEST(CropBudgets, TotalsAndMonths) {
  const std::vector<BudgetLine> lines{{"fertiliser", "Urea", "bag", 10, 4000, 20}, {"other", "Ushr", "lump sum", 1, 1500, -10}};
  // Urea is 10 bags at 4000 on day 20 and Ushr is 1 lump sum at 1500 on day -10, for 3 acres at 20
  // t an acre, sown 2026-03-05.
  auto t = budgetTotals(lines, 3, 20, "2026-03-05");
  // 41500 per acre × 3 acres = 124500. Over 3 × 20 = 60 t, that is 2075 a tonne.
  EXPECT_EQ(t["perAcre"], 41500);
  EXPECT_EQ(t["total"], 124500);
  EXPECT_EQ(t["perTonne"], 2075);
  // Day 20 from 2026-03-05 is 2026-03-25, so urea's 120000 falls in March. Day -10 is 2026-02-23,
  // so Ushr's 4500 falls in February.
  EXPECT_EQ(t["byMonth"], (json{{{"month", "2026-02"}, {"amount", 4500}}, {{"month", "2026-03"}, {"amount", 120000}}}));
  EXPECT_EQ(t["byCategory"]["fertiliser"], 120000.0);
}

TEST(CropBudgets, SaveRefuseChangeDraftAndActual) {
  CropFarm f;
  const std::string field = f.field("A", 10);
  const std::string s = f.sown(field, "oats", 2, "2025-10-15");
  f.cost(s, "2025-10-15", "fertiliser", "DAP", 30000, {{"quantity", 2}, {"unit", "bag"}, {"rate", 15000}});
  // The same item in other letter case with a trailing space. The draft below groups it with DAP.
  f.cost(s, "2025-10-20", "fertiliser", "dap ", 16500, {{"quantity", 1}, {"unit", "bag"}, {"rate", 16500}});
  f.cost(s, "2025-10-10", "land_prep", "Ploughing", 5000);
  f.cut(s, "2025-12-10", 40000, true);

  json budget{{"action", "budget"}, {"crop", "oats"}, {"season_label", "Rabi 2026-27"}, {"planned_sow_on", "2026-10-15"},
              {"acres", 3}, {"target_t_per_acre", 20},
              {"lines", {{{"category", "fertiliser"}, {"item", "Urea"}, {"qty_per_acre", 10}, {"unit", "bag"}, {"rate", 4000},
                          {"day_offset", 0}}}}};
  auto saved = f.setup(budget);
  ASSERT_EQ(saved.status, 200) << saved.body;
  // Saving again without an id for the same crop and season is refused as a duplicate.
  EXPECT_EQ(f.setup(budget).body, (json{{"error", "There is already a budget for Oats, Rabi 2026-27."}, {"code", "duplicate"}}));
  budget["id"] = saved.body["id"];
  budget["lines"].push_back({{"category", "other"}, {"item", "Ushr"}, {"qty_per_acre", 1}, {"unit", "lump sum"}, {"rate", 1500},
                             {"day_offset", -10}});
  // With the id, the save keeps the same budget and replaces its lines. Each line id is the budget
  // id, a colon, and the line number.
  EXPECT_EQ(f.setup(budget).body["id"], saved.body["id"]);
  EXPECT_EQ(f.count("crop_budget_lines WHERE budget_id = ?", {saved.body["id"]}), 2);
  EXPECT_EQ(f.one("SELECT id FROM crop_budget_lines WHERE line_no = 2")["id"], saved.body["id"].get<std::string>() + ":2");

  json actualBudget{{"action", "budget"}, {"crop", "oats"}, {"season_label", "Rabi 2025-26"}, {"planned_sow_on", "2025-10-15"},
                    {"acres", 2}, {"target_t_per_acre", 25}, {"lines", json::array()}};
  ASSERT_EQ(f.setup(actualBudget).status, 200);
  auto list = f.report("report=budgets").body["budgets"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["season_label"], "Rabi 2026-27");
  EXPECT_EQ(list[0]["actual"]["acres"], 0.0);
  // Actual cost per acre over 2 acres: fertiliser (30000 + 16500) / 2 = 23250, ploughing 5000 / 2
  // = 2500, total 25750.
  EXPECT_EQ(list[1]["actual"], (json{{"acres", 2.0}, {"tonnes", 40.0},
                                     {"perAcreByCategory", {{"fertiliser", 23250}, {"land_prep", 2500}}}, {"perAcre", 25750}}));

  // A draft for next season groups the items and prices them at the last rate paid.
  auto d = f.report("report=draft&crop=oats&season=Rabi%202026-27").body;
  EXPECT_EQ(d["from"], "Rabi 2025-26");
  ASSERT_EQ(d["lines"].size(), 2u);
  // DAP bags come to (2 + 1) / 2 acres = 1.5 per acre, priced at the last rate paid, 16500.
  EXPECT_EQ(d["lines"][0], (json{{"category", "fertiliser"}, {"item", "DAP"}, {"unit", "bag"}, {"qty_per_acre", 1.5},
                                 {"rate", 16500.0}, {"day_offset", 0}}));
  EXPECT_EQ(d["lines"][1]["unit"], "lump sum");
  // Ploughing had no quantity, so it becomes a lump sum of 5000 / 2 = 2500 per acre.
  EXPECT_EQ(d["lines"][1]["rate"], 2500.0);
  // A draft for the earliest season has no earlier season to draw on.
  EXPECT_EQ(f.report("report=draft&crop=oats&season=Rabi%202025-26").body, (json{{"from", nullptr}, {"lines", json::array()}}));

  EXPECT_EQ(f.setup({{"action", "delete_budget"}, {"id", saved.body["id"]}}).body["deleted"], true);
  // A second delete of the same budget is refused, and the budget's lines were removed with it.
  EXPECT_EQ(f.setup({{"action", "delete_budget"}, {"id", saved.body["id"]}}).body["error"], "That budget is not on this farm.");
  EXPECT_EQ(f.count("crop_budget_lines WHERE budget_id = ?", {saved.body["id"]}), 0);
}

}  // namespace
}  // namespace velmora::crops
