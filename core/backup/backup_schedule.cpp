/*
 * Makes the evening backup with at most one run at a time. The first caller of tick becomes the
 * owner and runs it. Callers arriving meanwhile wait on the owner's shared future and get the same
 * outcome. Only outcomes that tried a backup are kept as last.
 */
#include "core/backup/backup_schedule.h"

#include <iostream>

namespace velmora::backup {

TickOutcome BackupSchedule::tick() {
  std::shared_future<TickOutcome> shared;
  std::promise<TickOutcome> mine;
  bool owner = false;
  {
    std::lock_guard guard(lock_);
    if (running_) {
      shared = *running_;
    } else {
      shared = mine.get_future().share();
      running_ = shared;
      owner = true;
    }
  }
  // A non-owner blocks here until the owner sets its promise.
  if (!owner) return shared.get();
  TickOutcome outcome = run();
  {
    std::lock_guard guard(lock_);
    if (outcome.tried) last_ = outcome;
    // Cleared before the promise is fulfilled, so a tick that comes after this point starts a run
    // of its own.
    running_.reset();
  }
  mine.set_value(outcome);
  return outcome;
}

std::optional<TickOutcome> BackupSchedule::last() {
  std::lock_guard guard(lock_);
  return last_;
}

TickOutcome BackupSchedule::run() {
  TickOutcome out;
  // A linked PC gets no evening backup; the outcome stays untried.
  if (linked_()) return out;
  try {
    BackupService service = service_();
    if (!backupDue(service.list(), clock_.nowMillis(), hour_())) return out;
    out.tried = true;
    out.made = service.make();
  } catch (const std::exception& e) {
    out.tried = true;
    out.failure = e.what();
    std::cerr << "[backup] the nightly backup failed: " << e.what() << "\n";
  }
  return out;
}

}  // namespace velmora::backup
