// The farm-data download through its route: what the ZIP holds, how it is
// named and answered, who may have it, and what it leaves behind.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <regex>
#include <sstream>

#include "core/api/router.h"
#include "core/export/download_tables.h"
#include "core/export/export_test_farm.h"
#include "core/export/farm_download.h"

namespace velmora::exporting {
namespace {

using testing::ExportFarm;
using testing::header;

// One entry of the archive: its name, its uncompressed bytes as read back, and whether libzip
// reports it stored with deflate.
struct Part {
  std::string name;
  std::string bytes;
  bool deflated;
};

// Every part of a ZIP, in the archive's order, read with libzip.
std::vector<Part> unzip(const std::string& bytes) {
  // The buffer source is made with freep 0, so libzip does not take the bytes. They stay alive
  // here until zip_close below.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // ZIP_CHECKCONS makes libzip run its consistency checks on open, so a malformed archive fails
  // here instead of yielding odd entries.
  zip_t* archive = source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : nullptr;
  EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
  std::vector<Part> parts;
  // On failure the expectation above is already recorded and an empty list comes back, so the
  // callers' size checks fail as well.
  if (!archive) return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, i, 0, &st);
    // st.size is the uncompressed size, so the buffer fits the whole entry and the read below must
    // fill it exactly.
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(archive, i, 0);
    EXPECT_EQ(zip_fread(f, data.data(), st.size), static_cast<zip_int64_t>(st.size)) << st.name;
    zip_fclose(f);
    parts.push_back({st.name, data, st.comp_method == ZIP_CM_DEFLATE});
  }
  zip_close(archive);
  return parts;
}

