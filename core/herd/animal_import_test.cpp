// POST /api/animals/import: the file refusals, the row checks, duplicates,
// parents linked after every row, and rows refused after their insert.
#include <gtest/gtest.h>

#include "core/herd/animal_import.h"
#include "core/herd/herd_test_farm.h"
#include "core/herd/import_rows.h"
#include "core/testing/source_file.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;
using velmora::testing::sourceFile;

constexpr const char* kUrl = "/api/animals/import";
// The ten columns in the order every row string below fills them, so the ninth cell of a row is
// purchase_price and the sixth is parity.
constexpr const char* kHeader = "tag_id,breed,sex,life_stage,dob,parity,sire_id,dam_id,purchase_price,notes\n";

// Sends the text as an upload named herd.csv. The refusal cases further down also go through here,
// and one of them gets a workbook error, so the name alone does not choose how the bytes are
// parsed.
velmora::testing::Answer importCsv(HerdFarm& f, const std::string& csv) { return f.t.upload(kUrl, "herd.csv", csv); }

json errorsOf(const velmora::testing::Answer& a) { return a.body["errors"]; }

// The first upload takes all five sample animals onto an empty farm. The second upload finds every
// tag already present, so it imports nothing and posts no new ledger entries.
TEST(AnimalImport, SampleFileOnAnEmptyFarmThenAgain) {
  HerdFarm f;
  const std::string sample = sourceFile("web/public/sample-animals.csv");
  ASSERT_FALSE(sample.empty());
  auto first = f.t.upload(kUrl, "sample-animals.csv", sample);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.body, (json{{"ok", true}, {"imported", 5}, {"duplicates", 0}, {"errors", json::array()}}));
  // The calf C001 gets H001 as its dam, linked by tag.
  EXPECT_EQ(f.one("SELECT d.tag_id FROM animals c JOIN animals d ON d.id = c.dam_id WHERE c.tag_id = 'C001'")["tag_id"], "H001");
  EXPECT_EQ(f.one("SELECT dob, parity, breed, notes FROM animals WHERE tag_id = 'M001'"),
            (json{{"dob", "2021-01-03"}, {"parity", 3}, {"breed", "Jersey"}, {"notes", "Lactation 4"}}));
  EXPECT_EQ(f.one("SELECT notes FROM animals WHERE tag_id = 'S001'")["notes"], nullptr);
  // Each purchase is in the books as paid from the owner's own money (3000).
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'animal'"), 5);
  // There is one credit to account 3000 for each of the five purchases.
  EXPECT_EQ(f.count("fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE a.code = '3000' AND l.credit > 0"), 5);
  // The credits to 3000 add up to 7300.0 across the five purchases.
  EXPECT_EQ(f.one("SELECT SUM(l.credit) AS s FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id "
                  "WHERE a.code = '3000'")["s"],
            7300.0);

  auto again = f.t.upload(kUrl, "sample-animals.csv", sample);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["imported"], 0);
  EXPECT_EQ(again.body["duplicates"], 5);
  // Row numbers count the header as row 1, so the first data row is Row 2 and the fifth is Row 6.
  EXPECT_EQ(errorsOf(again)[0], "Row 2: tag \"H001\" already exists on this farm");
  EXPECT_EQ(errorsOf(again)[4], "Row 6: tag \"M001\" already exists on this farm");
  EXPECT_EQ(f.count("animals"), 5);
  EXPECT_EQ(f.count("fin_entries"), 5);
}

