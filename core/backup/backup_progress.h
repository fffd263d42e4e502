#pragma once
// What the long backup work (making, restoring, copying) is doing right now,
// for the screen to poll while it waits for the answer. Only the newest task
// is shown; a task that ends, however it ends, clears itself.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/util/json.h"

namespace velmora::backup {

// Told after each table: how many are done of how many.
using ProgressFn = std::function<void(int done, int total)>;

struct ProgressReport {
  std::string task;  // "backup", "restore" or "copy"
  std::string step;  // "reading", "writing" (tables counted) or "copying"
  int done = 0;
  int total = 0;
};
json toJson(const std::optional<ProgressReport>& r);

class Progress {
 public:
  class Task {
   public:
    Task(Progress& owner, unsigned serial) : owner_(&owner), serial_(serial) {}
    Task(Task&& other) noexcept : owner_(other.owner_), serial_(other.serial_) { other.owner_ = nullptr; }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task& operator=(Task&&) = delete;
    ~Task() {
      if (owner_) owner_->end(serial_);
    }
    void step(const std::string& step, int done = 0, int total = 0) {
      if (owner_) owner_->update(serial_, step, done, total);
    }
    // The tables of `step` as they go.
    ProgressFn counter(const std::string& step) {
      Progress* owner = owner_;
      const unsigned serial = serial_;
      return [owner, serial, step](int done, int total) {
        if (owner) owner->update(serial, step, done, total);
      };
    }

   private:
    Progress* owner_;
    unsigned serial_;
  };

  Task begin(const std::string& task, const std::string& step);
  std::optional<ProgressReport> now();

 private:
  void update(unsigned serial, const std::string& step, int done, int total);
  void end(unsigned serial);
  std::mutex lock_;
  unsigned serial_ = 0;
  std::optional<ProgressReport> current_;
};

}  // namespace velmora::backup
