#pragma once
// Folders on the way to a farm's files.
#include <filesystem>

namespace velmora::files {

// Makes `path` and the folders above it that are missing, each with mode
// 0700 whatever the umask, so nobody else can list the way to a farm's
// files. Folders that exist are used as they are. Answers whether `path`
// itself was made; throws std::system_error when a folder cannot be made.
bool makeOwnerFolders(const std::filesystem::path& path);

}  // namespace velmora::files