// Gives the first part with exactly that name, or nullptr. Most callers use the result directly
// and rely on the part being there.
const Part* find(const std::vector<Part>& parts, const std::string& name) {
  for (const auto& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

// Splits on CRLF only and always keeps the remainder, so text ending in CRLF gives a final empty
// string: "a\r\nb\r\n" gives {"a", "b", ""}. The CSV and README checks below count on that
// trailing element.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  out.push_back(text.substr(start));
  return out;
}

// A few records of the farm, and of another farm that must never show.
void seed(ExportFarm& f) {
  const std::string farm = f.farm.farmId;
  f.db->write([&](db::Sql& sql) {
    auto animal = [&](const char* id, const std::string& farmId, const char* tag, const char* notes) {
      sql.run("INSERT INTO animals (id, farm_id, tag_id, sex, status, notes) VALUES (?, ?, ?, 'female', 'active', ?)",
              {id, farmId, tag, notes});
    };
    animal("a1", farm, "C-1", "=SUM(A1)");
    animal("a2", farm, "C-2", "+7");
    animal("a3", farm, "C-3", "-12.5");
    animal("x1", "other-farm", "NOT-OURS", "another farm's cow");
    sql.run("INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters) VALUES "
            "('m1', ?, 'a1', '2025-12-12', 'morning', 12.5), ('m2', ?, 'a1', '2025-12-12', 'evening', 3.0)",
            {farm, farm});
    sql.run("INSERT INTO sync_protocol_instances (id, farm_id, animal_id, status) VALUES ('i1', ?, 'a1', 'active'), "
            "('i9', 'other-farm', 'x1', 'active')",
            {farm});
    // The s1 note holds both double quotes and a comma, which forces CSV quoting with doubled
    // quotes; this is checked further down.
    sql.run("INSERT INTO sync_protocol_steps (id, instance_id, step_order, step_type, notes) VALUES "
            "('s1', 'i1', 1, 'gnrh', 'say \"now\", then wait'), ('s9', 'i9', 1, 'gnrh', 'not ours')");
  });
}

TEST(ExportDownload, TheOwnersZipHoldsEveryTableOnceInJsonAndCsv) {
  ExportFarm f;
  seed(f);
  const auto r = f.call("POST", "/api/farm/export");
  ASSERT_EQ(r.status, 200) << r.body;
  // The slug of "Green Acres" and the farm-day date make up the name, and the same name must
  // appear in both Content-Disposition and X-Export-File.
  const std::string name = "velmora-green-acres-2025-12-14.zip";  // already the 14th in Karachi
  EXPECT_EQ(r.contentType, "application/zip");
  EXPECT_EQ(header(r, "Content-Disposition"), "attachment; filename=\"" + name + "\"");
  EXPECT_EQ(header(r, "Cache-Control"), "no-store");
  EXPECT_EQ(header(r, "X-Export-File"), name);

  const auto parts = unzip(r.body);
  ASSERT_GE(parts.size(), 3u);
  // README.txt and farm-data.json take the first two places, and the CSV parts follow them.
  EXPECT_EQ(parts[0].name, "README.txt");
  EXPECT_EQ(parts[1].name, "farm-data.json");
  // Starting at 3 compares each CSV name with the one before it, from index 2 on. The CSVs must
  // therefore be in strictly increasing order, which also rules out a table written twice.
  for (std::size_t i = 3; i < parts.size(); ++i) EXPECT_LT(parts[i - 1].name, parts[i].name);
  for (const auto& p : parts) EXPECT_TRUE(p.deflated) << p.name;

  const json data = json::parse(find(parts, "farm-data.json")->bytes);
  EXPECT_EQ(data["format"], "velmora-farm-export");
  EXPECT_EQ(data["version"], 1);
  // The export time is the fixed test clock as a UTC instant with milliseconds, while the file
  // name above uses the farm's local day.
  EXPECT_EQ(data["exported_at"], "2025-12-13T19:00:00.000Z");
  EXPECT_EQ(data["farm_id"], f.farm.farmId);
  EXPECT_EQ(data["farm"]["name"], "Green Acres");
  EXPECT_EQ(data["farm"]["country_name"], "Pakistan");
  // left_out is an object keyed by what is left out, with six entries here, each holding an
  // English reason.
  EXPECT_EQ(data["left_out"].size(), 6u);
  EXPECT_EQ(data["left_out"]["device_owner"], "Which farm and owner this computer holds.");

  // Every CSV part is one table of the JSON, row for row.
  std::int64_t rows = 0;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::string& path = parts[i].name;
    // Cuts off the section folder and the ".csv" ending: for "herd/animals.csv" the slash is at 4,
    // so substr(5, 16 - 4 - 5) gives "animals".
    const std::string table = path.substr(path.find('/') + 1, path.size() - path.find('/') - 5);
    // A part named farm.csv is matched to the "farms" key of the JSON; every other CSV is named
    // after its own key.
    const std::string key = table == "farm" ? "farms" : table;
    ASSERT_TRUE(data["tables"].contains(key)) << path;
    const auto csv = lines(parts[i].bytes);
    // rfind at position 0 is a starts-with test: each CSV must begin with the UTF-8 byte-order
    // mark.
    ASSERT_EQ(csv.front().rfind("\xEF\xBB\xBF", 0), 0u) << path;
    EXPECT_EQ(csv.back(), "") << path << " ends its last line";
    // Subtracting two removes the header line and the empty element after the final CRLF, leaving
    // one line per JSON row.
    EXPECT_EQ(static_cast<std::size_t>(csv.size() - 2), data["tables"][key].size()) << path;
    rows += static_cast<std::int64_t>(data["tables"][key].size());
  }
  // The header's row count is the sum of the JSON rows of every table, the same total the README
  // reports below.
  EXPECT_EQ(header(r, "X-Export-Rows"), std::to_string(rows));
  // Parts minus README and JSON equal the number of tables, so each table has exactly one CSV and
  // each CSV has a table.
  EXPECT_EQ(data["tables"].size(), parts.size() - 2);

  // Formulas are defused in the CSV only; another farm never shows.
  const std::string animals = find(parts, "herd/animals.csv")->bytes;
  // A leading = or + gets a single quote in the CSV, while -12.5 passes unquoted as a number.
  EXPECT_NE(animals.find(",'=SUM(A1),"), std::string::npos);
  EXPECT_NE(animals.find(",'+7,"), std::string::npos);
  EXPECT_NE(animals.find(",-12.5,"), std::string::npos);
  EXPECT_EQ(animals.find("NOT-OURS"), std::string::npos);
  EXPECT_EQ(data["tables"]["animals"].size(), 3u);
  // In the JSON the notes stay plain strings, and the loop below finds "=SUM(A1)" without the
  // added quote, whatever order the rows come in.
  EXPECT_EQ(data["tables"]["animals"][0]["notes"].is_string(), true);
  bool sumKept = false;
  for (const auto& a : data["tables"]["animals"]) sumKept = sumKept || a["notes"] == "=SUM(A1)";
  EXPECT_TRUE(sumKept);
  const std::string milk = find(parts, "milk/milk_records.csv")->bytes;
  EXPECT_NE(milk.find(",12.5,"), std::string::npos);
  // The stored 3.0 is written as 3 in the CSV.
  EXPECT_NE(milk.find(",evening,3,"), std::string::npos);

  // The child tables come through their parents.
  const std::string steps = find(parts, "breeding/sync_protocol_steps.csv")->bytes;
  // The field is wrapped in double quotes because it holds a comma, and each inner quote is
  // doubled.
  EXPECT_NE(steps.find("\"say \"\"now\"\", then wait\""), std::string::npos);
  // s9 hangs off the other farm's instance i9, so it is left out even though the steps rows have
  // no farm column of their own.
  EXPECT_EQ(steps.find("not ours"), std::string::npos);
  // Composed ids are not written.
  EXPECT_EQ(lines(find(parts, "feed/feed_stock.csv")->bytes)[0], "\xEF\xBB\xBF" "farm_id,feed_key,kg,updated_at,stock_value");
  EXPECT_EQ(lines(find(parts, "farm/team.csv")->bytes)[0], "\xEF\xBB\xBF" "user_id,name,role,access,joined_at");

  const std::string readme = find(parts, "README.txt")->bytes;
  // The README opens with the byte-order mark and a title line naming the farm.
  EXPECT_EQ(readme.rfind("\xEF\xBB\xBF" "Velmora: the records of Green Acres\r\n", 0), 0u);
  // The download line gives the UTC time and the user who downloaded, marked as the farm owner.
  EXPECT_NE(readme.find("\r\nDownloaded 2025-12-13 19:00:00 UTC by " + f.farm.userId + " (farm owner).\r\n"),
            std::string::npos);
  EXPECT_NE(readme.find("\r\n  " + std::to_string(rows) + " rows in all.\r\n"), std::string::npos);
  EXPECT_NE(readme.find("\r\n- device_owner: Which farm and owner this computer holds.\r\n"), std::string::npos);
  // With every declared table placed, there is no ALSO LEFT OUT section; the last test shows when
  // that section appears.
  EXPECT_EQ(readme.find("ALSO LEFT OUT"), std::string::npos);
  EXPECT_EQ(readme.substr(readme.size() - 2), "\r\n");
  // The counts line up after the longest path.
  std::set<std::size_t> countColumns;
  // A file line is two spaces, the path, padding spaces (group 2) and two more spaces before the
  // count. For "herd/animals.csv" the padding ends at 2 + 16 + its length, and that end must be
  // the same on every line, so a shorter path gets more padding.
  const std::regex fileLine("  (\\S+)( *)  \\d+ rows?");
  for (const auto& line : lines(readme)) {
    std::smatch m;
    if (std::regex_match(line, m, fileLine)) countColumns.insert(static_cast<std::size_t>(m.position(2) + m.length(2)));
  }
  // One distinct column means every count on the file lines starts at the same position.
  EXPECT_EQ(countColumns.size(), 1u);
  EXPECT_NE(readme.find("  herd/animals.csv"), std::string::npos);
}

