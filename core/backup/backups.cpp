/*
 * Wires backups to the running Core. It builds the file service over the given places or XDG ones,
 * and a BackupSchedule that calls service() and hour() when it runs. When scheduled, farmReady()
 * also creates a BackupTimer.
 */
#include "core/backup/backups.h"

#include "core/app/core.h"
#include "core/files/xdg_places.h"

namespace velmora::backup {

Backups::Backups(Core& core, files::Places* places, bool scheduled) : core_(core), scheduled_(scheduled) {
  if (!places) {
    ownPlaces_ = std::make_unique<files::XdgPlaces>();
    places = ownPlaces_.get();
  }
  files_ = std::make_unique<files::FileService>(*places);
  // The callbacks capture this, which is why the timer goes first in the destructor; the third
  // callback always answers false.
  schedule_ = std::make_unique<BackupSchedule>(
      [this] { return service(); }, [this] { return hour(); }, [] { return false; }, core_.clock());
}

// The timer goes first: a tick in flight finishes before what it uses.
Backups::~Backups() { timer_.reset(); }

BackupService Backups::service() {
  if (!core_.database()) throw BackupError("The database is not open.");
  return BackupService(*core_.database(), *files_, core_.clock(), core_.ids(), velmora::kVersion, &progress_);
}

// Only an integer setting from 0 to 23 is passed on; anything else, or no setting, leaves the
// choice to backupHour.
int Backups::hour() {
  auto stored = core_.settings().get(kHourKey);
  std::optional<int> h;
  if (stored && stored->is_number_integer() && stored->get<std::int64_t>() >= 0 && stored->get<std::int64_t>() <= 23)
    h = static_cast<int>(stored->get<std::int64_t>());
  return backupHour(h);
}

bool Backups::setHour(int hour) { return core_.settings().set(kHourKey, hour); }

void Backups::farmReady() {
  std::lock_guard guard(lock_);
  // The lock means two calls make one timer; without scheduled, no timer ever starts.
  if (scheduled_ && !timer_) timer_ = std::make_unique<BackupTimer>(*schedule_);
}

std::shared_ptr<Backups> makeBackups(Core& core, files::Places* places, bool scheduled) {
  return std::make_shared<Backups>(core, places, scheduled);
}

}  // namespace velmora::backup
