#pragma once
// The evening backup: `tick` looks whether a backup is due and makes it.
// A tick asked for while one runs shares that run's outcome. The outcome
// of the last tick that made or tried a backup is kept for the screen.
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "core/backup/backup_service.h"

namespace velmora::backup {

struct TickOutcome {
  bool tried = false;  // false: no backup was due
  std::optional<MadeBackup> made;
  std::string failure;  // the message when the backup failed
};

class BackupSchedule {
 public:
  // `service` builds the backup service for one run; `hour` reads the
  // stored backup hour; `linked` says whether the PC syncs with a server.
  BackupSchedule(std::function<BackupService()> service, std::function<int()> hour, std::function<bool()> linked,
                 const Clock& clock)
      : service_(std::move(service)), hour_(std::move(hour)), linked_(std::move(linked)), clock_(clock) {}

  TickOutcome tick();
  // The last tick that made or tried a backup; none yet.
  std::optional<TickOutcome> last();

 private:
  TickOutcome run();
  std::function<BackupService()> service_;
  std::function<int()> hour_;
  std::function<bool()> linked_;
  const Clock& clock_;
  std::mutex lock_;
  std::optional<std::shared_future<TickOutcome>> running_;
  std::optional<TickOutcome> last_;
};

}  // namespace velmora::backup