// Each row stops at its first failing check. The line of bare commas is skipped and not numbered,
// so the A9 line after it is Row 10. A10 and A11 pass the row checks but are refused when the
// register adds them.
TEST(AnimalImport, RowChecksTheFirstFailingGivesTheMessage) {
  HerdFarm f;
  const std::string csv = std::string(kHeader) +
                          "A1,,female,heifer,,,,,,\n"                      // row 2: passes
                          ",,female,heifer,,,,,,\n"                        // 3
                          "A3,,cow,heifer,,,,,,\n"                         // 4
                          "A4,,FEMALE,Heifer,,,,,,\n"                      // 5: sex in any case, stage exact
                          "A5,,male,bull,,,,,0,\n"                         // 6
                          "A6,,male,bull,,-1,,,-5,\n"                      // 7: price before parity
                          "A7,,male,bull,,-1,,,,\n"                        // 8
                          "A8,,male,bull,31/02/2023,,,,,\n"                // 9
                          ",,,,,,,,,\n"                                    // empty: not counted
                          "  A9  , Sahiwal ,Male,steer,10-May-2023,two,,,abc, note \n"  // 10: passes
                          "A1,,female,heifer,,,,,,\n"                      // 11: a duplicate
                          "A10,,female,heifer,,1.5,,,,\n"                 // 12: refused by the register
                          "A11,,female,heifer,,,,,0.004,\n";              // 13: so is this price
  // Only A1 and A9 import. The second A1 counts as a duplicate, not as an error row.
  auto a = importCsv(f, csv);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.body["imported"], 2);
  EXPECT_EQ(a.body["duplicates"], 1);
  // Row-check messages come first in file order, then the register's refusals, and the duplicate
  // comes last even though Row 11 precedes Rows 12 and 13. A refused row is quoted with its tag,
  // but a missing tag gives no tag part.
  EXPECT_EQ(errorsOf(a), json::parse(R"([
    "Row 3: 'tag_id' is required",
    "Row 4 (tag A3): 'sex' must be female or male",
    "Row 5 (tag A4): 'life_stage' must be one of: calf, weaning, heifer, yearling, breeding_age, first_calf_heifer, mature_cow, milking_cow, dry_cow, bull, steer",
    "Row 6 (tag A5): 'purchase_price' must be a positive number",
    "Row 7 (tag A6): 'purchase_price' must be a positive number",
    "Row 8 (tag A7): 'parity' must be >= 0",
    "Row 9 (tag A8): 'dob' must be a date, like 10-May-2023 or 2023-05-10",
    "Row 12 (tag A10): Check the parity and try again.",
    "Row 13 (tag A11): Check the purchase price and try again.",
    "Row 11: tag \"A1\" already exists on this farm"
  ])"));
  // A9's cells are trimmed and its sex lowercased. 10-May-2023 is stored as 2023-05-10, and the
  // non-numeric parity "two" becomes null rather than a refusal; the price "abc" also let the row
  // through.
  EXPECT_EQ(f.one("SELECT tag_id, breed, sex, life_stage, dob, parity, notes FROM animals WHERE tag_id = 'A9'"),
            (json{{"tag_id", "A9"}, {"breed", "Sahiwal"}, {"sex", "male"}, {"life_stage", "steer"}, {"dob", "2023-05-10"},
                  {"parity", nullptr}, {"notes", "note"}}));
  EXPECT_EQ(f.count("animals"), 2);
}

// When no row passes, the answer is 400 and carries no duplicates key.
TEST(AnimalImport, NoRowPassesAnswers400WithTheMessages) {
  HerdFarm f;
  auto a = importCsv(f, std::string(kHeader) + ",,female,heifer,,,,,,\nX,,cow,heifer,,,,,,\n");
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body, (json{{"ok", false},
                          {"imported", 0},
                          {"errors", {"Row 2: 'tag_id' is required", "Row 3 (tag X): 'sex' must be female or male"}}}));
}

// The same date is written five ways. Only 03/04/2023 is ambiguous: it is read day-first for PK
// and month-first for US. So PK stores all five as 2023-04-03, while US stores four, with D1 on
// 2023-03-04.
TEST(AnimalImport, DatesAreReadInTheFarmsOrder) {
  const std::string csv = "tag_id,sex,life_stage,dob\nD1,female,calf,03/04/2023\nD2,female,calf,April 3, 2023\n"
                          "D3,female,calf,3rd April 2023\nD4,female,calf,3-Apr-2023\nD5,female,calf,2023-04-03\n";
  for (const char* country : {"PK", "US"}) {
    HerdFarm f;
    // The farm's country is set before the import, and it decides the date order.
    ASSERT_EQ(f.t.call("PATCH", "/api/farm", json{{"name", "Green Acres"}, {"timezone", "UTC"}, {"country", country}}).status, 200);
    // "April 3, 2023" holds a comma: quoted, as a spreadsheet program writes it.
    std::string quoted = csv;
    // 13 is the length of April 3, 2023. The cell is replaced by its quoted form, so the comma
    // stays inside one cell.
    quoted.replace(quoted.find("April 3, 2023"), 13, "\"April 3, 2023\"");
    auto a = importCsv(f, quoted);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.body["imported"], 5) << a.body;
    EXPECT_EQ(f.one("SELECT dob FROM animals WHERE tag_id = 'D1'")["dob"], std::string(country) == "PK" ? "2023-04-03" : "2023-03-04");
    EXPECT_EQ(f.count("animals WHERE dob = '2023-04-03'"), std::string(country) == "PK" ? 5 : 4);
  }
}

