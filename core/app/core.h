#pragma once
// The core as the hosts see it: one object per running program that owns
// the data folder, the database and the local API, and answers requests.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/api/http.h"
#include "core/api/local_api.h"
#include "core/db/database.h"
#include "core/db/install_id.h"
#include "core/farm/farm_service.h"
#include "core/team/people.h"
#include "core/util/clock.h"
#include "core/util/executor.h"
#include "core/util/ids.h"
#include "core/util/settings_store.h"

namespace velmora {

namespace files {
class Places;
}
namespace backup {
class Backups;
}
namespace milk {
class PhotoReader;
class SlipReader;
}

inline constexpr const char* kVersion = "0.3.0";
// Request bodies above this are refused before they are parsed.
inline constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

struct CoreOptions {
  std::string dataDir;  // created when missing
  const Clock* clock = nullptr;  // system clock when none
  IdSource* ids = nullptr;       // random UUIDs when none
  unsigned workers = 3;
  files::Places* places = nullptr;  // the XDG Documents folder when none
  bool backupSchedule = false;      // the evening backup (the desktop program)
};

// The default data folder: $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
std::string defaultDataDir();

class Core {
 public:
  explicit Core(CoreOptions options);
  ~Core();

  // Answers one request under /api/. Safe to call from several threads.
  api::Response handle(const api::Request& request);
  // Runs `handle` on the core's executor and hands the answer to `done`
  // on that worker thread.
  void submit(api::Request request, std::function<void(api::Response)> done);

  enum class Phase { Setup, Ready, Error };
  Phase phase();
  const std::string& dataDir() const { return dataDir_; }
  db::Database* database() { return db_.get(); }
  const Clock& clock() const { return *clock_; }
  IdSource& ids() { return *ids_; }
  SettingsStore& settings() { return settings_; }
  std::string installId();

  // Runs the steps due once a farm exists (seeding); failures are ignored
  // and the steps run again at the next start.
  void afterReady();
  const std::string& openError() const { return openError_; }
  // Sets the owner's login inside the farm's creating transaction, when the
  // set-up form filled one in; answers the owner to sign in once the
  // transaction has committed.
  std::optional<team::SignedInPerson> createOwnerLogin(db::Sql& sql, const farm::ThisPcFarm& farm, const json& login);
  // Who uses this PC: the signed-in person, the throttle, the actor.
  team::People& people() { return *people_; }
  backup::Backups& backups() { return *backups_; }

 private:
  std::string dataDir_;
  const Clock* clock_;
  IdSource* ids_;
  SettingsStore settings_;
  std::string openError_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<db::InstallId> installId_;
  std::unique_ptr<team::People> people_;
  std::unique_ptr<milk::PhotoReader> milkPhoto_;
  std::unique_ptr<api::LocalApi> api_;
  std::unique_ptr<Executor> executor_;
  // After the readers, so its timer stops before anything it uses goes.
  std::shared_ptr<backup::Backups> backups_;
  // Used by no timer; kept after the others so their places stay put.
  std::unique_ptr<milk::SlipReader> milkSlip_;
};

}  // namespace velmora
