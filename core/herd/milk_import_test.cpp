// Checking a milk file: each row against the farm's active animals and a
// real milking; the route reads the file and answers records and messages.
#include "core/herd/milk_import.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/herd/herd_test_farm.h"
#include "core/testing/source_file.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;
using velmora::testing::sourceFile;

// The two tags differ by a dash, so a match must go through matchingTag: "c 001" finds a1.
const json kAnimals = json::parse(R"([{"id":"a1","tag_id":"C-001"},{"id":"a2","tag_id":"C002"}])");

MilkCheckInput input(const std::string& body) {
  MilkCheckInput in;
  // The header is row 1, so the first row in `body` is reported as row 2.
  in.rows = json::array({json::array({"tag_id", "date", "session", "volume_liters", "fat_pct", "protein_pct", "scc"})});
  for (const json& row : json::parse(body)) in.rows.push_back(row);
  in.defaultDate = "2025-12-13";
  // Tomorrow is the day after the default date, so a row without a date is never in the future.
  in.tomorrow = "2025-12-14";
  return in;
}

// Row 2 passes with every field given, and row 3 passes through every default. Each row from row 4
// on fails exactly one check.
TEST(MilkFileCheck, RowsAndTheirMessages) {
  const json out = checkMilkRows(input(R"([
    ["c 001", "2025-12-01", "Morning", "9.5", "4.1", "3.2", "180000.4"],
    ["C002", "", "", 60, "", "x", ""],
    ["C003", "2025-12-01", "morning", 5, null, null, null],
    ["C002", "2025-12-01", "morning", "0", null, null, null],
    ["C002", "2025-12-01", "morning", "abc", null, null, null],
    ["C002", "2025-12-01", "morning", 60.01, null, null, null],
    ["C002", "31/02/2025", "morning", 5, null, null, null],
    ["C002", "2025-12-15", "morning", 5, null, null, null],
    ["C002", "2025-12-01", "night", 5, null, null, null],
    ["C002", "2025-12-01", "evening", 5, 21, null, null],
    ["C002", "2025-12-01", "evening", 5, null, -1, null],
    ["C002", "2025-12-01", "evening", 5, null, null, 10000001],
    ["C001", "01/12/2025", "morning", 7, null, null, null],
    ["C002", "2025-12-14", "evening", 5, null, null, 0]
  ])"),
                                   kAnimals);
  // Row 3 takes the default date and morning, and 60 L passes at the limit. Protein "x" reads as
  // none. The last row's date equals tomorrow and scc 0 is the lower bound, so both pass.
  EXPECT_EQ(out["records"], json::parse(R"([
    {"animal_id":"a1","date":"2025-12-01","session":"morning","litres":9.5,"fat_pct":4.1,"protein_pct":3.2,"scc":180000},
    {"animal_id":"a2","date":"2025-12-13","session":"morning","litres":60,"fat_pct":null,"protein_pct":null,"scc":null},
    {"animal_id":"a2","date":"2025-12-14","session":"evening","litres":5,"fat_pct":null,"protein_pct":null,"scc":0}
  ])"));
  // Rows 5 ("0") and 6 ("abc") share one message. Row 14 reads "01/12/2025" day first as
  // 2025-12-01 morning for a1, the slot row 2 took.
  EXPECT_EQ(out["errors"], json::parse(R"([
    "Row 4: animal \"C003\" is not on your farm",
    "Row 5: litres must be a number above 0",
    "Row 6: litres must be a number above 0",
    "Row 7: litres cannot be above 60 for one milking",
    "Row 8: date \"31/02/2025\" is not a date; write it like 2023-05-10 or 10-May-2023",
    "Row 9: the date is in the future",
    "Row 10: session \"night\" must be morning, afternoon or evening",
    "Row 11: fat and protein must be between 0 and 20",
    "Row 12: fat and protein must be between 0 and 20",
    "Row 13: scc must be between 0 and 10,000,000",
    "Row 14: same animal, date and milking as row 2; skipped"
  ])"));
}

