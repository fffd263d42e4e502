#pragma once
// The PC's own small settings (install id, link address, backup settings):
// one JSON object in settings.json, written atomically with mode 0600.
// Values may be secrets: never log them.
#include <mutex>
#include <optional>
#include <string>

#include "core/util/json.h"

namespace velmora {

class SettingsStore {
 public:
  explicit SettingsStore(std::string path) : path_(std::move(path)) {}
  // None when absent, or when the file cannot be read or is not JSON.
  std::optional<json> get(const std::string& key);
  // Returns false when the file could not be written (callers decide
  // whether that matters).
  bool set(const std::string& key, const json& value);

 private:
  json load();
  std::string path_;
  std::mutex lock_;
};

// Writes a file so that a reader sees the old or the new bytes, never a mix:
// temp file, fsync, rename, fsync of the folder.
bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode);

}  // namespace velmora
