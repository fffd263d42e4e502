#pragma once
// How large a request body may be. A backup file chosen on the set-up screen
// travels as the body of preview and restore, and a backup may be as large
// as the backups folder accepts; every other body stays small.
#include <cstddef>
#include <string>

#include "core/files/limits.h"

namespace velmora {

inline constexpr std::size_t kMaxSmallBodyBytes = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxUploadBodyBytes = files::kMaxBackupBytes;

inline std::size_t maxBodyBytes(const std::string& path) {
  if (path == "/api/app/backups/preview" || path == "/api/app/backups/restore") return kMaxUploadBodyBytes;
  return kMaxSmallBodyBytes;
}

}  // namespace velmora
