#pragma once
// The install id: a UUID v7 that names this install of the program while it
// belongs to one database (by its client id). Kept in settings.json under
// `velmora.install` as {id, db}.
#include <mutex>
#include <optional>
#include <string>

#include "core/util/clock.h"
#include "core/util/settings_store.h"

namespace velmora::db {

class InstallId {
 public:
  InstallId(SettingsStore& settings, const Clock& clock) : settings_(settings), clock_(clock) {}
  // Calls are served one at a time, in order. `clientId` is none when the
  // database could not tell it.
  std::string get(const std::optional<std::string>& clientId);

 private:
  struct Held {
    std::string id;
    std::optional<std::string> db;
  };
  void store(const Held& h);
  SettingsStore& settings_;
  const Clock& clock_;
  std::mutex lock_;
  std::optional<Held> held_;
};

}  // namespace velmora::db
