/*
 * Builds a throwaway farm for export tests. A fresh temporary folder holds a database with one
 * farm created at a fixed time, an owner actor, file services and the local API with the whole
 * route table. When asked, it adds a link that makes the PC count as linked. Tests call routes
 * through call() and read headers with header(), and they can switch who acts by assigning
 * acting.actor between calls. Teardown releases the API and the database before the folder is
 * deleted.
 */
#pragma once
// Test support for the exports: a farm in a temporary database, the local
// API over it with file services writing into a Documents folder of the
// test's own, and whoever the test says is acting.
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/local_api.h"
#include "core/app/route_table.h"
#include "core/backup/backup_progress.h"
#include "core/db/database.h"
#include "core/farm/farm_service.h"
#include "core/files/file_service.h"
#include "core/files/test_places.h"
#include "core/team/test_farm.h"
#include "core/util/ids.h"

namespace velmora::exporting::testing {

class ActingAs final : public api::ActorSource {
 public:
  // Ignores the connection and returns whatever the test last stored.
  api::Actor current(db::Sql&) override { return actor; }
  api::Actor actor;
};

// A link that only says the PC is linked; the exports never forward.
class LinkedPc final : public api::Link {
 public:
  bool linked() const override { return true; }
  api::Response forwardDirect(const std::string&, const std::string&, const std::optional<std::string>&,
                              const std::optional<json>&) override {
    // Throwing makes any attempt by an export to forward fail the test loudly instead of going
    // elsewhere.
    throw std::logic_error("forwarded");
  }
  api::Response forwardWrite(const std::string&, const std::string&, const std::optional<std::string>&,
                             const std::optional<json>&) override {
    throw std::logic_error("forwarded");
  }
};

struct ExportFarm {
  explicit ExportFarm(const std::string& name = "Green Acres", bool linked = false)
      : dir(std::filesystem::temp_directory_path() / ("velmora-export-" + randomHex(8))), clock(kAt) {
    // This work folder becomes deps.workFolder below, so each download's temporary folder is made
    // inside dir and removed with it.
    std::filesystem::create_directories(dir / "work");
    db = std::make_unique<db::Database>((dir / "velmora.db").string());
    db->write([&](db::Sql& sql) { farm = farm::FarmService(sql, clock, ids).create({name, "PK", std::nullopt}); });
    acting.actor = api::ownerActor(farm.userId, farm.farmId);
    places = std::make_unique<files::testing::TestPlaces>(dir);
    files = std::make_unique<files::FileService>(*places);
    // The link is handed over only for a linked farm; an unlinked one gets a null pointer.
    api::ApiDeps deps{*db, clock, ids, acting, linked ? &link : nullptr, false};
    deps.files = files.get();
    deps.workFolder = (dir / "work").string();
    deps.progress = &progress;
    deps.appVersion = "9.9.9";
    api = std::make_unique<api::LocalApi>(routeTable(), deps);
  }
  ~ExportFarm() {
    // The API goes first, then the database, so both are released before the folder that holds the
    // database file is removed.
    api.reset();
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  api::Response call(const std::string& method, const std::string& url, const json& body = nullptr) {
    // A null body is sent as no body at all, which noBody accepts; any other JSON is sent as its
    // dumped text.
    return api->serve(api::requestFromUrl(method, url, body.is_null() ? std::string() : body.dump()));
  }
  std::filesystem::path exportsFolder() const { return dir / "Documents" / "Velmora exports"; }

  static constexpr Millis kAt = 1765652400000;  // 2025-12-13T19:00:00Z
  std::filesystem::path dir;
  FixedClock clock;
  team::testing::CountingIds ids;
  std::unique_ptr<db::Database> db;
  farm::ThisPcFarm farm;
  ActingAs acting;
  LinkedPc link;
  std::unique_ptr<files::testing::TestPlaces> places;
  std::unique_ptr<files::FileService> files;
  backup::Progress progress;
  std::unique_ptr<api::LocalApi> api;
};

inline std::string header(const api::Response& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  // An absent header and an empty one both give an empty string.
  return {};
}

}  // namespace velmora::exporting::testing