// Missing columns are listed in the order checked; a "litres" header does not stand for
// volume_liters.
TEST(MilkFileCheck, FileRefusals) {
  MilkCheckInput noColumns;
  noColumns.rows = json::parse(R"([["tag_id","litres"],["C002",5]])");
  try {
    checkMilkRows(noColumns, kAnimals);
    ADD_FAILURE();
  } catch (const api::ApiError& e) {
    EXPECT_EQ(e.body(), (json{{"error", "The file is missing column(s): date, volume_liters. Download the sample file to see the layout."}}));
  }
  // A header with no data rows gives neither records nor errors, so the check throws.
  MilkCheckInput headerOnly = input("[]");
  EXPECT_THROW(checkMilkRows(headerOnly, kAnimals), api::ApiError);
  EXPECT_EQ(matchingTag(" c-00 1 "), "C001");
}

// Only active animals are matched, so a cow recorded as dead reads as not on the farm.
TEST(MilkFileCheck, RouteChecksAgainstActiveAnimalsOnly) {
  HerdFarm f;
  f.add(json{{"tag_id", "C001"}, {"sex", "female"}, {"life_stage", "milking_cow"}});
  const std::string sold = f.add(json{{"tag_id", "C002"}, {"sex", "female"}, {"life_stage", "milking_cow"}});
  ASSERT_EQ(f.t.call("POST", "/api/animal/" + sold + "/event", json{{"event", "death"}}).status, 200);
  const std::string csv = "tag_id,date,session,volume_liters\nC001,2025-12-01,morning,9.5\nC002,2025-12-01,morning,8\nC001,,evening,7\n";
  // Both file names must be read as CSV and give the same answer.
  for (const char* name : {"milk.csv", "milk.txt"}) {
    auto a = f.t.upload("/api/milk/import/check", name, csv, {{"default_date", "2025-12-10"}});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.body["records"].size(), 2u);
    // The third data line has no date, so it takes the default_date sent with the upload.
    EXPECT_EQ(a.body["records"][1]["date"], "2025-12-10");
    EXPECT_EQ(a.body["errors"], json::array({"Row 3: animal \"C002\" is not on your farm"}));
  }
  // The sample file: C001 is here but its day is still to come (the test's
  // clock stands in 2025); C002 has died and C003 is on no farm.
  auto sample = f.t.upload("/api/milk/import/check", "milk_records_sample.csv", sourceFile("web/public/samples/milk_records_sample.csv"));
  EXPECT_EQ(sample.status, 200);
  EXPECT_EQ(sample.body["records"].size(), 0u);
  EXPECT_EQ(sample.body["errors"], json::array({"Row 2: the date is in the future", "Row 3: animal \"C002\" is not on your farm",
                                               "Row 4: animal \"C003\" is not on your farm"}));

  // The test expects the route to refuse a default_date written as 13/12/2025 with 400.
  EXPECT_EQ(f.t.upload("/api/milk/import/check", "milk.csv", csv, {{"default_date", "13/12/2025"}}).status, 400);
}

// A workbook must give exactly the body its CSV gives, records and errors alike.
TEST(MilkFileCheck, WorkbooksGiveTheSameRecordsAsTheirCsv) {
  HerdFarm f;
  f.add(json{{"tag_id", "M001"}, {"sex", "female"}, {"life_stage", "milking_cow"}});
  f.add(json{{"tag_id", "H001"}, {"sex", "female"}, {"life_stage", "milking_cow"}});
  const auto csv = f.t.upload("/api/milk/import/check", "milk.csv", sourceFile("test-data/sheets/milk.csv"));
  ASSERT_EQ(csv.status, 200) << csv.body;
  EXPECT_EQ(csv.body["records"].size(), 3u);
  EXPECT_EQ(csv.body["errors"], json::array());
  for (const char* file : {"milk.xlsx", "milk.xls"}) {
    auto a = f.t.upload("/api/milk/import/check", file, sourceFile(std::string("test-data/sheets/") + file));
    EXPECT_EQ(a.body, csv.body) << file;
  }
}

}  // namespace
}  // namespace velmora::herd
