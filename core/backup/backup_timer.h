#pragma once
// Drives the schedule while the farm is open: the first look 30 seconds
// after start, then every 5 minutes, on a thread of its own that stops
// with the timer.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/backup/backup_schedule.h"

namespace velmora::backup {

class BackupTimer {
 public:
  explicit BackupTimer(BackupSchedule& schedule);
  ~BackupTimer();
  BackupTimer(const BackupTimer&) = delete;
  BackupTimer& operator=(const BackupTimer&) = delete;

 private:
  void loop();
  BackupSchedule& schedule_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velmora::backup
