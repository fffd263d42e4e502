/*
 * Tests the crop record service through the test farm's API helpers. They cover costing and
 * balances after costs, cuts and a late bill, and the undo rules for cuts, costs and sales,
 * including the adjustment path, undo from the books and the guard on the undo day. They also
 * cover replays and refusals, a failed crop written off and restored, and reads with money
 * stripped. OatsFarm builds the shared scenario in its constructor, and each test starts from a
 * new one.
 */
#include <gtest/gtest.h>

#include "core/crops/crop_service.h"
#include "core/crops/crop_test_farm.h"

namespace velmora::crops {
namespace {

using testing::CropFarm;

// Two acres of oats: costs with and without quantities, one bought on
// credit, two cuts, and a bill that came after the crop had finished.
struct OatsFarm : CropFarm {
  std::string fieldId, sowingId, supplierId, dapId, cut1, cut2, lateId;
  OatsFarm() {
    fieldId = field("North", 4, "owned", 12000);
    sowingId = sown(fieldId, "oats", 2, "2025-10-15");
    supplierId = t.call("POST", "/api/finance/parties", json{{"kind", "supplier"}, {"name", "Seed House"}}).body["party"]["id"];
    // In recording order come DAP 32000, then ploughing 5000 (dated earlier but recorded later),
    // then seed 18000 on credit. All three precede the first cut, so that cut releases 55000.
    dapId = cost(sowingId, "2025-10-15", "fertiliser", "DAP", 32000,
                 {{"quantity", 2}, {"unit", "bag"}, {"rate", 16000}})["id"];
    cost(sowingId, "2025-10-10", "land_prep", "Ploughing", 5000);
    cost(sowingId, "2025-10-15", "seed", "Oats seed", 18000,
         {{"quantity", 60}, {"unit", "kg"}, {"rate", 300}, {"paid", "credit"}, {"party_id", supplierId}});
    cut1 = cut(sowingId, "2025-12-01", 8000, false)["id"];
    // Recorded between the cuts, so only the last cut releases it.
    cost(sowingId, "2025-12-02", "water", "Tubewell irrigation", 3000);
    cut2 = cut(sowingId, "2025-12-10", 4000, true)["id"];
    // Recorded after the final cut, so it posts as a direct expense.
    lateId = cost(sowingId, "2025-12-11", "transport", "Trolley to farm", 2000)["id"];
  }
};

TEST(CropRecords, CostPerAcreAndPerMaundFromMixedRecords) {
  OatsFarm f;
  auto costing = f.report("report=costing&today=2025-12-13").body;
  ASSERT_EQ(costing["sowings"].size(), 1u);
  const json& s = costing["sowings"][0];
  // 32000 + 5000 + 18000 + 3000 + 2000, the late bill included.
  EXPECT_EQ(s["cost"], 60000.0);
  EXPECT_EQ(s["byCategory"], (json{{"land_prep", 5000.0}, {"seed", 18000.0}, {"fertiliser", 32000.0},
                                   {"water", 3000.0}, {"transport", 2000.0}}));
  // 8000 + 4000 kg.
  EXPECT_EQ(s["tonnes"], 12.0);
  // 60000 over 2 acres is 30000, and 60000 over 12 tonnes is 5000.
  EXPECT_EQ(s["perAcre"], 30000);
  EXPECT_EQ(s["perTonne"], 5000);
  EXPECT_EQ(s["perMaund"], 200);  // 12,000 kg is 300 maunds
  EXPECT_EQ(s["status"], "finished");

  // The field holds nothing once the last cut released it; the late bill
  // went straight to crop cost.
  EXPECT_EQ(f.balance("1230"), 0.0);
  EXPECT_EQ(f.balance("5030"), 60000.0);
  EXPECT_EQ(f.balance("2000"), -18000.0);
  auto late = f.one("SELECT direct_expense FROM crop_costs WHERE id = ?", {f.lateId});
  EXPECT_EQ(late["direct_expense"], 1);
  auto first = f.one("SELECT released, released_total FROM crop_cuts WHERE id = ?", {f.cut1});
  // Only the three costs recorded before the first cut: 5000 + 18000 + 32000.
  EXPECT_EQ(first["released_total"], 55000.0);
  EXPECT_EQ(json::parse(first["released"].get<std::string>()),
            (json{{"land_prep", 5000.0}, {"seed", 18000.0}, {"fertiliser", 32000.0}}));
  auto memo = f.one("SELECT memo FROM fin_entries WHERE id = (SELECT entry_id FROM crop_cuts WHERE id = ?)", {f.cut2});
  EXPECT_EQ(memo["memo"], "Last cut: Oats, North (Rabi 2025-26), 4,000 kg");
  auto page = f.sowing(f.sowingId);
  EXPECT_EQ(page["sowing"]["ended_on"], "2025-12-10");
  EXPECT_EQ(page["lastRates"].size(), 2u);
  EXPECT_EQ(page["suppliers"][0]["name"], "Seed House");
}

TEST(CropRecords, UndoTheLatestCutOnlyAndRefuseTwice) {
  OatsFarm f;
  // cut2 still stands after cut1, so cut1 is refused.
  EXPECT_EQ(f.undo(f.cut1, "cut").body, (json{{"error", "Undo the later cut first."}, {"code", "not_latest"}}));
  auto undone = f.undo(f.cut2, "cut");
  ASSERT_EQ(undone.status, 200) << undone.body;
  auto page = f.sowing(f.sowingId);
  EXPECT_EQ(page["sowing"]["status"], "active");
  EXPECT_TRUE(page["sowing"]["ended_on"].is_null());
  for (const auto& s : page["steps"]) {
    if (s["kind"] == "cut") {
      EXPECT_EQ(s["status"], "planned");
    }
  }
  // Undoing the last cut puts back only what it released, the water recorded between the cuts, and
  // 1230 shows the same 3000.
  EXPECT_EQ(page["held"], (json{{"water", 3000.0}}));
  EXPECT_EQ(f.balance("1230"), 3000.0);
  // A second undo of the same cut is refused. The next lines cover the undo row itself, an unknown
  // id and an unknown type.
  EXPECT_EQ(f.undo(f.cut2, "cut").body,
            (json{{"error", "This record is already undone."}, {"code", "already_reversed"}}));
  EXPECT_EQ(f.undo(undone.body["id"], "cut").body["error"], "This is already an undo.");
  EXPECT_EQ(f.undo("00000000-0000-4000-8000-0000000000ee", "cut").status, 404);
  EXPECT_EQ(f.undo(f.cut2, "harvest").body["error"], "Invalid record");
  // Now the first cut is the latest standing one.
  EXPECT_EQ(f.undo(f.cut1, "cut").status, 200);
  // 55000 from the first cut plus the 3000 water.
  EXPECT_EQ(f.balance("1230"), 58000.0);
  // Each cut's kg cancels against its undo's negated kg.
  EXPECT_EQ(f.report("report=costing").body["sowings"][0]["tonnes"], 0.0);
}

TEST(CropRecords, UndoingACostWhoseMoneyLeftTheFieldPostsAnAdjustment) {
  OatsFarm f;
  // The late bill was a direct expense; DAP was released by the first cut.
  for (const std::string& id : {f.lateId, f.dapId}) {
    auto a = f.undo(id, "cost");
    ASSERT_EQ(a.status, 200) << a.body;
    auto e = f.one("SELECT kind, memo, reverses_entry_id FROM fin_entries WHERE id = ?", {a.body["entryId"]});
    EXPECT_EQ(e["kind"], "adjustment");
    EXPECT_TRUE(e["reverses_entry_id"].is_null());
  }
  EXPECT_EQ(f.one("SELECT memo FROM fin_entries WHERE id = (SELECT entry_id FROM crop_costs WHERE reverses_cost_id = ?)",
                  {f.dapId})["memo"],
            "Undo cost: DAP — Oats, North (Rabi 2025-26)");
  // 60000 - 32000 - 2000 = 26000, and 1230 stays at 0 because the adjustments return nothing to
  // the field.
  EXPECT_EQ(f.balance("5030"), 60000.0 - 32000 - 2000);
  EXPECT_EQ(f.balance("1230"), 0.0);
  // A cost still in the field is simply reversed.
  CropFarm g;
  const std::string s = g.sown(g.field("F", 1), "sorghum", 1, "2025-06-01");
  const std::string c = g.cost(s, "2025-06-01", "seed", "Sorghum seed", 7000)["id"];
  // No cut follows this cost, so its own entry is reversed, dated by the given today.
  auto a = g.undo(c, "cost", {{"today", "2025-12-12"}});
  ASSERT_EQ(a.status, 200);
  auto e = g.one("SELECT kind, entry_date, memo FROM fin_entries WHERE id = ?", {a.body["entryId"]});
  EXPECT_EQ(e["kind"], "reversal");
  EXPECT_EQ(e["entry_date"], "2025-12-12");
  EXPECT_EQ(g.balance("1230"), 0.0);
  EXPECT_EQ(g.report("report=costing").body["sowings"][0]["cost"], 0.0);
}

TEST(CropRecords, TheUndoDayIsGuardedLikeEveryDate) {
  OatsFarm f;
  const long long entries = f.count("fin_entries");
  // A future undo day is refused with 400.
  auto a = f.undo(f.lateId, "cost", {{"today", "2099-01-01"}});
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body["error"], "The date cannot be in the future.");
  // An impossible date is refused as "Invalid record". The counts confirm that neither refusal
  // posted an entry or wrote an undo row.
  EXPECT_EQ(f.undo(f.lateId, "cost", {{"today", "2025-02-30"}}).body["error"], "Invalid record");
  EXPECT_EQ(f.count("fin_entries"), entries);
  EXPECT_EQ(f.count("crop_costs WHERE reverses_cost_id IS NOT NULL"), 0);
  // Tomorrow's UTC day is still a day the farm may be in.
  EXPECT_EQ(f.undo(f.lateId, "cost", {{"today", "2025-12-14"}}).status, 200);
}

TEST(CropRecords, ASalePostedAndUndoneFromTheCropAndFromTheBooks) {
  OatsFarm f;
  const std::string buyer = f.t.call("POST", "/api/finance/parties", json{{"kind", "buyer"}, {"name", "Rana Dairy"}}).body["party"]["id"];
  EXPECT_EQ(f.record({{"action", "sale"}, {"sowing_id", f.sowingId}, {"date", "2025-12-11"}, {"what", "fodder"},
                      {"amount", 10000}, {"paid", "account"}})
                .body["error"],
            "Choose the buyer who will pay later.");
  auto sale = f.record({{"action", "sale"}, {"sowing_id", f.sowingId}, {"date", "2025-12-11"}, {"what", "fodder"},
                        {"kg", 2000}, {"amount", 10000}, {"paid", "account"}, {"party_id", buyer}});
  ASSERT_EQ(sale.status, 200) << sale.body;
  EXPECT_EQ(f.balance("4500"), -10000.0);
  EXPECT_EQ(f.balance("1100"), 10000.0);
  EXPECT_EQ(f.one("SELECT memo FROM fin_entries WHERE id = ?", {sale.body["entryId"]})["memo"],
            "Fodder sold: Oats, North (Rabi 2025-26) to Rana Dairy");
  // The undo row keeps sold_on, so both 4500 and the year's fodder sales net to zero.
  auto undone = f.undo(sale.body["id"], "sale");
  ASSERT_EQ(undone.status, 200);
  EXPECT_EQ(f.balance("4500"), 0.0);
  EXPECT_EQ(f.report("report=accounts&from=2025-07-01&to=2026-06-30").body["sales"]["fodder"], 0.0);

  // From the books: the entry of a cost undoes the cost itself.
  const std::string grain = f.record({{"action", "sale"}, {"sowing_id", f.sowingId}, {"date", "2025-12-12"},
                                      {"what", "grain"}, {"amount", 4000}, {"paid", "cash"}})
                                .body["entryId"];
  // Reversing the grain sale's entry from the books goes through undoByEntry and writes a crop
  // undo row, making two undone sales.
  auto fromBooks = f.t.call("POST", "/api/finance/entries/" + grain + "/reverse", json::object());
  ASSERT_EQ(fromBooks.status, 200) << fromBooks.body;
  EXPECT_TRUE(fromBooks.body["id"].is_null());
  EXPECT_EQ(f.count("crop_sales WHERE reverses_sale_id IS NOT NULL"), 2);
  EXPECT_EQ(f.balance("4510"), 0.0);
  const std::string undoEntry =
      f.one("SELECT entry_id FROM crop_sales WHERE reverses_sale_id IS NOT NULL AND what = 'grain'")["entry_id"];
  // The undo row's entry is refused rather than reversed.
  EXPECT_EQ(f.t.call("POST", "/api/finance/entries/" + undoEntry + "/reverse", json::object()).body["error"],
            "This entry is itself the undo of a crop record.");
}

TEST(CropRecords, RefusalsAndReplays) {
  OatsFarm f;
  const std::string s = f.sown(f.fieldId, "sorghum", 1, "2025-06-01");
  const std::string key = f.key();
  json cost{{"action", "cost"}, {"key", key}, {"sowing_id", s}, {"date", "2025-06-02"}, {"category", "seed"},
            {"item", "Sorghum seed"}, {"amount", "7000"}, {"paid", "cash"}};
  // The amount is sent as text and still accepted.
  ASSERT_EQ(f.record(cost).status, 200);
  // The same key replays as a duplicate and leaves one row.
  EXPECT_EQ(f.record(cost).body, (json{{"duplicate", true}, {"ok", true}}));
  EXPECT_EQ(f.count("crop_costs WHERE sowing_id = ?", {s}), 1);
  struct Case {
    json body;
    std::string error;
  };
  const std::string bad = "Please check the amounts, date and choices and try again.";
  // Each case is refused with 400 and its own message. The last case lacks the sowing, item,
  // amount and paid fields.
  for (const auto& c : {
           Case{{{"action", "cut"}, {"sowing_id", s}, {"date", "2025-07-01"}, {"kg", 0}, {"final", false}},
                "Enter how much was cut."},
           Case{{{"action", "cut"}, {"sowing_id", s}, {"date", "2099-07-01"}, {"kg", 10}}, "The date cannot be in the future."},
           Case{{{"action", "cost"}, {"sowing_id", s}, {"date", "2025-07-01"}, {"category", "seed"}, {"item", "X"},
                 {"amount", 0}, {"paid", "cash"}},
                bad},
           Case{{{"action", "cost"}, {"sowing_id", s}, {"date", "2025-07-01"}, {"category", "seed"}, {"item", "X"},
                 {"amount", 10}, {"paid", "credit"}},
                "Choose the supplier you will pay later."},
           Case{{{"action", "cost"}, {"sowing_id", s}, {"date", "2025-07-01"}, {"category", "seed"}, {"item", "X"},
                 {"amount", 10}, {"paid", "cash"}, {"step_id", "00000000-0000-4000-8000-0000000000ab"}},
                "That step is not on this crop."},
           Case{{{"action", "cut"}, {"sowing_id", f.sowingId}, {"date", "2025-12-12"}, {"kg", 10}}, "This crop is finished."},
           Case{{{"action", "abandon"}, {"sowing_id", f.sowingId}, {"date", "2025-12-12"}}, "This crop is already finished."},
           Case{{{"action", "sale"}, {"sowing_id", "00000000-0000-4000-8000-0000000000ab"}, {"date", "2025-12-12"},
                 {"what", "straw"}, {"amount", 10}, {"paid", "cash"}},
                "That crop is not on this farm."},
           Case{{{"action", "cost"}, {"date", "2025-07-01"}}, bad},
       }) {
    auto a = f.record(c.body);
    EXPECT_EQ(a.status, 400) << c.body;
    EXPECT_EQ(a.body["error"], c.error) << c.body;
  }
  // A cut's key is its id: the same key on another crop is a conflict.
  const std::string cutKey = f.key();
  // A cut with a new key is recorded, and its replay on the same sowing is a duplicate.
  ASSERT_EQ(f.record({{"action", "cut"}, {"key", cutKey}, {"sowing_id", s}, {"date", "2025-08-01"}, {"kg", 500}}).status, 200);
  EXPECT_EQ(f.record({{"action", "cut"}, {"key", cutKey}, {"sowing_id", s}, {"date", "2025-08-01"}, {"kg", 500}}).body,
            (json{{"duplicate", true}, {"ok", true}}));
  // The cost's key reused for a cut finds the cost row, so it is a conflict, not a replay.
  EXPECT_EQ(f.record({{"action", "cut"}, {"key", key}, {"sowing_id", s}, {"date", "2025-08-01"}, {"kg", 500}}).body["code"],
            "id_conflict");
}

TEST(CropRecords, AFailedCropGoesToCropLossAndComesBackOnUndo) {
  CropFarm f;
  const std::string s = f.sown(f.field("F", 2), "maize_green", 2, "2025-08-01");
  f.cost(s, "2025-08-01", "seed", "Maize seed (open pollinated)", 6000);
  // Only the 6000 seed is held, so all of it is written off to 5060.
  auto lost = f.record({{"action", "abandon"}, {"sowing_id", s}, {"date", "2025-09-01"}, {"note", "flood"}});
  ASSERT_EQ(lost.status, 200);
  EXPECT_EQ(lost.body["writtenOff"], 6000.0);
  EXPECT_EQ(f.balance("5060"), 6000.0);
  EXPECT_EQ(f.one("SELECT memo FROM fin_entries WHERE id = ?", {lost.body["entryId"]})["memo"],
            "Crop lost: Maize green fodder, F (Kharif 2025) (flood)");
  EXPECT_EQ(f.sowing(s)["sowing"]["status"], "abandoned");
  // The loss row lives in crop_cuts, so it is undone as a cut. That reopens the sowing and puts
  // the 6000 back on 1230.
  EXPECT_EQ(f.undo(lost.body["id"], "cut").status, 200);
  EXPECT_EQ(f.sowing(s)["sowing"]["status"], "active");
  EXPECT_EQ(f.balance("5060"), 0.0);
  EXPECT_EQ(f.balance("1230"), 6000.0);
}

TEST(CropRecords, WithoutMoneyTheShapesStayAndTheMoneyGoes) {
  OatsFarm f;
  // The read under an actor without money, taken through the service.
  json plan, page;
  // Calls the service directly inside a read with the money flag false.
  f.t.core().database()->read([&](db::Sql& q) {
    CropService s(q, f.t.clock, f.t.ids);
    plan = s.overview(f.farmId, false);
    page = *s.sowingPage(f.farmId, f.sowingId, false);
  });
  // Money fields read 0, null or empty, while the quantities (12000 kg, two cuts) and the list
  // shapes stay.
  EXPECT_EQ(plan["sowings"][0]["cost"], 0.0);
  EXPECT_EQ(plan["sowings"][0]["kg_cut"], 12000.0);
  EXPECT_EQ(plan["sowings"][0]["cuts_done"], 2);
  EXPECT_TRUE(plan["fields"][0]["rent_per_acre_year"].is_null());
  EXPECT_TRUE(page["costs"].empty());
  EXPECT_TRUE(page["suppliers"].empty());
  EXPECT_EQ(page["held"], json::object());
  EXPECT_EQ(page["cuts"][0]["released"], json::object());
  EXPECT_EQ(page["cuts"].size(), 2u);
}

}  // namespace
}  // namespace velmora::crops