// OLD1 was already on the farm, and M9 comes after K1 in the file. K1 gets both parents only
// because linking waits until every row is in.
TEST(AnimalImport, ParentsAreLinkedAfterEveryRow) {
  HerdFarm f;
  f.add(json{{"tag_id", "OLD1"}, {"sex", "male"}, {"life_stage", "bull"}});
  auto a = importCsv(f, "tag_id,sex,life_stage,sire_id,dam_id\n"
                        "K1,female,calf,OLD1,M9\n"   // dam later in the file
                        "K2,male,calf,NOWHERE,\n"    // sire on no farm
                        "M9,female,milking_cow,,\n");
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.body["imported"], 3);
  // A parent tag that cannot be found is named by tag, not row number. The animal still imports,
  // so the count is 3, and its sire stays null.
  EXPECT_EQ(errorsOf(a), json::array({"Tag K2: sire tag \"NOWHERE\" not found on this farm"}));
  EXPECT_EQ(f.one("SELECT s.tag_id AS sire, d.tag_id AS dam FROM animals k LEFT JOIN animals s ON s.id = k.sire_id "
                  "LEFT JOIN animals d ON d.id = k.dam_id WHERE k.tag_id = 'K1'"),
            (json{{"sire", "OLD1"}, {"dam", "M9"}}));
  EXPECT_EQ(f.one("SELECT sire_id FROM animals WHERE tag_id = 'K2'")["sire_id"], nullptr);
}

// Mend: each row runs in its own savepoint. A row that the books refuse
// after the animal was inserted leaves no animal behind, and the rows
// around it still import.
TEST(AnimalImport, ARowRefusedAfterItsInsertLeavesNothing) {
  HerdFarm f;
  // Closing the books through 2025-12-31 covers today, 2025-12-13, so any entry the import posts
  // today is refused.
  f.t.core().database()->write(
      [&](db::Sql& sql) { sql.run("UPDATE fin_settings SET locked_through = '2025-12-31' WHERE id = ?", {f.farmId}); });
  // Only P2 has a price and so posts an entry. P1 and P3 have none and import without touching the
  // books.
  auto a = importCsv(f, "tag_id,sex,life_stage,purchase_price\nP1,female,calf,\nP2,female,heifer,5000\nP3,male,bull,\n");
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.body["imported"], 2);
  ASSERT_EQ(errorsOf(a).size(), 1u);
  EXPECT_EQ(errorsOf(a)[0], "Row 3 (tag P2): The books are closed up to 2025-12-31; this entry is dated 2025-12-13");
  // P2's animal row was inserted before its entry was refused, yet none remains. The fin_entries
  // count of 0 shows no entry was kept either.
  EXPECT_EQ(f.count("animals WHERE tag_id = 'P2'"), 0);
  EXPECT_EQ(f.count("animals"), 2);
  EXPECT_EQ(f.count("fin_entries"), 0);
}

// A message quotes a cell only so far: a 5 MB tag is named by its start.
TEST(AnimalImport, ALongTagIsQuotedCutInItsMessages) {
  HerdFarm f;
  // The 5 MB tag fails on sex "cow", as does the second row, so no row passes and the answer is
  // 400. The message quotes only the tag's first 60 characters plus an ellipsis.
  const std::string tag(5 * 1024 * 1024, 'T');
  const std::string urdu = "\u06af\u0627\u0626\u06d2";  // four letters of two bytes each
  std::string urduTag;
  // Twenty copies of four two-byte letters make 80 letters, or 160 bytes. The expected cut is 15
  // copies, 60 letters, so the limit counts characters rather than bytes and never splits a
  // letter.
  for (int i = 0; i < 20; ++i) urduTag += urdu;
  auto a = importCsv(f, "tag_id,sex,life_stage\n" + tag + ",cow,heifer\n" + urduTag + ",cow,heifer\n");
  ASSERT_EQ(a.status, 400) << a.body.dump().substr(0, 300);
  const json& errors = a.body["errors"];
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Row 2 (tag " + std::string(60, 'T') + "\u2026): 'sex' must be female or male");
  std::string cut;
  for (int i = 0; i < 15; ++i) cut += urdu;
  EXPECT_EQ(errors[1], "Row 3 (tag " + cut + "\u2026): 'sex' must be female or male") << "cut between letters";
  // At exactly 60 characters, quotedCell returns the cell unchanged with no ellipsis.
  EXPECT_EQ(quotedCell(std::string(60, 'x')), std::string(60, 'x')) << "60 characters are quoted whole";
}

