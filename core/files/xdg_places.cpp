/*
 * Answers the Places questions from environment variables and the file system alone. The Documents
 * folder comes from XDG_DOCUMENTS_DIR, then the user-dirs.dirs file, then $HOME/Documents, then
 * $HOME. Removable drives are the plain folders under the per-user media mount folders, sorted by
 * path.
 */
#include "core/files/xdg_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmora::files {

namespace {

// An unset variable and an empty one read the same, as an empty string.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Uses lstat, so a link to a folder does not count as a folder.
bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" as user-dirs.dirs writes it.
std::optional<std::string> fromUserDirs(const std::string& home) {
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    // Only lines that start with the key exactly are taken. When an earlier value is refused,
    // later matching lines are still tried.
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // For example, "$HOME/Docs" with home /home/a becomes /home/a/Docs.
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    // A Documents entry equal to home means "no Documents folder".
    if (!v.empty() && v[0] == '/' && v != home && v != home + "/") return v;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> xdgDocumentsFolder() {
  if (std::string v = env("XDG_DOCUMENTS_DIR"); !v.empty() && v[0] == '/') return v;
  const std::string home = env("HOME");
  if (home.empty()) return std::nullopt;
  if (auto v = fromUserDirs(home)) return v;
  if (isFolder(home + "/Documents")) return home + "/Documents";
  // Home is answered even when no folder by that name exists.
  return home;
}

std::optional<std::string> XdgPlaces::documentsFolder(std::string& why) {
  auto folder = xdgDocumentsFolder();
  if (!folder) why = "neither a Documents folder nor a home folder is known (HOME is not set)";
  return folder;
}

std::vector<Drive> XdgPlaces::removableDrives() {
  std::vector<std::string> parents;
  // Without USER no mount folder is searched, and the list comes back empty.
  if (std::string user = env("USER"); !user.empty()) {
    parents.push_back("/media/" + user);
    parents.push_back("/run/media/" + user);
  }
  std::vector<Drive> out;
  for (const auto& parent : parents) {
    std::error_code ec;
    // The error_code form makes a missing mount folder yield no entries instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
      const std::string path = e.path().string();
      if (isFolder(path)) out.push_back({path, e.path().filename().string()});
    }
  }
  std::sort(out.begin(), out.end(), [](const Drive& a, const Drive& b) { return a.path < b.path; });
  return out;
}

}  // namespace velmora::files
