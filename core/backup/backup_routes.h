#pragma once
// The start-up routes of backups, answered in every phase:
//   GET  /api/app/backups            the dated backups, the hour, the last evening outcome
//   POST /api/app/backups            make a backup now
//   POST /api/app/backups/hour       {hour}
//   POST /api/app/backups/preview    {name}, or the file's bytes (application/gzip)
//   POST /api/app/backups/restore    {name}, or the file's bytes (application/gzip)
//   GET  /api/app/backups/drives     the USB sticks
//   POST /api/app/backups/copy       {name, drive}
//   GET  /api/app/backups/progress   what a running backup, restore or copy is doing
// With a farm, only its owner and Team managers may use them; without one
// (the set-up screen) there is nobody to ask.
#include <optional>
#include <string>

#include "core/api/http.h"

namespace velmora {
class Core;
}

namespace velmora::backup {

// None when `path` is not a backup route. Throws api::ApiError.
std::optional<api::Response> serveBackupRoute(Core& core, const std::string& method, const std::string& path,
                                              const api::Request& request);

}  // namespace velmora::backup
