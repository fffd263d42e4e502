// Export records through its routes: the files, their columns and order,
// the README, the money columns, and who may export.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/export/export_test_farm.h"
#include "core/export/records_export.h"

namespace velmora::exporting {
namespace {

using testing::ExportFarm;

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Unlike the helper in the download test, a trailing CRLF adds no empty element here, so a CSV
// gives its header plus one line per row.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// a1 has sire a2, which exists, and dam "gone", which does not. The rows go in out of tag order so
// the sort can be checked, and their notes start with =, - and +. The one delivery carries litres,
// rate and amount.
void seedHerd(ExportFarm& f) {
  f.db->write([&](db::Sql& sql) {
    const std::string farm = f.farm.farmId;
    sql.run("INSERT INTO animals (id, farm_id, tag_id, sire_id, dam_id, notes) VALUES "
            "('a2', ?, 'B-2', NULL, NULL, '-12.5'), ('a1', ?, 'A-1', 'a2', 'gone', '=SUM(A1)'), "
            "('a3', ?, 'C-3', NULL, NULL, '+7')",
            {farm, farm, farm});
    sql.run("INSERT INTO fin_parties (id, farm_id, kind, name) VALUES ('p1', ?, 'buyer', 'Ghani & Sons / Dairy')", {farm});
    sql.run("INSERT INTO milk_deliveries (id, farm_id, party_id, day, litres, rate, amount) VALUES "
            "('d1', ?, 'p1', '2025-12-12', 40, 120, 4800)",
            {farm});
  });
}

TEST(ExportRecords, WritesAFolderOfFilesWithNamesSpelledOut) {
  ExportFarm f;
  seedHerd(f);
  const auto r = f.call("POST", "/api/export/records");
  ASSERT_EQ(r.status, 200) << r.body;
  const json body = json::parse(r.body);
  const std::string folder = recordsFolderName(ExportFarm::kAt);
  EXPECT_EQ(body["folder"], folder);
  EXPECT_EQ(body["path"], (f.exportsFolder() / folder).string());
  // Five is three animals, one party and one delivery.
  EXPECT_EQ(body["total"], 5);
  // Nine tables always, the two that hold rows, and the README.
  EXPECT_EQ(body["files"],
            (json{"animals.csv", "animal_weights.csv", "milk_records.csv", "milk_day_use.csv", "health_events.csv",
                  "breeding_events.csv", "vaccinations.csv", "vaccine_lots.csv", "health_products.csv",
                  "fin_parties.csv", "milk_deliveries.csv", "README.txt"}));
  // tables lists every entry of recordsTables, kept or not.
  EXPECT_EQ(body["tables"].size(), 16u);

  const auto dir = f.exportsFolder() / folder;
  const auto animals = lines(fileText(dir / "animals.csv"));
  // Four lines: the header and the three animals.
  ASSERT_EQ(animals.size(), 4u);
  EXPECT_EQ(animals[0],
            "\xEF\xBB\xBF" "id,farm_id,tag_id,breed,dob,status,parity,sire_id,sire_tag,dam_id,dam_tag,feeding_group_id,"
            "notes,created_at,sex,life_stage,exit_on,exit_reason,updated_at,recorded_at,received_at,genomic_tested,"
            "pta_nm_dollar,pta_milk");
  // By tag; the sire spelled out, an id that points nowhere left empty;
  // -12.5 and +7 are numbers here, =SUM(A1) is defused.
  EXPECT_EQ(animals[1].substr(0, 3), "a1,");
  // After sire_id a2 comes its tag B-2. Dam "gone" leaves dam_tag empty, feeding_group_id is
  // empty, and the notes carry the added quote.
  EXPECT_NE(animals[1].find(",a2,B-2,gone,,,'=SUM(A1),"), std::string::npos) << animals[1];
  EXPECT_NE(animals[2].find(",-12.5,"), std::string::npos) << animals[2];
  EXPECT_NE(animals[3].find(",+7,"), std::string::npos) << animals[3];

  const auto deliveries = lines(fileText(dir / "milk_deliveries.csv"));
  EXPECT_NE(deliveries[0].find("party_id,party_name,day"), std::string::npos);
  EXPECT_NE(deliveries[1].find(",p1,Ghani & Sons / Dairy,2025-12-12,"), std::string::npos) << deliveries[1];
  EXPECT_NE(deliveries[0].find(",rate,amount,"), std::string::npos);
  // milk_records is always written, so with no rows it is the header alone.
  EXPECT_EQ(lines(fileText(dir / "milk_records.csv")).size(), 1u);

  const std::string readme = fileText(dir / "README.txt");
  EXPECT_EQ(readme.rfind("\xEF\xBB\xBF" "Velmora - exported records\r\n\r\nFarm: Green Acres\r\nExported: ", 0), 0u);
  EXPECT_NE(readme.find("(this computer's time), 2025-12-13T19:00:00.000Z (UTC)\r\nVelmora version: 9.9.9\r\n"),
            std::string::npos);
  EXPECT_NE(readme.find("\r\n  animals.csv - Animals: 3 records\r\n"), std::string::npos);
  EXPECT_NE(readme.find("\r\n  milk_deliveries.csv - Milk deliveries: 1 record\r\n"), std::string::npos);
  EXPECT_NE(readme.find("\r\n  milk_records.csv - Milk records: 0 records\r\n"), std::string::npos);
  // crop_fields has no rows and is not always written, so the README does not list it.
  EXPECT_EQ(readme.find("crop_fields"), std::string::npos);
  EXPECT_EQ(readme.substr(readme.size() - 2), "\r\n");

  // An earlier export is never overwritten.
  const auto again = f.call("POST", "/api/export/records");
  ASSERT_EQ(again.status, 200);
  // A second export in the same second finds the folder name taken and adds "-2".
  EXPECT_EQ(json::parse(again.body)["folder"], folder + "-2");
}

TEST(ExportRecords, MoneyColumnsOnlyForSomeoneWhoSeesMoney) {
  ExportFarm f;
  seedHerd(f);
  // Team Manage alone lets this manager export, but with no other area the counts report money as
  // false.
  api::Access access = api::emptyAccess();
  access[api::Area::Team] = api::Level::Manage;
  f.acting.actor = api::Actor{"staff", f.farm.farmId, "manager", access};
  const auto counts = f.call("GET", "/api/export/records");
  ASSERT_EQ(counts.status, 200) << counts.body;
  EXPECT_EQ(json::parse(counts.body)["money"], false);
  const auto r = f.call("POST", "/api/export/records");
  ASSERT_EQ(r.status, 200) << r.body;
  const auto dir = f.exportsFolder() / json::parse(r.body)["folder"].get<std::string>();
  const auto deliveries = lines(fileText(dir / "milk_deliveries.csv"));
  EXPECT_EQ(deliveries[0].find(",rate,"), std::string::npos) << deliveries[0];
  EXPECT_EQ(deliveries[0].find(",amount,"), std::string::npos) << deliveries[0];
  // The delivery's amount of 4800 is gone from the row as well, not only from the header.
  EXPECT_EQ(deliveries[1].find("4800"), std::string::npos) << deliveries[1];
  EXPECT_NE(deliveries[0].find(",litres,"), std::string::npos);
}

TEST(ExportRecords, CountsEveryTableInOrder) {
  ExportFarm f;
  seedHerd(f);
  const auto r = f.call("GET", "/api/export/records");
  ASSERT_EQ(r.status, 200) << r.body;
  const json body = json::parse(r.body);
  EXPECT_EQ(body["total"], 5);
  EXPECT_EQ(body["money"], true);
  ASSERT_EQ(body["tables"].size(), recordsTables().size());
  EXPECT_EQ(body["tables"][0], (json{{"table", "animals"}, {"file", "animals.csv"}, {"always", true}, {"count", 3}}));
  // Index 12 is crop_fields, counting from animals at 0 in recordsTables.
  EXPECT_EQ(body["tables"][12], (json{{"table", "crop_fields"}, {"file", "crop_fields.csv"}, {"always", false}, {"count", 0}}));
}

TEST(ExportRecords, OnlyTheOwnerAndTeamManagers) {
  // Each of these staff templates is refused on both the counting GET and the POST, and no exports
  // folder appears.
  for (const char* job : {"accountant", "worker", "milker"}) {
    ExportFarm f;
    const api::JobTemplate* t = api::findTemplate(job);
    f.acting.actor = api::Actor{"staff", f.farm.farmId, std::string(t->role), t->access};
    for (const char* method : {"GET", "POST"}) {
      const auto r = f.call(method, "/api/export/records");
      EXPECT_EQ(r.status, 403) << job;
      EXPECT_EQ(json::parse(r.body)["error"], "Only the farm owner and Team managers can export records. Ask the farm owner.");
    }
    EXPECT_FALSE(std::filesystem::exists(f.exportsFolder()));
  }
}

TEST(ExportRecords, AddedNamesFollowTheIdsTheySpellOut) {
  for (const auto& t : recordsTables()) {
    // With money on, every column is present, so each added name must sit directly after its id
    // column.
    const auto cols = recordsColumns(t, true);
    EXPECT_EQ(cols.front(), "id") << t.table;
    for (const auto& n : t.names) {
      const auto after = std::find(cols.begin(), cols.end(), n.after);
      ASSERT_NE(after, cols.end()) << t.table << " " << n.after;
      EXPECT_EQ(*(after + 1), n.name) << t.table;
    }
  }
}

}  // namespace
}  // namespace velmora::exporting
