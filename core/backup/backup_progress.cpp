/*
 * Keeps the one progress report the screen polls, under a mutex. begin replaces it and hands out a
 * Task stamped with a fresh serial; update and end act only while that serial is still the newest,
 * so a replaced task can neither overwrite nor clear the task that replaced it.
 */
#include "core/backup/backup_progress.h"

namespace velmora::backup {

json toJson(const std::optional<ProgressReport>& r) {
  if (!r) return json{{"task", nullptr}};
  return json{{"task", r->task}, {"step", r->step}, {"done", r->done}, {"total", r->total}};
}

Progress::Task Progress::begin(const std::string& task, const std::string& step) {
  std::lock_guard guard(lock_);
  current_ = ProgressReport{task, step, 0, 0};
  return Task(*this, ++serial_);
}

std::optional<ProgressReport> Progress::now() {
  std::lock_guard guard(lock_);
  return current_;
}

// A task that a newer one replaced no longer speaks for the screen.
void Progress::update(unsigned serial, const std::string& step, int done, int total) {
  std::lock_guard guard(lock_);
  if (serial != serial_ || !current_) return;
  current_->step = step;
  current_->done = done;
  current_->total = total;
}

void Progress::end(unsigned serial) {
  std::lock_guard guard(lock_);
  if (serial == serial_) current_.reset();
}

}  // namespace velmora::backup
