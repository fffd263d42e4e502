/*
 * Declares the Disk built on POSIX calls, which creates files only when absent, keeps the folders
 * it makes to their owner and sends durable writes through a temporary name.
 */
#pragma once
// Disk over POSIX calls: create-only opens (O_EXCL) and fsync.
#include "core/files/disk.h"

namespace velmora::files {

class PosixDisk : public Disk {
 public:
  void makeFolders(const std::string& path) override;
  bool makeFolderIfAbsent(const std::string& path) override;
  // Answers false and writes nothing when `path` already exists.
  bool writeNew(const std::string& path, std::string_view bytes, bool flush) override;
  std::string read(const std::string& path, std::size_t maxBytes) override;
  void remove(const std::string& path) override;
  void removeTree(const std::string& path) noexcept override;
  std::optional<std::vector<FolderEntry>> list(const std::string& folder) override;
};

}  // namespace velmora::files
