/*
 * Checks the ownership list two ways. Every table the schema declares, farm tables plus local
 * totals, must be owned exactly once. No non-test .cpp under core outside the whole-database
 * folders may name a table that its own folder does not own. tablesNamed finds those names with
 * regular expressions, and its own test pins down which texts count.
 */
#include "core/app/table_owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/db/local_totals.h"
#include "core/db/schema.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool isWholeDatabase(const std::string& folder) {
  const auto& w = wholeDatabaseFolders();
  return std::find(w.begin(), w.end(), folder) != w.end();
}

// Every table a source text names where SQL puts a table: after FROM, JOIN,
// INTO, UPDATE or TABLE, and table names kept as whole string literals (a
// list of tables that SQL is later built from).
std::set<std::string> tablesNamed(const std::string& text, const std::set<std::string>& declared) {
  // A statement split over adjacent literals ("... FROM "  "animals") still counts.
  static const std::regex sqlPlace(R"re(\b(?:FROM|JOIN|INTO|UPDATE|TABLE)(?:\s|")+([a-z_]+))re");
  // A bare quoted name counts only in a file that also builds SQL by joining strings, such as a
  // keyword followed by a closing quote and +. This keeps JSON keys like out["animals"] from being
  // flagged in ordinary files.
  static const std::regex literal(R"re("([a-z_]+)")re");
  static const std::regex builtFromName(R"re(\b(?:FROM|JOIN|INTO|UPDATE|TABLE) "\)? \+)re");
  const bool buildsSqlFromNames = std::regex_search(text, builtFromName);
  std::set<std::string> out;
  for (std::sregex_iterator i(text.begin(), text.end(), sqlPlace), end; i != end; ++i)
    if (declared.count((*i)[1])) out.insert((*i)[1]);
  for (std::sregex_iterator i(text.begin(), text.end(), literal), end; i != end; ++i)
    if (buildsSqlFromNames && declared.count((*i)[1])) out.insert((*i)[1]);
  return out;
}

std::set<std::string> declaredTables() {
  std::set<std::string> out;
  for (const auto& t : db::farmTables()) out.insert(t.name);
  for (const auto& t : db::localTotalsTables()) out.insert(t);
  return out;
}

TEST(TableOwners, EveryDeclaredTableHasExactlyOneOwner) {
  std::map<std::string, int> owners;
  for (const auto& o : tableOwners())
    for (const auto& t : o.tables) ++owners[t];
  for (const auto& t : declaredTables()) EXPECT_EQ(owners[t], 1) << t << " needs exactly one owner";
  // The reverse check: an owned name that the schema does not declare is flagged too.
  for (const auto& [t, n] : owners) EXPECT_TRUE(declaredTables().count(t)) << t << " is owned but not declared";
}

TEST(TableOwners, NoSubsystemNamesAnotherOnesTables) {
  const auto declared = declaredTables();
  const fs::path core = fs::path(VELMORA_SOURCE_DIR) / "core";
  std::vector<std::string> faults;
  int scanned = 0;
  for (const auto& e : fs::recursive_directory_iterator(core)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || e.path().extension() != ".cpp" || name.ends_with("_test.cpp")) continue;
    // The first path part under core is the subsystem folder, which is compared with ownerOf
    // below.
    const std::string folder = fs::relative(e.path(), core).begin()->string();
    if (isWholeDatabase(folder)) continue;
    ++scanned;
    for (const auto& t : tablesNamed(readWhole(e.path()), declared))
      if (ownerOf(t) != folder)
        faults.push_back(fs::relative(e.path(), core).string() + " names " + t + ", owned by " + ownerOf(t));
  }
  // Guards against an empty or wrong source directory, where the scan would pass by finding
  // nothing.
  EXPECT_GT(scanned, 100) << "the scan must see the core's sources";
  std::string all;
  for (const auto& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << "ask the owner's service instead:" << all;
}

TEST(TableOwners, TheScanFindsTablesWhereverSqlNamesThem) {
  const std::set<std::string> declared = {"animals", "milk_records"};
  EXPECT_EQ(tablesNamed("sql.one(\"SELECT a.id FROM animals a JOIN milk_records m ON 1\")", declared),
            (std::set<std::string>{"animals", "milk_records"}));
  EXPECT_EQ(tablesNamed("sql.run(\"DELETE FROM animals WHERE id = ?\")", declared), (std::set<std::string>{"animals"}));
  // The builtFromName pattern matches the closing quote and + after FROM, so the quoted table in
  // the array counts.
  EXPECT_EQ(tablesNamed("const char* t[] = {\"milk_records\"}; run(std::string(\"DELETE FROM \") + t)", declared),
            (std::set<std::string>{"milk_records"}));
  EXPECT_EQ(tablesNamed("sql.all(\"SELECT id FROM \"\n     \"milk_records WHERE 1\")", declared),
            (std::set<std::string>{"milk_records"}));
  // Lowercase from is not a keyword here, and the text builds no SQL from names, so neither name
  // counts.
  EXPECT_TRUE(tablesNamed("out[\"animals\"] = n; // animals from the herd", declared).empty());
}

}  // namespace
}  // namespace velmora
