#include "core/files/owner_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace velmora::files {

bool makeOwnerFolders(const std::filesystem::path& path) {
  // The missing ones, nearest first; made from the top down.
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (std::filesystem::path p = path; !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  bool madePath = false;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;  // made by someone else meanwhile
      throw std::system_error(errno, std::generic_category(), it->string());
    }
    // A umask may narrow the mode; the owner still needs all of it.
    ::chmod(it->c_str(), 0700);
    madePath = *it == path;
  }
  return madePath;
}

}  // namespace velmora::files
