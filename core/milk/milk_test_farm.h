/*
 * Builds a test farm through the API with three milking cows and a male calf, each under a fixed
 * id and tag. Helpers run raw SQL against the farm's database, in write or read mode, for setting
 * up and checking tables.
 */
#pragma once
// Test support for milk: a farm over TestCore (now 2025-12-13T00:00Z) with
// three cows and a calf under fixed ids, and quick reads of its tables.
#include <string>

#include "core/testing/temp_farm.h"

namespace velmora::milk::testing {

inline const std::string kCowA = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
inline const std::string kCowB = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
inline const std::string kCowC = "cccccccc-cccc-4ccc-8ccc-cccccccccccc";
inline const std::string kCalf = "dddddddd-dddd-4ddd-8ddd-dddddddddddd";

struct MilkFarm {
  velmora::testing::TestCore t;
  std::string farmId;

  MilkFarm() {
    // Every call below is made as this new farm.
    farmId = t.createFarm().body["farmId"].get<std::string>();
    addAnimal(kCowA, "C001", "female", "milking_cow");
    addAnimal(kCowB, "C002", "female", "milking_cow");
    addAnimal(kCowC, "C003", "female", "milking_cow");
    addAnimal(kCalf, "K001", "male", "calf");
  }
  void addAnimal(const std::string& id, const std::string& tag, const std::string& sex, const std::string& stage) {
    // The answer is not checked, so a refused animal shows up only in later steps.
    t.call("POST", "/api/animals", json{{"id", id}, {"tag_id", tag}, {"sex", sex}, {"life_stage", stage}});
  }
  void exec(const std::string& sql, const db::Params& params = {}) {
    // Writes straight to the database, bypassing the API's checks.
    t.core().database()->write([&](db::Sql& q) { q.run(sql, params); });
  }
  json all(const std::string& sql, const db::Params& params = {}) {
    json out;
    t.core().database()->read([&](db::Sql& q) { out = q.all(sql, params); });
    return out;
  }
  // The table name is pasted into the SQL, so only fixed names from tests belong here.
  long long count(const std::string& table) { return all("SELECT COUNT(*) AS n FROM " + table)[0]["n"]; }
};

}  // namespace velmora::milk::testing