// The route logs one 'exported' activity row, saves the exact bytes it returns in the exports
// folder, and empties its work folder.
TEST(ExportDownload, IsLoggedSavedAndLeavesNoTemporaryFiles) {
  ExportFarm f;
  seed(f);
  const auto r = f.call("POST", "/api/farm/export");
  ASSERT_EQ(r.status, 200) << r.body;
  json log;
  f.db->read([&](db::Sql& sql) { log = sql.all("SELECT * FROM farm_activity_log WHERE action = 'exported'"); });
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["entity_type"], "farm");
  EXPECT_EQ(log[0]["entity_id"], f.farm.farmId);
  EXPECT_EQ(log[0]["user_id"], f.farm.userId);
  // details is stored as JSON text. Its rows must match X-Export-Rows, and its tables count must
  // match the number of CSV parts.
  const json details = json::parse(log[0]["details"].get<std::string>());
  EXPECT_EQ(details["what"], "farm data download");
  EXPECT_EQ(std::to_string(details["rows"].get<std::int64_t>()), header(r, "X-Export-Rows"));
  EXPECT_EQ(details["tables"].get<std::size_t>(), unzip(r.body).size() - 2);

  const auto saved = f.exportsFolder() / header(r, "X-Export-File");
  // X-Export-Saved carries the saved path percent-encoded, so it is decoded before being compared
  // with the real path.
  EXPECT_EQ(api::percentDecode(header(r, "X-Export-Saved")), saved.string());
  std::ifstream in(saved, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), r.body);
  EXPECT_TRUE(std::filesystem::is_empty(f.dir / "work"));

  // A second download the same day is numbered, never overwriting.
  const auto again = f.call("POST", "/api/farm/export");
  ASSERT_EQ(again.status, 200);
  // The same name with "-2" before ".zip" is the second file of that day, and the first file stays
  // in place.
  EXPECT_TRUE(std::filesystem::exists(f.exportsFolder() / "velmora-green-acres-2025-12-14-2.zip"));
}

