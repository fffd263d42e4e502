#pragma once
// The backups of one running program: the places and file services they
// are written through, the backup hour, the schedule and its timer.
#include <memory>
#include <mutex>
#include <optional>

#include "core/backup/backup_schedule.h"
#include "core/backup/backup_timer.h"
#include "core/files/file_service.h"

namespace velmora {
class Core;
}

namespace velmora::backup {

inline constexpr const char* kHourKey = "velmora.backup.hour";

class Backups {
 public:
  // `places` none: the XDG Documents folder. With `scheduled`, the evening
  // backup runs once the farm is ready.
  Backups(Core& core, files::Places* places, bool scheduled);
  ~Backups();

  files::FileService& files() { return *files_; }
  // Throws BackupError "The database is not open." when it is not.
  BackupService service();
  BackupSchedule& schedule() { return *schedule_; }
  Progress& progress() { return progress_; }
  int hour();
  // False when the settings file could not be written.
  bool setHour(int hour);
  // Starts the schedule (once) when the farm is ready.
  void farmReady();

 private:
  Core& core_;
  std::unique_ptr<files::Places> ownPlaces_;
  std::unique_ptr<files::FileService> files_;
  Progress progress_;
  std::unique_ptr<BackupSchedule> schedule_;
  bool scheduled_;
  std::mutex lock_;
  std::unique_ptr<BackupTimer> timer_;
};

std::shared_ptr<Backups> makeBackups(Core& core, files::Places* places, bool scheduled);

}  // namespace velmora::backup
