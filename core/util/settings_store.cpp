/*
 * Keeps a small set of JSON settings in one file and rereads the whole file on every get and set,
 * so no copy stays in memory between calls. Both public methods hold the store's mutex around the
 * whole read or read-modify-write. set hands the serialized object to writeFileAtomically, which
 * writes a uniquely named temp file, flushes it, renames it over the target and flushes the
 * folder.
 */
#include "core/util/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/util/ids.h"

namespace velmora {

json SettingsStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return json::object();
  std::stringstream ss;
  ss << in.rdbuf();
  // Parsing with exceptions off gives a discarded value for bad JSON, which is not an object, so a
  // corrupt file reads as empty and the next set replaces it.
  json j = json::parse(ss.str(), nullptr, false);
  return j.is_object() ? j : json::object();
}

std::optional<json> SettingsStore::get(const std::string& key) {
  std::lock_guard<std::mutex> l(lock_);
  json all = load();
  if (!all.contains(key)) return std::nullopt;
  return all[key];
}

bool SettingsStore::set(const std::string& key, const json& value) {
  std::lock_guard<std::mutex> l(lock_);
  json all = load();
  all[key] = value;
  return writeFileAtomically(path_, all.dump(2), 0600);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode) {
  namespace fs = std::filesystem;
  std::string tmp = path + ".tmp-" + randomHex(6);
  // O_EXCL refuses an existing temp name instead of writing into someone else's file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  std::string dir = fs::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace velmora
