/*
 * Tests for the milk record routes, run through the MilkFarm fixture's `f.t.call`, which takes a
 * method, a path and a JSON body and returns a status and a body. Rows are saved with PUT
 * /api/milk/records and read back with GET using `since`, `until` and `after`. The tests check
 * order, field layout, lower-casing of ids, refusals and paging. Some tests seed milk_records
 * directly with `f.exec` to build cases the save route cannot produce, such as two rows in one
 * slot. `f.all` reads a table back so a test can compare the records before and after a call.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/milk/milk_service.h"
#include "core/milk/milk_test_farm.h"
#include "core/util/ids.h"

namespace velmora::milk {
namespace {

using testing::kCalf;
using testing::kCowA;
using testing::kCowB;
using testing::MilkFarm;

// One full-form save row. Litres is a number here; other tests send strings to cover parsing of
// text.
json day(const std::string& date, const std::string& animal, const std::string& session, double litres) {
  return json{{"animal_id", animal}, {"date", date}, {"session", session}, {"litres", litres}};
}

TEST(MilkRoutes, RecordsOfASpanNewestFirst) {
  MilkFarm f;
  // The third row sends an upper-cased animal id. The fourth row has no session, so it is stored
  // as morning, and it sends its test results as strings.
  ASSERT_EQ(f.t.call("PUT", "/api/milk/records",
                     json{{"rows",
                           {day("2025-12-10", kCowA, "morning", 5), day("2025-12-11", kCowA, "evening", 6),
                            day("2025-12-12", toUpper(kCowB), "afternoon", 7),
                            {{"animal_id", kCowB}, {"date", "2025-12-09"}, {"litres", 4}, {"fat_pct", "3.5"},
                             {"protein_pct", 3.2}, {"scc", "150000"}}}}})
                .status,
            200);
  // Both ends of the span are inclusive. Only the two rows dated inside it come back, and the
  // newer date is first.
  auto a = f.t.call("GET", "/api/milk/records?since=2025-12-10&until=2025-12-11");
  ASSERT_EQ(a.status, 200);
  ASSERT_EQ(a.body["records"].size(), 2u);
  EXPECT_EQ(a.body["records"][0]["date"], "2025-12-11");
  EXPECT_EQ(a.body["records"][1]["date"], "2025-12-10");
  // Collects the keys in the order the response gives them, so the test fixes the field order as
  // well as the names.
  std::vector<std::string> keys;
  for (auto& [k, v] : a.body["records"][0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "animal_id", "date", "session", "volume_liters", "fat_pct",
                                            "protein_pct", "scc"}));
  // Without `until` the list runs to the newest record. The row saved without a session has the
  // oldest date, so it is last: its session reads as morning and its string test results read as
  // numbers.
  auto since = f.t.call("GET", "/api/milk/records?since=2025-12-09").body["records"];
  ASSERT_EQ(since.size(), 4u);
  EXPECT_EQ(since[0]["animal_id"], kCowB) << "ids are kept in lower case";
  EXPECT_EQ(since[3]["session"], "morning");
  EXPECT_EQ(since[3]["scc"], 150000);
  EXPECT_EQ(since[3]["fat_pct"], 3.5);

  // A missing `since`, an impossible day and a non-ISO `until` all get this same body.
  auto choose = json{{"error", "Choose a day."}, {"code", "invalid_request"}};
  EXPECT_EQ(f.t.call("GET", "/api/milk/records").body, choose);
  EXPECT_EQ(f.t.call("GET", "/api/milk/records?since=2025-02-30").body, choose);
  EXPECT_EQ(f.t.call("GET", "/api/milk/records?since=2025-12-10&until=12/12/2025").body, choose);
  // A reversed span is refused with its own message rather than the generic one.
  auto backwards = f.t.call("GET", "/api/milk/records?since=2025-12-10&until=2025-12-09");
  EXPECT_EQ(backwards.status, 400);
  EXPECT_EQ(backwards.body["error"], "The start date is after the end date.");
  EXPECT_EQ(f.t.call("GET", "/api/milk/balance?day=tomorrow").body, choose);
  // With no `day`, the balance uses the farm's local today as the fixture sets it, not the UTC
  // date.
  EXPECT_EQ(f.t.call("GET", "/api/milk/balance").body["day"], "2025-12-13") << "farm today in Asia/Karachi";
}

// Two rows in one slot arrive by sync: the oldest is the slot's record
// in the list, in the balance and for the next save.
TEST(MilkRoutes, OldestRowOfASlotCounts) {
  MilkFarm f;
  // Both rows share one slot. r2 is inserted first but has the later created_at, so insertion
  // order cannot decide which row wins.
  for (auto [id, litres, at] : {std::tuple{"r2", 9.0, "2025-12-12T06:00:00.000Z"}, {"r1", 7.0, "2025-12-12T05:00:00.000Z"}})
    f.exec("INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
           "VALUES (?, ?, ?, '2025-12-12', 'morning', ?, ?)",
           {id, f.farmId, kCowA, litres, at});
  auto list = f.t.call("GET", "/api/milk/records?since=2025-12-12").body["records"];
  ASSERT_EQ(list.size(), 1u);
  // Only r1, the older row by created_at, is listed as the slot's record.
  EXPECT_EQ(list[0]["id"], "r1");
  // The balance sums only the slot's record, so it reports 7 rather than 7 + 9 = 16.
  EXPECT_EQ(f.t.call("GET", "/api/milk/balance?day=2025-12-12").body["produced"], 7);
  // Saving to the slot overwrites the winning row in place (replaced 1). The losing row r2 keeps
  // its 9 L.
  EXPECT_EQ(f.t.call("PUT", "/api/milk/records", json{{"rows", {day("2025-12-12", kCowA, "morning", 8)}}}).body["replaced"], 1);
  EXPECT_EQ(f.all("SELECT id, volume_liters FROM milk_records ORDER BY id"),
            (json{{{"id", "r1"}, {"volume_liters", 8}}, {{"id", "r2"}, {"volume_liters", 9}}}));
}

// Every refusal of a save leaves the records as they were.
TEST(MilkRoutes, RefusalsWriteNothing) {
  MilkFarm f;
  ASSERT_EQ(f.t.call("PUT", "/api/milk/records", json{{"rows", {day("2025-12-12", kCowA, "morning", 5)}}}).status, 200);
  // A snapshot of every column, compared after all the refused saves below.
  const json before = f.all("SELECT * FROM milk_records");
  std::vector<json> many;
  // 1001 rows is one more than kMaxRows.
  for (int i = 0; i < 1001; ++i) many.push_back(day("2025-12-12", kCowB, "morning", 1));
  const json good = day("2025-12-12", kCowB, "evening", 6);
  // Builds a two-row body. The first row is valid and would replace cow A's morning record. The
  // second is `good` with one field overridden, so each refusal also shows that the valid first
  // row was not written.
  auto with = [&](json extra) {
    json r = good;
    r.update(extra);
    return json{{"rows", {day("2025-12-12", kCowA, "morning", 9), r}}};
  };
  struct Case {
    json body;
    int status;
    std::string error;
  };
  const std::string incomplete = "Some lines are not complete. Check them and try again.";
  // The first cases fail on body shape, row count or one bad field, and all get the generic
  // message: "9,5" with a comma, a fractional or too-large scc, and a non-UUID id are among them.
  // The last two cases pass the field checks and fail later with their own messages.
  for (const Case& c : std::vector<Case>{
           {json::object(), 400, incomplete},
           {json{{"rows", json::array()}}, 400, incomplete},
           {json{{"rows", many}}, 400, incomplete},
           {with({{"animal_id", "C001"}}), 400, incomplete},
           {with({{"date", "2025-13-01"}}), 400, incomplete},
           {with({{"session", "night"}}), 400, incomplete},
           {with({{"litres", "nine"}}), 400, incomplete},
           {with({{"litres", "9,5"}}), 400, incomplete},
           {with({{"fat_pct", 21}}), 400, incomplete},
           {with({{"scc", 1.5}}), 400, incomplete},
           {with({{"scc", 10000001}}), 400, incomplete},
           {with({{"id", "not-an-id"}}), 400, incomplete},
           {with({{"date", "2026-01-01"}}), 400, "A date is in the future."},
           {with({{"animal_id", "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee"}}), 400, "An animal is not on your farm."},
       }) {
    auto a = f.t.call("PUT", "/api/milk/records", c.body);
    EXPECT_EQ(a.status, c.status) << c.body.dump();
    EXPECT_EQ(a.body["error"], c.error) << c.body.dump();
  }
  // No refused save changed any column of any record.
  EXPECT_EQ(f.all("SELECT * FROM milk_records"), before);
}

TEST(MilkRoutes, TheCalfAndTestResultsAreRecordedToo) {
  // Eligibility is the screen's list; the save takes any animal of the farm.
  MilkFarm f;
  // Litres sent as the text "2" and scc in exponent form "2e5" are both accepted. The missing
  // session falls back to morning.
  auto a = f.t.call("PUT", "/api/milk/records",
                    json{{"rows", {{{"animal_id", kCalf}, {"date", "2025-12-12"}, {"litres", "2"}, {"scc", "2e5"}}}}});
  // The response counts new rows and overwritten rows separately.
  EXPECT_EQ(a.body, (json{{"ok", true}, {"added", 1}, {"replaced", 0}}));
  // The exponent text is stored as the whole number 200000.
  EXPECT_EQ(f.all("SELECT scc, created_by FROM milk_records")[0]["scc"], 200000);
}

}  // namespace
}  // namespace velmora::milk

namespace velmora::milk {
namespace {

// A list longer than a page says so, and its pages, followed by their
// `next`, hold every record once; a page may end inside a day.
TEST(MilkRoutes, ALongListPagesAndSaysItWasCut) {
  MilkFarm f;
  // Two more records than one page holds, so exactly one further page is needed.
  const int total = kMaxListed + 2;
  // A recursive query inserts `total` rows for cow A, three per day going back one day for every
  // three rows. The zero-padded printf makes the ids sort in the same order as i, and all rows
  // share one created_at.
  f.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
         "INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_at) "
         "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, ?, date('2025-12-12', '-' || (i / 3) || ' days'), "
         "CASE i % 3 WHEN 0 THEN 'morning' WHEN 1 THEN 'afternoon' ELSE 'evening' END, 5, "
         "'2025-12-12T06:00:00.000Z' FROM n",
         {total, f.farmId, kCowA});
  std::set<std::string> seen;
  // "9999" sorts above any ISO date, so the first record passes the newest-first check.
  std::string lastDate = "9999";
  std::string after;
  int pages = 0;
  for (;; ++pages) {
    // Stops a `next` chain that never ends from looping forever.
    ASSERT_LT(pages, 3);
    // The first request has no `after`; each later request passes back the previous page's `next`
    // unchanged.
    const auto a = f.t.call("GET", "/api/milk/records?since=2000-01-01" + (after.empty() ? "" : "&after=" + after));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    for (const json& r : a.body["records"]) {
      EXPECT_LE(r["date"].get<std::string>(), lastDate) << "newest first, across pages";
      lastDate = r["date"].get<std::string>();
      EXPECT_TRUE(seen.insert(r["id"].get<std::string>()).second) << "listed twice: " << r["id"];
    }
    // The first page is exactly full and is flagged as truncated.
    if (pages == 0) {
      EXPECT_EQ(a.body["records"].size(), static_cast<std::size_t>(kMaxListed));
      EXPECT_EQ(a.body["truncated"], true);
    }
    // On the last page `next` is null and `truncated` is false.
    if (a.body["next"].is_null()) {
      EXPECT_EQ(a.body["truncated"], false);
      break;
    }
    after = a.body["next"].get<std::string>();
  }
  // `pages` is incremented only after a page that has a `next`, so 1 means two requests in all.
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(total));

  const auto whole = f.t.call("GET", "/api/milk/records?since=2025-12-12");
  // One day holds three records, well under a page, so the answer is neither truncated nor paged.
  EXPECT_EQ(whole.body["records"].size(), 3u);
  EXPECT_EQ(whole.body["truncated"], false);
  EXPECT_TRUE(whole.body["next"].is_null());
  // Malformed cursors: a date with no id, a bad date with a junk id, an id with no date, and plain
  // text. Each gets the paging message.
  for (const char* bad : {"2025-12-12", "2025-13-01|x", "|00000000-0000-4000-8000-000000000001", "x"}) {
    const auto a = f.t.call("GET", std::string("/api/milk/records?since=2025-12-01&after=") + bad);
    EXPECT_EQ(a.status, 400) << bad;
    EXPECT_EQ(a.body["error"], "Check the page and try again.") << bad;
  }
}

}  // namespace
}  // namespace velmora::milk
