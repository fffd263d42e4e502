/*
 * Runs schedule_.tick() on a worker thread: first after kFirstLookMs, then every kLookEveryMs,
 * until the destructor sets stopping_ under lock_, wakes the wait and joins.
 */
#include "core/backup/backup_timer.h"

#include <chrono>

namespace velmora::backup {

// thread_ is declared last, so lock_, wake_ and stopping_ exist before loop() starts.
BackupTimer::BackupTimer(BackupSchedule& schedule) : schedule_(schedule), thread_([this] { loop(); }) {}

BackupTimer::~BackupTimer() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackupTimer::loop() {
  auto wait = std::chrono::milliseconds(kFirstLookMs);
  for (;;) {
    {
      std::unique_lock guard(lock_);
      if (wake_.wait_for(guard, wait, [this] { return stopping_; })) return;
    }
    schedule_.tick();
    wait = std::chrono::milliseconds(kLookEveryMs);
  }
}

}  // namespace velmora::backup
