/*
 * Wires the data folder, database, clock, ids, settings, backups, people and milk readers into a
 * LocalApi, and answers each request in order: body-size check, then start-up routes, then the
 * route table. If the folder or database cannot be opened, the phase is Error, start-up routes
 * still answer, and table requests get a plain 500. submit runs handle on an executor worker.
 */
#include "core/app/core.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/api/api_error.h"
#include "core/api/router.h"
#include "core/app/body_limit.h"
#include "core/app/route_table.h"
#include "core/app/startup_routes.h"
#include "core/backup/backups.h"
#include "core/files/owner_folders.h"
#include "core/health/vaccine_templates.h"
#include "core/finance/chart.h"
#include "core/milk/photo_reader.h"
#include "core/milk/slip_reader.h"

namespace velmora {

// Uses XDG_DATA_HOME when set and non-empty, otherwise HOME/.local/share, falling back to "." when
// HOME is unset.
std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velmora";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/velmora";
}

Core::Core(CoreOptions options)
    : dataDir_(options.dataDir.empty() ? defaultDataDir() : options.dataDir),
      clock_(options.clock ? options.clock : &systemClock()),
      ids_(options.ids ? options.ids : &randomIds()),
      settings_(dataDir_ + "/settings.json") {
  // A failure here is kept in openError_ instead of being thrown, and db_ stays empty, so phase()
  // reports Error.
  try {
    // Only folders made here (the data folder and any above it) get the
    // owner-only mode; a folder that was given is used as it is (it may be
    // shared on purpose, like /tmp).
    files::makeOwnerFolders(dataDir_);
    db_ = std::make_unique<db::Database>(dataDir_ + "/velmora.db");
  } catch (const std::exception& e) {
    db_.reset();
    openError_ = e.what();
  }
  // These are built whether or not the database opened.
  installId_ = std::make_unique<db::InstallId>(settings_, *clock_);
  backups_ = backup::makeBackups(*this, options.places, options.backupSchedule);
  people_ = std::make_unique<team::People>(*clock_, *ids_);
  // The setting is read on each call, so a changed setting applies without a restart. It gives
  // none when the setting is missing or is not a string.
  milkPhoto_ = std::make_unique<milk::HttpPhotoReader>([this]() -> std::optional<std::string> {
    auto a = settings_.get(milk::kPhotoReaderSetting);
    if (!a || !a->is_string()) return std::nullopt;
    return a->get<std::string>();
  });
  milkSlip_ = std::make_unique<milk::HttpSlipReader>([this]() -> std::optional<std::string> {
    auto a = settings_.get(milk::kSlipReaderSetting);
    if (!a || !a->is_string()) return std::nullopt;
    return a->get<std::string>();
  });
  if (db_) {
    api::ApiDeps deps{*db_, *clock_, *ids_, *people_, nullptr, true};
    deps.milkPhoto = milkPhoto_.get();
    deps.milkSlip = milkSlip_.get();
    deps.files = &backups_->files();
    deps.workFolder = dataDir_;
    deps.progress = &backups_->progress();
    deps.appVersion = kVersion;
    api_ = std::make_unique<api::LocalApi>(routeTable(), deps);
    if (phase() == Phase::Ready) afterReady();
  }
  // Ensures there is at least one worker, even when options.workers is 0.
  executor_ = std::make_unique<Executor>(std::max(1u, options.workers));
}

// Releases the executor before any other member is destroyed, because its jobs call handle() on
// this Core.
Core::~Core() { executor_.reset(); }

Core::Phase Core::phase() {
  if (!db_) return Phase::Error;
  bool ready = false;
  // Ready exactly when this PC's farm record exists; no farm means Setup.
  db_->read([&](db::Sql& sql) { ready = farm::FarmService(sql, *clock_, *ids_).thisPcFarm().has_value(); });
  return ready ? Phase::Ready : Phase::Setup;
}

void Core::afterReady() {
  backups_->farmReady();
  // Each seeding step has its own write and try, so a failure in one neither stops the other nor
  // fails start-up.
  try {
    db_->write([&](db::Sql& sql) { health::seedVaccineTemplates(sql, *clock_); });
  } catch (const std::exception&) {
    // Seeding runs again at the next start.
  }
  try {
    db_->write([&](db::Sql& sql) {
      if (auto farm = farm::FarmService(sql, *clock_, *ids_).thisPcFarm())
        finance::ensureChart(sql, *clock_, *ids_, farm->farmId);
    });
  } catch (const std::exception&) {
    // Every finance request makes sure of the chart again.
  }
}

std::optional<team::SignedInPerson> Core::createOwnerLogin(db::Sql& sql, const farm::ThisPcFarm& farm, const json& login) {
  if (!team::ownerLoginFilled(login)) return std::nullopt;
  return team::LoginService(sql, *clock_, *ids_).setOwnerLogin(farm, team::parseOwnerLogin(login));
}

std::string Core::installId() {
  return installId_->get(db_ ? std::optional(db_->clientId()) : std::nullopt);
}

api::Response Core::handle(const api::Request& request) {
  // The path is stripped of trailing slashes first, so "/api/app/backups/restore/" still gets the
  // backup-sized limit. A 33 MB body to "/api/animals" is over the 32 MB limit and answered 413
  // before anything is parsed.
  if (request.body.size() > maxBodyBytes(api::stripTrailingSlashes(request.path)))
    return api::errorResponse(api::apiError(413, "too_large", "The request is too large."));
  std::string method = request.method;
  // Start-up routes see the method in upper case, so "post" matches "POST".
  std::transform(method.begin(), method.end(), method.begin(), ::toupper);
  if (auto answer = serveStartup(*this, method, request)) return *answer;
  if (!api_) return api::jsonResponse(500, json{{"error", "The local database could not be opened."}});
  return api_->serve(request);
}

void Core::submit(api::Request request, std::function<void(api::Response)> done) {
  // The request is moved into the job, and `done` receives the response on the worker thread.
  executor_->post([this, request = std::move(request), done = std::move(done)] { done(handle(request)); });
}

}  // namespace velmora