TEST(AnimalImport, FileRefusals) {
  HerdFarm f;
  // A JSON body carrying rows instead of an uploaded file is refused as no file.
  auto noFile = f.t.call("POST", kUrl, json{{"rows", json::array({json::array({"tag_id"}), json::array({"X"})})}});
  EXPECT_EQ(noFile.status, 400);
  EXPECT_EQ(noFile.body, (json{{"error", "No file provided"}}));

  std::string big = std::string(kHeader);
  // 10485761 bytes is 10 MiB plus one, the smallest size that gets the 413.
  big.resize(10485761, 'x');
  auto tooBig = importCsv(f, big);
  EXPECT_EQ(tooBig.status, 413);
  EXPECT_EQ(tooBig.body, (json{{"error", "File too large (max 10 MB)"}}));

  // The empty case is a byte-order mark, a CRLF and a line of commas, and together they still
  // count as empty. The other cases are refused before any row check.
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    json body;
  } cases[] = {
      {"empty", "\xEF\xBB\xBF\r\n,,\r\n", 400, {{"error", "Spreadsheet is empty"}}},
      {"no tag column", "tag,sex\nA,female\n", 400, {{"error", "CSV must include a 'tag_id' column. See /sample-animals.csv"}}},
      {"broken quote", "tag_id\n\"A1\n", 400,
       {{"error", "Could not parse file: a quoted field is not closed (the file may be cut short)"}}},
      {"damaged xlsx", std::string("PK\x03\x04") + std::string(40, '\0'), 400,
       {{"error", "Could not parse file: the file is not a readable XLSX workbook (its zip is damaged or cut short)"}}},
  };
  for (const auto& c : cases) {
    auto a = importCsv(f, c.bytes);
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_EQ(a.body, c.body) << c.name;
  }

  std::string rows = "tag_id,sex,life_stage\n";
  // 5001 data rows is one over kMaxImportAnimals, and not one animal is inserted.
  for (int i = 0; i < 5001; ++i) rows += "T" + std::to_string(i) + ",female,calf\n";
  auto tooMany = importCsv(f, rows);
  EXPECT_EQ(tooMany.status, 413);
  EXPECT_EQ(tooMany.body, (json{{"error", "Too many rows (max 5000)"}}));
  EXPECT_EQ(f.count("animals"), 0);
}

// Each workbook must yield exactly the rows its CSV does, including dates and parent links. The
// rows are compared after ordering by tag.
TEST(AnimalImport, WorkbooksImportTheSameAnimalsAsTheirCsv) {
  auto animalsOf = [](const std::string& file) {
    HerdFarm f;
    auto a = f.t.upload(kUrl, file, sourceFile("test-data/sheets/" + file));
    EXPECT_EQ(a.status, 200) << file << a.body;
    EXPECT_EQ(a.body["imported"], 5) << file;
    json out;
    f.t.core().database()->read([&](db::Sql& sql) {
      out = sql.all("SELECT a.tag_id, a.breed, a.sex, a.life_stage, a.dob, a.parity, a.notes, s.tag_id AS sire, "
                    "d.tag_id AS dam FROM animals a LEFT JOIN animals s ON s.id = a.sire_id "
                    "LEFT JOIN animals d ON d.id = a.dam_id ORDER BY a.tag_id");
    });
    return out;
  };
  const json csv = animalsOf("animals.csv");
  // After sorting by tag, C001 is the second row. Its notes keep their comma and both its parents
  // are linked.
  EXPECT_EQ(csv[1]["tag_id"], "C001");
  EXPECT_EQ(csv[1]["dob"], "2024-03-15");
  EXPECT_EQ(csv[1]["sire"], "B001");
  EXPECT_EQ(csv[1]["dam"], "H001");
  EXPECT_EQ(csv[1]["notes"], "Calf, dam in same file");
  for (const char* file : {"animals.xlsx", "animals.xls", "animals-1904.xlsx"}) EXPECT_EQ(animalsOf(file), csv) << file;
}

TEST(AnimalImport, PurchasePricesNeedMoney) {
  HerdFarm f;
  // The herdsman starts from emptyAccess and gets Manage on Herd only, so he has no access to
  // money.
  api::Actor herdsman{"herdsman", f.farmId, "worker", api::emptyAccess()};
  herdsman.access[api::Area::Herd] = api::Level::Manage;
  const json rows = json::parse(R"([["tag_id","sex","life_stage","purchase_price"],["Q1","female","calf",100]])");
  try {
    f.t.core().database()->write(
        [&](db::Sql& sql) { AnimalImport(sql, f.t.clock, f.t.ids).run(herdsman, rows); });
    ADD_FAILURE() << "imported";
  } catch (const api::ApiError& e) {
    EXPECT_EQ(e.status(), 403);
    EXPECT_EQ(e.body()["error"],
              "Only someone who sees money can import purchase prices. Remove the purchase_price column, or ask the farm "
              "owner.");
  }
  json withoutPrice = rows;
  // [1][3] is the purchase_price cell of the one data row. Nulling it lets the same import through
  // for this actor.
  withoutPrice[1][3] = nullptr;
  json answer;
  f.t.core().database()->write(
      [&](db::Sql& sql) { answer = AnimalImport(sql, f.t.clock, f.t.ids).run(herdsman, withoutPrice); });
  EXPECT_EQ(answer["imported"], 1);
}

}  // namespace
}  // namespace velmora::herd