// Each staff template tried here gets 403 with the same message. Nothing is logged or saved, and
// the exports folder is not even created.
TEST(ExportDownload, OnlyTheOwner) {
  for (const char* job : {"manager", "accountant", "worker"}) {
    ExportFarm f;
    const api::JobTemplate* t = api::findTemplate(job);
    // The actor takes the template's role and access, so the check sees what a staff member in
    // that job would have.
    f.acting.actor = api::Actor{"staff", f.farm.farmId, std::string(t->role), t->access};
    const auto r = f.call("POST", "/api/farm/export");
    EXPECT_EQ(r.status, 403) << job;
    EXPECT_EQ(json::parse(r.body), (json{{"error", "Only the farm owner can download the farm's data."}})) << job;
    json log;
    f.db->read([&](db::Sql& sql) { log = sql.all("SELECT id FROM farm_activity_log WHERE action = 'exported'"); });
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(std::filesystem::exists(f.exportsFolder()));
  }
}

// An empty JSON object counts as no body, but any content gets 400. The last two calls show the
// same for requests built with extra input, on this route and on the records route.
TEST(ExportDownload, TakesNoBody) {
  ExportFarm f;
  EXPECT_EQ(f.call("POST", "/api/farm/export", json::object()).status, 200);
  const auto r = f.call("POST", "/api/farm/export", json{{"tables", "all"}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(json::parse(r.body)["error"], "This request takes no body.");
  EXPECT_EQ(f.api->serve(api::requestFromUrl("POST", "/api/farm/export", "tag_id=1")).status, 400);
  EXPECT_EQ(f.api->serve(api::requestFromUrl("POST", "/api/export/records", "[]")).status, 400);
}

// The second constructor argument sets up the linked-PC case the test is named for: the download
// succeeds but leaves no 'exported' row.
TEST(ExportDownload, ALinkedPcDownloadsWithoutALogLine) {
  ExportFarm f("Green Acres", true);
  const auto r = f.call("POST", "/api/farm/export");
  ASSERT_EQ(r.status, 200) << r.body;
  json log;
  f.db->read([&](db::Sql& sql) { log = sql.all("SELECT id FROM farm_activity_log WHERE action = 'exported'"); });
  EXPECT_TRUE(log.empty());
}

// A farm name with no ASCII letters gives the slug "farm", yet the JSON keeps the name as written.
TEST(ExportDownload, AFarmWithNoRecordsStillGivesEveryFile) {
  ExportFarm f("غنی ڈیری");
  const auto r = f.call("POST", "/api/farm/export");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(header(r, "X-Export-File"), "velmora-farm-2025-12-14.zip");
  const auto parts = unzip(r.body);
  for (const char* crop : {"crops/crop_fields.csv", "crops/crop_sowings.csv", "crops/crop_budget_lines.csv"}) {
    const Part* p = find(parts, crop);
    ASSERT_NE(p, nullptr) << crop;
    // Two lines are the header and the empty element after its CRLF, so an empty table still
    // yields its file.
    EXPECT_EQ(lines(p->bytes).size(), 2u) << crop << " holds its header only";
  }
  const json data = json::parse(find(parts, "farm-data.json")->bytes);
  EXPECT_EQ(data["farm"]["name"], "غنی ڈیری");
  EXPECT_EQ(data["tables"]["crop_fields"], json::array());
  // Even with nothing seeded, the farms and team tables each hold one row for this farm.
  EXPECT_EQ(data["tables"]["farms"].size(), 1u);
  EXPECT_EQ(data["tables"]["team"].size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(f.exportsFolder() / "velmora-farm-2025-12-14.zip"));
}

// Every farm-scoped table of the program's own declaration is placed on
// purpose; a new one would be named, never silently missed.
TEST(ExportDownload, EveryDeclaredTableIsPlaced) {
  // No declared table may stay Unchecked. A table marked NotFarmScoped must really fail
  // db::isFarmScoped, so the placement cannot hide a farm's rows.
  for (const auto& place : placeTables(db::farmTables())) {
    EXPECT_NE(place.fate, TableFate::Unchecked) << place.table;
    if (place.fate == TableFate::NotFarmScoped) EXPECT_FALSE(db::isFarmScoped(*db::findTable(place.table))) << place.table;
  }
}

// A declared table with a farm_id column but no section comes out Unchecked, while one without
// farm_id is NotFarmScoped. Only the first is named in the README.
TEST(ExportDownload, ANewTableInNoSectionIsNamedUnderAlsoLeftOut) {
  ExportFarm f;
  std::vector<db::TableDecl> declared = db::farmTables();
  db::TableDecl hats;
  hats.name = "cow_hats";
  hats.columns = {{"farm_id", db::ColType::Text}, {"colour", db::ColType::Text}};
  declared.push_back(hats);
  db::TableDecl loose;
  loose.name = "loose_notes";
  loose.columns = {{"text", db::ColType::Text}};
  declared.push_back(loose);

  const auto places = placeTables(declared);
  const auto fateOf = [&](const std::string& t) {
    return std::find_if(places.begin(), places.end(), [&](const TablePlace& p) { return p.table == t; })->fate;
  };
  EXPECT_EQ(fateOf("cow_hats"), TableFate::Unchecked);
  EXPECT_EQ(fateOf("loose_notes"), TableFate::NotFarmScoped);

  // The table is created in the file with one row of this farm, to show that an unchecked table's
  // rows stay out even when they exist.
  f.db->write([&](db::Sql& sql) {
    sql.run("CREATE TABLE cow_hats (id TEXT PRIMARY KEY, farm_id TEXT, colour TEXT)");
    sql.run("INSERT INTO cow_hats VALUES ('h1', ?, 'red')", {f.farm.farmId});
  });
  // buildFarmDownload is called directly with the extended declaration list instead of through the
  // route, so the test makes its own work folder and removes it at the end.
  const std::string work = newWorkFolder((f.dir / "work").string());
  const FarmDownload made =
      buildFarmDownload({(f.dir / "velmora.db").string(), work, f.farm.farmId, f.farm.userId, f.clock.nowMillis(), &declared, {}});
  std::ifstream in(made.zipPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto parts = unzip(bytes.str());
  for (const auto& p : parts) EXPECT_EQ(p.name.find("cow_hats"), std::string::npos) << p.name;
  const std::string readme = find(parts, "README.txt")->bytes;
  // The section follows a blank line, with its title and then one "- name" line per unchecked
  // table.
  EXPECT_NE(readme.find("\r\n\r\nALSO LEFT OUT (new tables not yet checked for this download)\r\n- cow_hats\r\n"),
            std::string::npos);
  // A table that is not farm-scoped is not listed anywhere in the README.
  EXPECT_EQ(readme.find("loose_notes"), std::string::npos);
  const json data = json::parse(find(parts, "farm-data.json")->bytes);
  EXPECT_FALSE(data["tables"].contains("cow_hats"));
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace velmora::exporting
