/*
 * Builds one farm in a fresh temporary database and serves the local API over it, so tests get
 * repeatable answers. The constructor lowers the hash iterations, makes a randomly named folder,
 * creates the farm inside one write, then builds People and the API over the same clock and ids.
 * The destructor releases the API before the database, then deletes the folder. CountingIds
 * numbers ids 1, 2, 3 in the order they are asked for, and the clock starts at kStart.
 */
#pragma once
// Test support: a farm in a temporary database with a fixed clock and
// predictable ids, and the local API over it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/local_api.h"
#include "core/app/route_table.h"
#include "core/db/database.h"
#include "core/farm/farm_service.h"
#include "core/team/password_hash.h"
#include "core/team/people.h"
#include "core/util/clock.h"
#include "core/util/ids.h"

namespace velmora::team::testing {

class CountingIds final : public IdSource {
 public:
  std::string newId() override {
    char buf[40];
    // The counter goes up before it is used, so the first id ends in 000000000001. %012d pads the
    // count to twelve digits.
    std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++n_);
    return buf;
  }

 private:
  int n_ = 0;
};

inline constexpr Millis kStart = 1767225600000;  // 2026-01-01T00:00:00Z

class TestFarm {
 public:
  TestFarm() : clock(kStart) {
    // New hashes are cheap in tests; stored hashes keep their own count.
    setHashIterations(1000);
    dir = std::filesystem::temp_directory_path() / ("velmora-team-" + randomHex(8));
    std::filesystem::create_directories(dir);
    db = std::make_unique<db::Database>((dir / "velmora.db").string());
    // The farm is created inside the database's write callback and kept by value for tests to
    // read.
    db->write([&](db::Sql& sql) { farm = farm::FarmService(sql, clock, ids).create({"Green Acres", "PK", std::nullopt}); });
    people = std::make_unique<People>(clock, ids);
    api = std::make_unique<api::LocalApi>(routeTable(), api::ApiDeps{*db, clock, ids, *people, nullptr, true});
  }
  ~TestFarm() {
    // The API was built over *db, so it is destroyed first. Folder removal reports errors into ec
    // instead of throwing from the destructor.
    api.reset();
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  api::Response call(const std::string& method, const std::string& url, const json& body = nullptr) {
    // A null body is sent as an empty string, not as the text "null".
    return api->serve(api::requestFromUrl(method, url, body.is_null() ? std::string() : body.dump()));
  }
  // Throws if the body is not JSON.
  static json bodyOf(const api::Response& r) { return json::parse(r.body); }

  std::filesystem::path dir;
  FixedClock clock;
  CountingIds ids;
  std::unique_ptr<db::Database> db;
  farm::ThisPcFarm farm;
  std::unique_ptr<People> people;
  std::unique_ptr<api::LocalApi> api;
};

}  // namespace velmora::team::testing
